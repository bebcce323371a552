// pointOnCurveInfo: the point of its input curve at a parameter (or, with turnOnPercentage, at
// that fraction of the parameter range), with the derivative as the tangent, the second
// derivative's part across it as the normal, and the centre and radius of curvature (the point
// and 0 on a straight piece).

#include "CurveInput.h"

#include <cmath>
#include <string>

namespace mayastub {
namespace detail {

namespace {

enum Part { kPosition, kNormal, kNormalizedNormal, kTangent, kNormalizedTangent, kCenter, kParts };

struct Result {
    curves::Vec3 parts[kParts];
    double radius = 0.0;
};

class PointOnCurveInfo final : public NodeTypeRecord {
  public:
    void build(Builder& b) override {
        dependNodeAttributes(b);
        m_curve = b.add("inputCurve", "ic", Kind::kNurbsCurve);
        m_parameter = b.add("parameter", "pr", Kind::kDouble);
        m_percentage = b.add("turnOnPercentage", "top", Kind::kBool);
        const int32_t rs = static_cast<int32_t>(b.add("result", "rs", Kind::kCompound));
        const char* const names[kParts][2] = {
            {"position", "p"},           {"normal", "n"},
            {"normalizedNormal", "nn"},  {"tangent", "t"},
            {"normalizedTangent", "nt"}, {"curvatureCenter", "cc"}};
        for (int p = 0; p < kParts; ++p) {
            const std::string base = names[p][0], shortBase = names[p][1];
            m_parts[p] = b.output(b.add(names[p][0], names[p][1], Kind::kDouble3, Value(), rs));
            for (int c = 0; c < 3; ++c)
                b.add((base + kXYZLong[c]).c_str(), (shortBase + kXYZShort[c]).c_str(),
                      Kind::kDouble, Value(), static_cast<int32_t>(m_parts[p]));
        }
        m_radius = b.output(b.add("curvatureRadius", "cr", Kind::kDouble, Value(), rs));
    }

    bool compute(Evaluation& eval, const Node& node, const PlugKey& plug,
                 Value& out) const override {
        Value holder;
        const NurbsCurveData* data = nullptr;
        if (!curveInput(eval, node, m_curve, holder, data))
            return false;
        const Result* r =
            eval.memo<Result>(node, MemoLife::kFrame, [&] { return at(eval, node, *data); });
        if (!r) {
            eval.cycle();
            return false;
        }
        if (plug.attr == m_radius) {
            out = Value(r->radius);
            return true;
        }
        for (int p = 0; p < kParts; ++p)
            if (plug.attr == m_parts[p]) {
                out = vectorValue(r->parts[p]);
                return true;
            }
        return false;
    }

  private:
    Result at(Evaluation& eval, const Node& node, const NurbsCurveData& data) const {
        const curves::Curve curve(data);
        double u = eval.number(node, m_parameter);
        if (eval.number(node, m_percentage) != 0.0)
            u = curve.minParam() + u * (curve.maxParam() - curve.minParam());
        const curves::CurveSample s = curve.sample(u);
        const curves::Frenet f = curves::frenet(s);
        Result r;
        r.radius = f.curvature > 0 ? 1.0 / f.curvature : 0.0;
        r.parts[kPosition] = s.point;
        r.parts[kNormal] = rig::sub(s.d2, rig::mul(f.tangent, rig::dot(s.d2, f.tangent)));
        r.parts[kNormalizedNormal] = f.normal;
        r.parts[kTangent] = s.d1;
        r.parts[kNormalizedTangent] = f.tangent;
        r.parts[kCenter] = rig::add(s.point, rig::mul(f.normal, r.radius));
        return r;
    }

    uint32_t m_curve = 0, m_parameter = 0, m_percentage = 0, m_radius = 0;
    uint32_t m_parts[kParts] = {};
};

}  // namespace

void addPointOnCurveInfoType(NodeTypeList& list) {
    list.add<PointOnCurveInfo>("pointOnCurveInfo");
}

}  // namespace detail
}  // namespace mayastub
