// Animation curve nodes: their keys gathered into a curve (kept until the scene changes) and
// evaluated at the current time or at the value of their driver.

#include "AnimCurve.h"
#include "NodeFamilies.h"

#include <algorithm>
#include <string>

namespace mayastub {
namespace detail {

namespace {

// Every animation curve; `input` is the time for the T curves and the driver's value for the U
// curves, `output` the curve's unit.
class AnimCurveNode final : public NodeTypeRecord {
  public:
    AnimCurveNode(Kind inputType, Kind outputType)
        : m_inputType(inputType), m_outputType(outputType) {}

    void build(Builder& b) override {
        dependNodeAttributes(b);
        m_tangentType = b.add("tangentType", "tan", Kind::kShort, Value(int16_t(curve::kAuto)));
        m_weighted = b.add("weightedTangents", "wgt", Kind::kBool, Value(true));
        m_preInfinity = b.add("preInfinity", "pre", Kind::kShort);
        m_postInfinity = b.add("postInfinity", "pst", Kind::kShort);
        m_ktv = b.add("keyTimeValue", "ktv", Kind::kDouble2, Value(), kNoAttr, true);
        b.add("keyTime", "kt", Kind::kDouble, Value(), static_cast<int32_t>(m_ktv));
        b.add("keyValue", "kv", Kind::kDouble, Value(), static_cast<int32_t>(m_ktv));
        m_kit = b.multi("keyTanInType", "kit", Kind::kShort);
        m_kot = b.multi("keyTanOutType", "kot", Kind::kShort);
        m_kix = b.multi("keyTanInX", "kix", Kind::kDouble);
        m_kiy = b.multi("keyTanInY", "kiy", Kind::kDouble);
        m_kox = b.multi("keyTanOutX", "kox", Kind::kDouble);
        m_koy = b.multi("keyTanOutY", "koy", Kind::kDouble);
        b.multi("keyTanLocked", "ktl", Kind::kBool);
        b.multi("keyWeightLocked", "kwl", Kind::kBool);
        b.multi("keyBreakdown", "kbd", Kind::kBool);
        m_rotationInterpolation = b.add("rotationInterpolation", "roti", Kind::kShort);
        m_input = b.add("input", "i", m_inputType);
        b.output(b.add("output", "o", m_outputType));
    }

    bool compute(Evaluation& eval, const Node& node, const PlugKey&, Value& out) const override {
        const curve::Curve* c =
            eval.memo<curve::Curve>(node, MemoLife::kScene, [&] { return keys(eval, node); });
        if (!c) {
            eval.cycle();
            return false;
        }
        double x;
        if (timeInput()) {
            x = eval.isDriven(node, plugOf(m_input))
                    ? MTime(eval.number(node, m_input), scene().unit).as(MTime::kSeconds)
                    : eval.seconds();
        } else {
            x = eval.number(node, m_input);
        }
        const double v = curve::evaluate(*c, x);
        out = m_outputType == Kind::kTime ? Value::time(v) : Value(v);
        return true;
    }

  private:
    bool timeInput() const { return m_inputType == Kind::kTime; }

    const Value* element(const Node& node, uint32_t attr, int32_t index) const {
        return storedValue(node, plugOf(attr, index));
    }

    int tangentType(const Node& node, uint32_t attr, int32_t index, int fallback) const {
        const Value* v = element(node, attr, index);
        return v ? v->asInt() : fallback;
    }

    // The tangent of one side as Maya wrote it, when it did.
    bool givenTangent(const Node& node, uint32_t xAttr, uint32_t yAttr, int32_t index, double& x,
                      double& y) const {
        const Value* vx = element(node, xAttr, index);
        const Value* vy = element(node, yAttr, index);
        if (!vx && !vy)
            return false;
        x = vx ? vx->asDouble() : 1.0;
        y = vy ? vy->asDouble() : 0.0;
        return true;
    }

    // The node's keys as a curve. Key times of time curves become seconds.
    curve::Curve keys(Evaluation& eval, const Node& node) const {
        curve::Curve c;
        c.weighted = eval.number(node, m_weighted, 1.0) != 0.0;
        c.preInfinity = static_cast<int>(eval.number(node, m_preInfinity));
        c.postInfinity = static_cast<int>(eval.number(node, m_postInfinity));
        const int defaultType = static_cast<int>(eval.number(node, m_tangentType, curve::kAuto));
        // Quaternion interpolation blends the three rotate curves of a node together; each curve
        // alone is what the stand-in evaluates, which matches at the keys.
        if (eval.number(node, m_rotationInterpolation) >= 3)
            eval.warn(node.name +
                      " interpolates rotation as quaternions; its keys are interpolated "
                      "one channel at a time");
        const MTime::Unit unit = scene().unit;
        for (int32_t i : eval.elements(node, m_ktv)) {
            const Value* tv = element(node, m_ktv, i);
            if (!tv)
                continue;
            curve::Key k;
            k.time =
                timeInput() ? MTime(tv->component(0), unit).as(MTime::kSeconds) : tv->component(0);
            k.value = tv->component(1);
            k.inType = tangentType(node, m_kit, i, defaultType);
            k.outType = tangentType(node, m_kot, i, defaultType);
            for (int type : {k.inType, k.outType})
                if (!curve::isKnownTangentType(type))
                    eval.warn(node.name + " has a key with tangent type " + std::to_string(type) +
                              ", which is evaluated as auto");
            k.inGiven = givenTangent(node, m_kix, m_kiy, i, k.inX, k.inY);
            k.outGiven = givenTangent(node, m_kox, m_koy, i, k.outX, k.outY);
            c.keys.push_back(k);
        }
        // Two keys at one time keep the later-written one's place: a stable sort keeps file
        // order.
        std::stable_sort(c.keys.begin(), c.keys.end(),
                         [](const curve::Key& a, const curve::Key& b) { return a.time < b.time; });
        curve::resolveTangents(c);
        return c;
    }

    Kind m_inputType;
    Kind m_outputType;
    uint32_t m_tangentType = 0, m_weighted = 0, m_preInfinity = 0, m_postInfinity = 0;
    uint32_t m_ktv = 0, m_kit = 0, m_kot = 0, m_kix = 0, m_kiy = 0, m_kox = 0, m_koy = 0;
    uint32_t m_rotationInterpolation = 0, m_input = 0;
};

}  // namespace

void addAnimCurveTypes(NodeTypeList& list) {
    list.add<AnimCurveNode>("animCurveTL", Kind::kTime, Kind::kDouble);
    list.add<AnimCurveNode>("animCurveTA", Kind::kTime, Kind::kDouble);
    list.add<AnimCurveNode>("animCurveTT", Kind::kTime, Kind::kTime);
    list.add<AnimCurveNode>("animCurveTU", Kind::kTime, Kind::kDouble);
    list.add<AnimCurveNode>("animCurveUL", Kind::kDouble, Kind::kDouble);
    list.add<AnimCurveNode>("animCurveUA", Kind::kDouble, Kind::kDouble);
    list.add<AnimCurveNode>("animCurveUT", Kind::kDouble, Kind::kTime);
    list.add<AnimCurveNode>("animCurveUU", Kind::kDouble, Kind::kDouble);
}

}  // namespace detail
}  // namespace mayastub
