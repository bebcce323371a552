#pragma once

// The node families the evaluator computes. Each family's folder holds one record per node type
// (NodeTypeRecord.h: its attributes, its outputs, its compute) and one function that adds its
// types to the list; NodeFamilies.cpp names every family once.
//
// A record keeps the numbers of the attributes it adds and reads its inputs by them:
//
//     class Foo final : public NodeTypeRecord {
//         void build(Builder& b) override {
//             dependNodeAttributes(b);
//             m_input = b.add("input", "i", Kind::kDouble);
//             m_output = b.output(b.add("output", "o", Kind::kDouble));
//         }
//         bool compute(Evaluation& eval, const Node& node, const PlugKey&,
//                      Value& out) const override {
//             out = Value(2.0 * eval.number(node, m_input));
//             return true;
//         }
//         uint32_t m_input = 0, m_output = 0;
//     };
//
// compute is asked only for outputs; with several, it compares `plug.attr` with their numbers.
// Results that several outputs share go through Evaluation::memo.

#include "Evaluator.h"
#include "TypeBuilder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mayastub {
namespace detail {

// Node type names and how to make each one's record.
class NodeTypeList {
  public:
    template <class Record, class... Args>
    void add(const char* name, Args... args) {
        m_types.push_back({name, [args...] { return std::make_unique<Record>(args...); }});
    }

    // A fresh record of the type of that name; null for a name no family has.
    std::unique_ptr<NodeTypeRecord> make(const std::string& name) const;

  private:
    struct Entry {
        const char* name;
        std::function<std::unique_ptr<NodeTypeRecord>()> make;
    };
    std::vector<Entry> m_types;
};

// The families, each in its folder.
void addAnimCurveTypes(NodeTypeList& list);   // animcurves/
void addConversionTypes(NodeTypeList& list);  // conversions/
void addIkTypes(NodeTypeList& list);          // ik/
void addMatrixTypes(NodeTypeList& list);      // matrices/
void addConstraintTypes(NodeTypeList& list);  // constraints/
void addDagTypes(NodeTypeList& list);         // dag/
void addCurveTypes(NodeTypeList& list);       // curves/
void addExpressionTypes(NodeTypeList& list);  // expressions/

}  // namespace detail
}  // namespace mayastub
