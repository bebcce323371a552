#pragma once

// Scene evaluation: what a plug with an incoming connection reads at the current time.
//
// Every read of a connected plug (MPlug::as*, getValue, the transform attributes behind
// MDagPath's matrices) asks the one evaluator for the value of the source plug. What the source
// node's type says decides:
//
//   - a type with a record (NodeFamilies.h): an output plug is computed by the record; any other
//     plug reads as a plain plug: its stored value, or what drives it in turn;
//   - a type the stand-in knows (transform, camera, ...) and does not compute: a plain plug;
//   - any other type (expression, script, a plug-in node): the destination keeps its stored value
//     and the scene warns once per (plug, driving node). A cycle does the same.
//
// Inputs read through the evaluator, so chains and cycles need no care; values are cached per
// (evaluation time, scene revision), and so are the results computations share (memo).

#include "EvaluationSeam.h"
#include "SceneGraph.h"

#include <maya/MMatrix.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mayastub {
namespace detail {

// How long an intermediate result kept by Evaluation::memo holds.
enum class MemoLife {
    kScene,  // until the scene changes: values, connections, DAG, attributes (a curve's keys)
    kFrame,  // until the scene or the time changes (a constraint's solve)
};

// The plug of a node's top-level attribute, of element `index` of a multi attribute, or of a
// child of such an element (its attribute is the child's; the index is the multi's).
inline PlugKey plugOf(uint32_t attr) {
    PlugKey key;
    key.attr = attr;
    return key;
}
inline PlugKey plugOf(uint32_t attr, int32_t index) {
    PlugKey key;
    key.attr = attr;
    key.count = 1;
    key.idx[0] = index;
    return key;
}

// What Evaluation::memo keeps for one node and one kind of result.
struct MemoEntry {
    struct Held {
        virtual ~Held() = default;
    };
    bool making = false;
    std::unique_ptr<Held> value;
};
template <class T>
struct MemoHolder final : MemoEntry::Held {
    explicit MemoHolder(T v) : value(std::move(v)) {}
    T value;
};

class Evaluation {
  public:
    // ---- inputs by attribute number (a record's numbers, resolved when its type was built)

    // The evaluated value of a plug of the node; empty when it cannot be read (a compound).
    Value input(const Node& node, const PlugKey& key) const;
    Value input(const Node& node, uint32_t attr) const { return input(node, plugOf(attr)); }
    // A number, `fallback` when the plug holds none.
    double number(const Node& node, const PlugKey& key, double fallback = 0.0) const;
    double number(const Node& node, uint32_t attr, double fallback = 0.0) const {
        return number(node, plugOf(attr), fallback);
    }
    Double3 triple(const Node& node, const PlugKey& key) const {
        return input(node, key).asDouble3();
    }
    Double3 triple(const Node& node, uint32_t attr) const { return triple(node, plugOf(attr)); }
    MMatrix matrix(const Node& node, const PlugKey& key) const {
        return input(node, key).asMatrix();
    }
    MMatrix matrix(const Node& node, uint32_t attr) const { return matrix(node, plugOf(attr)); }
    // Whether the plug has an incoming connection.
    bool isDriven(const Node& node, const PlugKey& key) const;
    // The logical indices of a multi attribute's elements that hold a value or a connection.
    std::vector<int32_t> elements(const Node& node, uint32_t arrayAttr) const;

    // An intermediate result of the node's computation, shared by all of its outputs: made by
    // `make` (returning a T) the first time it is asked for, kept for `life`, forgotten with the
    // evaluator's cache. Null while it is being made: whatever asks for it then depends on it
    // (the caller treats that as a cycle).
    template <class T, class Make>
    const T* memo(const Node& node, MemoLife life, Make&& make) {
        return memoIn<T>(memoEntry(node.slot, &kMemoTag<T>, life), std::forward<Make>(make));
    }
    // The same for a result of the whole scene rather than of one node.
    template <class T, class Make>
    const T* memo(MemoLife life, Make&& make) {
        return memoIn<T>(memoEntry(kSceneWide, &kMemoTag<T>, life), std::forward<Make>(make));
    }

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
    // Says that the node cannot give the plug asked for a value now (an expression that cannot
    // be run, a path without a curve): what it drives keeps its own stored value, as behind a
    // node that is not evaluated. The compute has said why.
    void keepStored() { m_keepStored = true; }
    bool keepsStored() const { return m_keepStored; }
    // How many cycles the evaluation has met so far: a computation that saw the count change
    // depended on a cycle.
    static uint64_t cyclesMet();

  private:
    static constexpr uint32_t kSceneWide = UINT32_MAX;
    template <class T, class Make>
    static const T* memoIn(MemoEntry& entry, Make&& make) {
        if (entry.making)
            return nullptr;
        if (!entry.value) {
            entry.making = true;
            auto made = std::make_unique<MemoHolder<T>>(make());
            entry.making = false;
            entry.value = std::move(made);
        }
        return &static_cast<const MemoHolder<T>*>(entry.value.get())->value;
    }
    template <class T>
    static constexpr char kMemoTag = 0;
    static MemoEntry& memoEntry(uint32_t slot, const void* tag, MemoLife life);

    bool m_cycle = false;
    bool m_keepStored = false;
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
