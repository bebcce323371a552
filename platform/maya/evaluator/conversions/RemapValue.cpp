// remapValue: the input, normalised by its input range, looked up on the value ramp and carried
// onto the output range (outValue), or on the colour ramp (outColor). Ramp points run on to the
// next one as their interpolation says (0 none, 1 linear, 2 smooth, 3 spline); before the first
// and after the last the end point holds; a ramp without points gives 0.

#include "UtilityNodes.h"

#include <algorithm>
#include <vector>

namespace mayastub {
namespace detail {

namespace {

struct RampPoint {
    double position;
    Double3 value;
    int interp;
};

Double3 rampAt(const std::vector<RampPoint>& ramp, double t) {
    if (ramp.empty())
        return {0, 0, 0};
    if (t <= ramp.front().position)
        return ramp.front().value;
    if (t >= ramp.back().position)
        return ramp.back().value;
    size_t i = 0;
    while (i + 2 < ramp.size() && t >= ramp[i + 1].position)
        ++i;
    const RampPoint& a = ramp[i];
    const RampPoint& b = ramp[i + 1];
    const double span = b.position - a.position;
    const double u = span > 0 ? (t - a.position) / span : 0.0;
    Double3 out;
    for (int k = 0; k < 3; ++k) {
        const double p1 = a.value[k], p2 = b.value[k];
        const double p0 = i > 0 ? ramp[i - 1].value[k] : p1;
        const double p3 = i + 2 < ramp.size() ? ramp[i + 2].value[k] : p2;
        switch (a.interp) {
            case 0:
                out[k] = p1;
                break;
            case 2:
                out[k] = lerp(p1, p2, u * u * (3 - 2 * u));
                break;
            case 3:
                // Catmull-Rom through the neighbours, an end point standing in for a missing one.
                out[k] = 0.5 * (2 * p1 + (-p0 + p2) * u + (2 * p0 - 5 * p1 + 4 * p2 - p3) * u * u +
                                (-p0 + 3 * p1 - 3 * p2 + p3) * u * u * u);
                break;
            default:
                out[k] = lerp(p1, p2, u);
        }
    }
    return out;
}

class RemapValue final : public NodeTypeRecord {
  public:
    void build(Builder& b) override {
        dependNodeAttributes(b);
        m_input = b.add("inputValue", "i", Kind::kFloat);
        m_inputMin = b.add("inputMin", "imn", Kind::kFloat);
        m_inputMax = b.add("inputMax", "imx", Kind::kFloat, Value(1.0f));
        m_outputMin = b.add("outputMin", "omn", Kind::kFloat);
        m_outputMax = b.add("outputMax", "omx", Kind::kFloat, Value(1.0f));
        m_value.array = b.multi("value", "vl", Kind::kCompound);
        const int32_t vl = static_cast<int32_t>(m_value.array);
        m_value.position = b.add("value_Position", "vlp", Kind::kFloat, Value(), vl);
        m_value.value = b.add("value_FloatValue", "vlfv", Kind::kFloat, Value(), vl);
        m_value.interp = b.add("value_Interp", "vli", Kind::kShort, Value(int16_t(1)), vl);
        m_color.array = b.multi("color", "cl", Kind::kCompound);
        const int32_t cl = static_cast<int32_t>(m_color.array);
        m_color.position = b.add("color_Position", "clp", Kind::kFloat, Value(), cl);
        m_color.value = b.add("color_Color", "clc", Kind::kFloat3, Value(), cl);
        for (int i = 0; i < 3; ++i)
            b.add((std::string("color_Color") + kRGBLong[i]).c_str(),
                  (std::string("clc") + kRGBShort[i]).c_str(), Kind::kFloat, Value(),
                  static_cast<int32_t>(m_color.value));
        m_color.interp = b.add("color_Interp", "cli", Kind::kShort, Value(int16_t(1)), cl);
        m_outValue = b.output(b.add("outValue", "ov", Kind::kFloat));
        b.output(b.rgb("outColor", "oc"));
    }

    bool compute(Evaluation& eval, const Node& node, const PlugKey& plug,
                 Value& out) const override {
        const double lo = eval.number(node, m_inputMin), hi = eval.number(node, m_inputMax, 1);
        const double t = hi != lo ? (eval.number(node, m_input) - lo) / (hi - lo) : 0.0;
        if (plug.attr == m_outValue) {
            const double r = rampAt(ramp(eval, node, m_value, false), t)[0];
            out = Value(
                float(lerp(eval.number(node, m_outputMin), eval.number(node, m_outputMax, 1), r)));
        } else {
            out = float3Value(rampAt(ramp(eval, node, m_color, true), t));
        }
        return true;
    }

  private:
    struct Ramp {
        uint32_t array = 0, position = 0, value = 0, interp = 0;
    };

    static std::vector<RampPoint> ramp(Evaluation& eval, const Node& node, const Ramp& r,
                                       bool colour) {
        std::vector<RampPoint> out;
        for (int32_t e : eval.elements(node, r.array)) {
            const Value v = eval.input(node, plugOf(r.value, e));
            out.push_back({eval.number(node, plugOf(r.position, e)),
                           colour ? v.asDouble3() : Double3{v.asDouble(), 0, 0},
                           static_cast<int>(eval.number(node, plugOf(r.interp, e), 1))});
        }
        std::stable_sort(out.begin(), out.end(), [](const RampPoint& a, const RampPoint& b) {
            return a.position < b.position;
        });
        return out;
    }

    uint32_t m_input = 0, m_inputMin = 0, m_inputMax = 0, m_outputMin = 0, m_outputMax = 0;
    uint32_t m_outValue = 0;
    Ramp m_value, m_color;
};

}  // namespace

void addRemapValueType(NodeTypeList& list) {
    list.add<RemapValue>("remapValue");
}

}  // namespace detail
}  // namespace mayastub
