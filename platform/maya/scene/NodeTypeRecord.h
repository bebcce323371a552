#pragma once

// A node type the evaluator computes, as the store keeps it: one object per type, made by the
// evaluator (EvaluationSeam.h) when the type is first used. It adds the type's attributes,
// marks which of them are outputs and keeps the numbers of those its compute reads, so that a
// compute reads inputs by number and is only ever asked for an output.

#include <mayastub/Scene.h>

namespace mayastub {
namespace detail {

class Builder;
class Evaluation;
struct Node;
struct PlugKey;

class NodeTypeRecord {
  public:
    virtual ~NodeTypeRecord() = default;

    // Adds the attributes (after those the store gives a type of this name, if it has one) and
    // marks the outputs with Builder::output.
    virtual void build(Builder& b) = 0;

    // Fills `out` for one output plug of the node (an element of it, for an array output; a
    // child of an output compound is asked for as its parent, and handed its component). False
    // leaves the plug to read as a plain plug: its stored value, or what drives it.
    virtual bool compute(Evaluation& eval, const Node& node, const PlugKey& plug,
                         Value& out) const = 0;
};

}  // namespace detail
}  // namespace mayastub
