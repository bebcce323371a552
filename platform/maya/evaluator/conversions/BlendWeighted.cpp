// blendWeighted: the sum of its inputs, each times the weight of the same index (1 unset).

#include "UtilityNodes.h"

namespace mayastub {
namespace detail {

namespace {

class BlendWeighted final : public NodeTypeRecord {
  public:
    void build(Builder& b) override {
        dependNodeAttributes(b);
        m_input = b.multi("input", "i", Kind::kFloat);
        m_weight = b.add("weight", "w", Kind::kFloat, Value(1.0f), kNoAttr, true);
        b.add("current", "c", Kind::kFloat);
        b.output(b.add("output", "o", Kind::kFloat));
    }

    bool compute(Evaluation& eval, const Node& node, const PlugKey&, Value& out) const override {
        double sum = 0.0;
        for (int32_t e : eval.elements(node, m_input))
            sum +=
                eval.number(node, plugOf(m_input, e)) * eval.number(node, plugOf(m_weight, e), 1.0);
        out = Value(float(sum));
        return true;
    }

  private:
    uint32_t m_input = 0, m_weight = 0;
};

}  // namespace

void addBlendWeightedType(NodeTypeList& list) {
    list.add<BlendWeighted>("blendWeighted");
}

}  // namespace detail
}  // namespace mayastub
