// blendColors: color1 and color2 mixed by the blender (1: all color1).

#include "UtilityNodes.h"

namespace mayastub {
namespace detail {

namespace {

class BlendColors final : public NodeTypeRecord {
  public:
    void build(Builder& b) override {
        dependNodeAttributes(b);
        m_blender = b.add("blender", "b", Kind::kFloat, Value(0.5f));
        m_color1 = b.tuple("color1", "c1", Kind::kFloat3, Kind::kFloat,
                           {{"color1R", "c1r"}, {"color1G", "c1g"}, {"color1B", "c1b"}},
                           Value(Float3{1, 0, 0}));
        m_color2 = b.tuple("color2", "c2", Kind::kFloat3, Kind::kFloat,
                           {{"color2R", "c2r"}, {"color2G", "c2g"}, {"color2B", "c2b"}},
                           Value(Float3{0, 0, 1}));
        b.output(b.tuple("output", "op", Kind::kFloat3, Kind::kFloat,
                         {{"outputR", "opr"}, {"outputG", "opg"}, {"outputB", "opb"}}));
    }

    bool compute(Evaluation& eval, const Node& node, const PlugKey&, Value& out) const override {
        const double t = eval.number(node, m_blender, 0.5);
        const Double3 a = eval.triple(node, m_color1), b = eval.triple(node, m_color2);
        out = float3Value({lerp(b[0], a[0], t), lerp(b[1], a[1], t), lerp(b[2], a[2], t)});
        return true;
    }

  private:
    uint32_t m_blender = 0, m_color1 = 0, m_color2 = 0;
};

}  // namespace

void addBlendColorsType(NodeTypeList& list) {
    list.add<BlendColors>("blendColors");
}

}  // namespace detail
}  // namespace mayastub
