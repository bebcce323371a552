// Animation curve nodes: their keys gathered into a curve (kept until the scene changes) and
// evaluated at the current time or at the value of their driver.

#include "AnimCurve.h"
#include "ComputeFunctions.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <unordered_map>

namespace mayastub {
namespace detail {

namespace {

struct CachedCurve {
    uint32_t serial = 0;
    uint64_t revision = 0;
    curve::Curve curve;
};

const Value* element(const Node& node, int32_t attr, int32_t index) {
    if (attr == kNoAttr)
        return nullptr;
    PlugKey key;
    key.attr = static_cast<uint32_t>(attr);
    key.count = 1;
    key.idx[0] = index;
    return storedValue(node, key);
}

int tangentType(const Node& node, int32_t attr, int32_t index, int fallback) {
    const Value* v = element(node, attr, index);
    return v ? v->asInt() : fallback;
}

// The tangent of one side as Maya wrote it, when it did.
bool givenTangent(const Node& node, int32_t xAttr, int32_t yAttr, int32_t index, double& x,
                  double& y) {
    const Value* vx = element(node, xAttr, index);
    const Value* vy = element(node, yAttr, index);
    if (!vx && !vy)
        return false;
    x = vx ? vx->asDouble() : 1.0;
    y = vy ? vy->asDouble() : 0.0;
    return true;
}

// The node's keys as a curve. Key times of time curves become seconds.
curve::Curve buildCurve(Evaluation& eval, const Node& node, bool timeInput) {
    curve::Curve c;
    c.weighted = eval.number(node, "weightedTangents", 1.0) != 0.0;
    c.preInfinity = static_cast<int>(eval.number(node, "preInfinity"));
    c.postInfinity = static_cast<int>(eval.number(node, "postInfinity"));
    const int defaultType = static_cast<int>(eval.number(node, "tangentType", curve::kAuto));
    // Quaternion interpolation blends the three rotate curves of a node together; each curve
    // alone is what the stand-in evaluates, which matches at the keys.
    if (eval.number(node, "rotationInterpolation") >= 3)
        eval.warn(node.name +
                  " interpolates rotation as quaternions; its keys are interpolated "
                  "one channel at a time");
    const int32_t ktv = node.findAttr("ktv");
    const int32_t kit = node.findAttr("kit"), kot = node.findAttr("kot");
    const int32_t kix = node.findAttr("kix"), kiy = node.findAttr("kiy");
    const int32_t kox = node.findAttr("kox"), koy = node.findAttr("koy");
    const MTime::Unit unit = scene().unit;
    for (int32_t i : eval.elements(node, "ktv")) {
        const Value* tv = element(node, ktv, i);
        if (!tv)
            continue;
        curve::Key k;
        k.time = timeInput ? MTime(tv->component(0), unit).as(MTime::kSeconds) : tv->component(0);
        k.value = tv->component(1);
        k.inType = tangentType(node, kit, i, defaultType);
        k.outType = tangentType(node, kot, i, defaultType);
        for (int type : {k.inType, k.outType})
            if (!curve::isKnownTangentType(type))
                eval.warn(node.name + " has a key with tangent type " + std::to_string(type) +
                          ", which is evaluated as auto");
        k.inGiven = givenTangent(node, kix, kiy, i, k.inX, k.inY);
        k.outGiven = givenTangent(node, kox, koy, i, k.outX, k.outY);
        c.keys.push_back(k);
    }
    // Two keys at one time keep the later-written one's place: a stable sort keeps file order.
    std::stable_sort(c.keys.begin(), c.keys.end(),
                     [](const curve::Key& a, const curve::Key& b) { return a.time < b.time; });
    curve::resolveTangents(c);
    return c;
}

const curve::Curve& curveOf(Evaluation& eval, const Node& node, bool timeInput) {
    static std::mutex mutex;
    static auto* cache = new std::unordered_map<uint32_t, CachedCurve>();
    std::lock_guard<std::mutex> lock(mutex);
    CachedCurve& entry = (*cache)[node.slot];
    const uint64_t revision = scene().revision;
    if (entry.serial != node.serial || entry.revision != revision) {
        entry.curve = buildCurve(eval, node, timeInput);
        entry.serial = node.serial;
        entry.revision = revision;
    }
    return entry.curve;
}

bool computeCurve(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out,
                  bool timeInput) {
    if (!Evaluation::is(node, plug, "output"))
        return false;
    double x;
    if (timeInput) {
        x = eval.isDriven(node, "input")
                ? MTime(eval.number(node, "input"), scene().unit).as(MTime::kSeconds)
                : eval.seconds();
    } else {
        x = eval.number(node, "input");
    }
    const double v = curve::evaluate(curveOf(eval, node, timeInput), x);
    out = node.attr(plug.attr).type == AttrType::kTime ? Value::time(v) : Value(v);
    return true;
}

}  // namespace

bool computeAnimCurveTime(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out) {
    return computeCurve(eval, node, plug, out, true);
}

bool computeAnimCurveDriven(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out) {
    return computeCurve(eval, node, plug, out, false);
}

}  // namespace detail
}  // namespace mayastub
