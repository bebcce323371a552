// clamp: each component of the input between min and max.

#include "UtilityNodes.h"

namespace mayastub {
namespace detail {

namespace {

class Clamp final : public NodeTypeRecord {
  public:
    void build(Builder& b) override {
        dependNodeAttributes(b);
        m_min = b.tuple("min", "mn", Kind::kFloat3, Kind::kFloat,
                        {{"minR", "mnr"}, {"minG", "mng"}, {"minB", "mnb"}});
        m_max = b.tuple("max", "mx", Kind::kFloat3, Kind::kFloat,
                        {{"maxR", "mxr"}, {"maxG", "mxg"}, {"maxB", "mxb"}});
        m_input = b.tuple("input", "ip", Kind::kFloat3, Kind::kFloat,
                          {{"inputR", "ipr"}, {"inputG", "ipg"}, {"inputB", "ipb"}});
        b.output(b.tuple("output", "op", Kind::kFloat3, Kind::kFloat,
                         {{"outputR", "opr"}, {"outputG", "opg"}, {"outputB", "opb"}}));
    }

    bool compute(Evaluation& eval, const Node& node, const PlugKey&, Value& out) const override {
        const Double3 lo = eval.triple(node, m_min), hi = eval.triple(node, m_max);
        Double3 v = eval.triple(node, m_input);
        for (int c = 0; c < 3; ++c)
            if (lo[c] <= hi[c])
                v[c] = v[c] < lo[c] ? lo[c] : (v[c] > hi[c] ? hi[c] : v[c]);
        out = float3Value(v);
        return true;
    }

  private:
    uint32_t m_min = 0, m_max = 0, m_input = 0;
};

}  // namespace

void addClampType(NodeTypeList& list) {
    list.add<Clamp>("clamp");
}

}  // namespace detail
}  // namespace mayastub
