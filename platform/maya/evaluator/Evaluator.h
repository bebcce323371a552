#pragma once

// Scene evaluation: what a plug with an incoming connection reads at the current time.
//
// Every read of a connected plug (MPlug::as*, getValue, the transform attributes behind
// MDagPath's matrices) asks the one evaluator for the value of the source plug. The evaluator
// looks the source node's type up in the compute table (ComputeTable.cpp):
//
//   - a type with a compute function: the function computes the plug asked for, or answers false
//     when that plug is not one of its outputs (an input, a setting), which then reads as a plain
//     plug: its stored value, or what drives it in turn;
//   - a type the stand-in knows (transform, camera, ...) and does not compute: the plug reads as a
//     plain plug;
//   - any other type (expression, script, a plug-in node): the destination keeps its stored value
//     and the scene warns once per (plug, driving node). A cycle does the same.
//
// Adding a node type is one line in the table of ComputeTable.cpp and one compute function:
//
//     bool computeFoo(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out);
//
// It is asked for one plug of the node at a time: compare the plug's attribute with
// Evaluation::is(node, plug, "output") and fill `out` (any numeric type converts to the
// destination's type; a double3 parent's value answers for its children, which are never asked
// for themselves unless the function computes them), reading inputs with eval.input(node,
// "input1"), eval.number(...), eval.elements(...). Inputs read through the evaluator, so chains
// and cycles need no care; values are cached per (evaluation time, scene revision).

#include "EvaluationSeam.h"
#include "SceneGraph.h"

#include <maya/MMatrix.h>

#include <cstdint>
#include <string>
#include <vector>

namespace mayastub {
namespace detail {

class Evaluation;

struct ComputeEntry {
    const char* nodeType;
    ComputeFn compute;
};

class Evaluation {
  public:
    // Whether the plug is the node's attribute of that long or short name (children of it
    // excluded).
    static bool is(const Node& node, const PlugKey& plug, const char* name);

    // The evaluated value of one of the node's plugs by path ("input1", "input3D[2].input3Dx",
    // "ktv[0]"); empty for a path the node does not have.
    Value input(const Node& node, const char* plugPath) const;
    Value input(const Node& node, const PlugKey& key) const;
    // The same as a number, `fallback` when the node has no such plug or it holds no number.
    double number(const Node& node, const char* plugPath, double fallback = 0.0) const;
    Double3 triple(const Node& node, const char* plugPath) const;
    // Whether the plug has an incoming connection.
    bool isDriven(const Node& node, const char* plugPath) const;
    // The logical indices of an array plug's elements that hold a value or a connection.
    std::vector<int32_t> elements(const Node& node, const char* arrayPath) const;
    // The plug of a path on a node; false when the node has no such plug.
    static bool keyOf(const Node& node, const char* plugPath, PlugKey& key);

    // The current time, in seconds and in frames of the scene's time unit.
    double seconds() const;
    double frames() const;

    // The world matrix of a DAG node's path (instance 0 for a plain node), evaluated.
    MMatrix worldMatrix(const Node& node, uint32_t instance = 0) const;

    // A warning about this node's evaluation (a value it cannot compute), given once per text.
    void warn(const std::string& text) const;

    // Says that the plug asked for depends on itself through its node's own computation (an
    // output asked for while the node is computing another): it is handled as a cycle.
    void cycle() { m_cycle = true; }
    bool inCycle() const { return m_cycle; }
    // How many cycles the evaluation has met so far: a computation that saw the count change
    // depended on a cycle.
    static uint64_t cyclesMet();

  private:
    bool m_cycle = false;
};

// Warnings of the evaluation, for the scene's warning list and handler.
void evaluationWarning(const std::string& text);
// The same, once per text for the scene's lifetime.
void evaluationWarningOnce(const std::string& text);

// Whether an evaluation is under way, and how many were cut short so far (a cycle, a plug asked
// for while it computes, a chain too deep). What is computed outside any evaluation while the
// count stays put follows from the scene and the time alone, so it may be kept until they change.
bool evaluationRunning();
uint64_t evaluationsCutShort();

}  // namespace detail
}  // namespace mayastub
