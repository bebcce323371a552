#pragma once

// The matrices a DAG node offers as outputs (.matrix, .worldMatrix[i], .parentMatrix[i], ...),
// computed from its evaluated transform attributes and those above it, so that constraints and
// matrix nodes reading them see the current time. Array outputs are per instance: element i
// belongs to the node's DAG path i. Every DAG type the evaluator knows has them: the store's own
// (DagNodes.cpp) and the constraints, whose records include one of these.

#include "NodeFamilies.h"

namespace mayastub {
namespace detail {

class DagOutputs {
  public:
    // Marks the matrix outputs among the attributes built so far; an attribute of one of their
    // names added to a node later (a shape has no xformMatrix of its own) is one too.
    void build(Builder& b);
    // False for a plug that is not one of them; the value otherwise.
    bool compute(const Node& node, const PlugKey& plug, Value& out) const;

  private:
    enum Output {
        kLocal,
        kXform,
        kLocalInverse,
        kWorld,
        kWorldInverse,
        kParent,
        kParentInverse,
        kCount,
        kNone = kCount
    };
    Output outputOf(const Node& node, uint32_t attr) const;

    uint32_t m_attr[kCount] = {};
};

}  // namespace detail
}  // namespace mayastub
