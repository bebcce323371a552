// setRange: each component of value, clamped to the old range, carried onto the new one. An
// empty old range gives the new range's start.

#include "UtilityNodes.h"

#include <algorithm>

namespace mayastub {
namespace detail {

namespace {

class SetRange final : public NodeTypeRecord {
  public:
    void build(Builder& b) override {
        dependNodeAttributes(b);
        m_value = float3Attr(b, "value", "v", {0, 0, 0});
        m_min = b.tuple("min", "n", Kind::kFloat3, Kind::kFloat,
                        {{"minX", "nx"}, {"minY", "ny"}, {"minZ", "nz"}});
        m_max = b.tuple("max", "m", Kind::kFloat3, Kind::kFloat,
                        {{"maxX", "mx"}, {"maxY", "my"}, {"maxZ", "mz"}});
        m_oldMin = b.tuple("oldMin", "on", Kind::kFloat3, Kind::kFloat,
                           {{"oldMinX", "onx"}, {"oldMinY", "ony"}, {"oldMinZ", "onz"}});
        m_oldMax = b.tuple("oldMax", "om", Kind::kFloat3, Kind::kFloat,
                           {{"oldMaxX", "omx"}, {"oldMaxY", "omy"}, {"oldMaxZ", "omz"}});
        b.output(b.tuple("outValue", "ov", Kind::kFloat3, Kind::kFloat,
                         {{"outValueX", "ox"}, {"outValueY", "oy"}, {"outValueZ", "oz"}}));
    }

    bool compute(Evaluation& eval, const Node& node, const PlugKey&, Value& out) const override {
        const Double3 v = eval.triple(node, m_value), lo = eval.triple(node, m_min),
                      hi = eval.triple(node, m_max), oldLo = eval.triple(node, m_oldMin),
                      oldHi = eval.triple(node, m_oldMax);
        Double3 r;
        for (int k = 0; k < 3; ++k) {
            const double span = oldHi[k] - oldLo[k];
            const double t = span != 0.0 ? std::clamp((v[k] - oldLo[k]) / span, 0.0, 1.0) : 0.0;
            r[k] = lerp(lo[k], hi[k], t);
        }
        out = float3Value(r);
        return true;
    }

  private:
    uint32_t m_value = 0, m_min = 0, m_max = 0, m_oldMin = 0, m_oldMax = 0;
};

}  // namespace

void addSetRangeType(NodeTypeList& list) {
    list.add<SetRange>("setRange");
}

}  // namespace detail
}  // namespace mayastub
