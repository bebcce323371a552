// blendTwoAttr: input[0] and input[1] mixed by the attributes blender (1: all input[1]).

#include "UtilityNodes.h"

namespace mayastub {
namespace detail {

namespace {

class BlendTwoAttr final : public NodeTypeRecord {
  public:
    void build(Builder& b) override {
        dependNodeAttributes(b);
        m_blender = b.add("attributesBlender", "ab", Kind::kFloat);
        m_input = b.multi("input", "i", Kind::kDouble);
        b.output(b.add("output", "o", Kind::kDouble));
    }

    bool compute(Evaluation& eval, const Node& node, const PlugKey&, Value& out) const override {
        const double t = eval.number(node, m_blender);
        out = Value(
            lerp(eval.number(node, plugOf(m_input, 0)), eval.number(node, plugOf(m_input, 1)), t));
        return true;
    }

  private:
    uint32_t m_blender = 0, m_input = 0;
};

}  // namespace

void addBlendTwoAttrType(NodeTypeList& list) {
    list.add<BlendTwoAttr>("blendTwoAttr");
}

}  // namespace detail
}  // namespace mayastub
