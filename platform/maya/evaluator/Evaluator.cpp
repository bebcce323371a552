// The one evaluator behind every read of a connected plug: the node types' records, cache,
// cycles, warnings.

#include "Evaluator.h"

#include <mayastub/Scene.h>

#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace mayastub {
namespace detail {

namespace {

struct CacheKey {
    uint32_t slot = 0;
    PlugKey plug;

    bool operator==(const CacheKey& o) const { return slot == o.slot && plug == o.plug; }
};

struct CacheKeyHash {
    size_t operator()(const CacheKey& k) const {
        uint64_t h = (uint64_t(k.slot) << 32) ^ (uint64_t(k.plug.attr) << 8) ^ k.plug.count;
        for (uint32_t i = 0; i < k.plug.count; ++i)
            h = h * 0x100000001b3ULL ^ uint32_t(k.plug.idx[i]);
        h ^= h >> 29;
        h *= 0xbf58476d1ce4e5b9ULL;
        h ^= h >> 32;
        return static_cast<size_t>(h);
    }
};

struct MemoKey {
    uint32_t slot = 0;
    const void* tag = nullptr;

    bool operator==(const MemoKey& o) const { return slot == o.slot && tag == o.tag; }
};

struct MemoKeyHash {
    size_t operator()(const MemoKey& k) const {
        return std::hash<const void*>()(k.tag) ^ (size_t(k.slot) * 0x9e3779b97f4a7c15ULL);
    }
};

// Deeper chains than any rig builds would only risk the stack (1 MB on Windows).
constexpr size_t kMaxDepth = 256;

struct State {
    // What the cache was filled for; any change of either empties it.
    uint64_t revision = ~uint64_t(0);
    // What the scene memo was filled for, with revision.
    uint64_t dagRevision = ~uint64_t(0);
    uint64_t attrRevision = ~uint64_t(0);
    double timeValue = 0.0;
    MTime::Unit timeUnit = MTime::kInvalid;
    std::unordered_map<CacheKey, Value, CacheKeyHash> cache;
    // Intermediate results of computations (Evaluation::memo), by node slot and kind, kept as
    // long as the scene stays put, or the scene and the time.
    std::unordered_map<MemoKey, std::unique_ptr<MemoEntry>, MemoKeyHash> sceneMemo;
    std::unordered_map<MemoKey, std::unique_ptr<MemoEntry>, MemoKeyHash> frameMemo;
    // Plugs being evaluated, innermost last: a plug met again is a cycle.
    std::vector<CacheKey> stack;
    uint64_t cycles = 0;    // cycles met so far
    uint64_t cutShort = 0;  // other evaluations refused so far
    std::unordered_set<std::string> warned;
    std::vector<std::string> warnings;
    EvaluationWarningHandler handler = nullptr;
    void* handlerUser = nullptr;
};

State& state() {
    static State* s = new State();  // outlives every static that might still read a plug
    return *s;
}

// Empties the cache when the scene or the time changed since it was filled. A change of the DAG
// alone (a node given another parent) changes world matrices and everything they drive.
void sync(State& st) {
    const Scene& s = scene();
    const bool sceneChanged = st.revision != s.revision || st.dagRevision != s.dagRevision ||
                              st.attrRevision != s.attrRevision;
    if (!sceneChanged && st.timeValue == s.currentValue && st.timeUnit == s.currentUnit)
        return;
    if (sceneChanged)
        st.sceneMemo.clear();
    st.frameMemo.clear();
    st.cache.clear();
    st.revision = s.revision;
    st.dagRevision = s.dagRevision;
    st.attrRevision = s.attrRevision;
    st.timeValue = s.currentValue;
    st.timeUnit = s.currentUnit;
}

bool onStack(const State& st, const CacheKey& key) {
    for (const CacheKey& k : st.stack)
        if (k == key)
            return true;
    return false;
}

// Read as a plain plug: stored value, default, or what drives it in turn.
bool plainRead(const Node& node, const PlugKey& key, Value& out) {
    MStatus status;
    out = readPlainValue(node, key, &status);
    return status && !out.isEmpty();
}

// The node type's record for an output plug, or for the output tuple it is a child of (outputX
// of output3D). `cycle` tells that the computation found the plug depending on itself, `held`
// that it keeps what the plug drives at its stored value.
bool computeByRecord(const NodeTypeRecord& record, const Node& node, const PlugKey& key, Value& out,
                     bool& cycle, bool& held) {
    Evaluation eval;
    bool ok = false;
    switch (computedAs(node, key.attr)) {
        case Computed::kItself:
            ok = record.compute(eval, node, key, out);
            break;
        case Computed::kByParent: {
            const AttrDef& def = node.attr(key.attr);
            PlugKey parent = key;
            parent.attr = static_cast<uint32_t>(def.parent);
            Value whole;
            ok = record.compute(eval, node, parent, whole);
            if (ok)
                out = Value(whole.component(static_cast<unsigned int>(def.component)));
            break;
        }
        case Computed::kNo:
            return false;
    }
    if (!ok) {
        cycle = eval.inCycle();
        held = !cycle && eval.keepsStored();
    }
    return ok;
}

bool computeByType(const Node& node, const PlugKey& key, Value& out, bool& cycle, bool& held) {
    const NodeTypeRecord* record = node.type->record.get();
    return record && computeByRecord(*record, node, key, out, cycle, held);
}

void warnOnce(const Node& dst, const PlugKey& dstKey, const Node& src, const char* why) {
    const std::string plug = plugName(dst, dstKey, true, true);
    if (!state().warned.insert(plug + '\n' + src.name).second)
        return;
    evaluationWarning(plug + " is driven by " + src.name + " (" + src.type->name + ")" + why +
                      ": its stored value is used");
}

}  // namespace

bool evaluateSource(const Node& dst, const PlugKey& dstKey, const Node& src, const PlugKey& srcKey,
                    Value& out) {
    State& st = state();
    sync(st);
    CacheKey key{src.slot, srcKey};
    auto hit = st.cache.find(key);
    if (hit != st.cache.end()) {
        out = hit->second;
        return true;
    }
    if (!src.type->known && !src.type->record) {
        warnOnce(dst, dstKey, src, ", which is not evaluated");
        return false;
    }
    if (st.stack.size() >= kMaxDepth) {
        ++st.cutShort;
        warnOnce(dst, dstKey, src, " through a chain of more than 256 nodes");
        return false;
    }
    if (onStack(st, key)) {
        ++st.cycles;
        warnOnce(dst, dstKey, src, " through a cycle");
        return false;
    }
    const uint64_t cyclesBefore = st.cycles;
    st.stack.push_back(key);
    bool cycle = false, held = false;
    const bool ok = computeByType(src, srcKey, out, cycle, held) ||
                    (!cycle && !held && plainRead(src, srcKey, out));
    st.stack.pop_back();
    if (cycle) {
        ++st.cycles;
        warnOnce(dst, dstKey, src, " through a cycle");
        return false;
    }
    if (!ok)
        return false;
    // A value computed across a cycle depends on where the cycle was entered: not kept.
    sync(st);
    if (st.cycles == cyclesBefore)
        st.cache.emplace(key, out);
    return true;
}

bool evaluateOwn(const Node& node, const PlugKey& key, Value& out) {
    State& st = state();
    sync(st);
    CacheKey ck{node.slot, key};
    auto hit = st.cache.find(ck);
    if (hit != st.cache.end()) {
        out = hit->second;
        return true;
    }
    if (onStack(st, ck) || st.stack.size() >= kMaxDepth) {
        ++st.cutShort;
        return false;
    }
    const uint64_t cyclesBefore = st.cycles;
    st.stack.push_back(ck);
    bool cycle = false, held = false;
    const bool ok = computeByType(node, key, out, cycle, held);
    st.stack.pop_back();
    if (cycle)
        ++st.cycles;
    if (ok && st.cycles == cyclesBefore)
        st.cache.emplace(ck, out);
    return ok;
}

void evaluationWarning(const std::string& text) {
    State& st = state();
    st.warnings.push_back(text);
    if (st.handler)
        st.handler(text, st.handlerUser);
}

void evaluationWarningOnce(const std::string& text) {
    if (state().warned.insert(text).second)
        evaluationWarning(text);
}

bool evaluationRunning() {
    return !state().stack.empty();
}

uint64_t evaluationsCutShort() {
    const State& st = state();
    return st.cycles + st.cutShort;
}

void clearEvaluation() {
    State& st = state();
    st.cache.clear();
    st.sceneMemo.clear();
    st.frameMemo.clear();
    st.stack.clear();
    st.warned.clear();
    st.warnings.clear();
    st.revision = ~uint64_t(0);
}

// ---- what compute functions see ----------------------------------------------------------

MemoEntry& Evaluation::memoEntry(uint32_t slot, const void* tag, MemoLife life) {
    State& st = state();
    sync(st);
    auto& memo = life == MemoLife::kScene ? st.sceneMemo : st.frameMemo;
    std::unique_ptr<MemoEntry>& entry = memo[MemoKey{slot, tag}];
    if (!entry)
        entry = std::make_unique<MemoEntry>();
    return *entry;
}

double Evaluation::number(const Node& node, const PlugKey& key, double fallback) const {
    const Value v = input(node, key);
    return v.componentCount() == 1 && v.type() != AttrType::kMatrix ? v.asDouble() : fallback;
}

bool Evaluation::isDriven(const Node& node, const PlugKey& key) const {
    if (const std::vector<uint32_t>* ids = connectionsAt(node, key))
        for (uint32_t id : *ids) {
            const ConnectionRec& c = scene().connections[id];
            if (c.alive && c.dstSlot == node.slot && c.dst == key)
                return true;
        }
    return false;
}

std::vector<int32_t> Evaluation::elements(const Node& node, uint32_t arrayAttr) const {
    return existingElements(node, plugOf(arrayAttr));
}

Value Evaluation::input(const Node& node, const PlugKey& key) const {
    MStatus status;
    Value v = readValue(node, key, &status);
    return status ? v : Value();
}

double Evaluation::seconds() const {
    const Scene& s = scene();
    return MTime(s.currentValue, s.currentUnit).as(MTime::kSeconds);
}

double Evaluation::frames() const {
    const Scene& s = scene();
    return MTime(s.currentValue, s.currentUnit).as(s.unit);
}

MMatrix Evaluation::worldMatrix(const Node& node, uint32_t instance) const {
    std::vector<uint32_t> chain;
    if (!node.dag || !pathChain(node, instance, chain))
        return MMatrix();
    return chainMatrix(chain, true);
}

uint64_t Evaluation::cyclesMet() {
    return state().cycles;
}

void Evaluation::warn(const std::string& text) const {
    evaluationWarningOnce(text);
}

}  // namespace detail

std::vector<std::string> evaluationWarnings() {
    return detail::state().warnings;
}

void setEvaluationWarningHandler(EvaluationWarningHandler handler, void* user) {
    detail::State& st = detail::state();
    st.handler = handler;
    st.handlerUser = user;
}

}  // namespace mayastub
