// addDoubleLinear and multDoubleLinear: two numbers in, their sum or product out.

#include "UtilityNodes.h"

namespace mayastub {
namespace detail {

namespace {

class DoubleLinear final : public NodeTypeRecord {
  public:
    explicit DoubleLinear(bool multiply) : m_multiply(multiply) {}

    void build(Builder& b) override {
        dependNodeAttributes(b);
        m_input1 = b.add("input1", "i1", Kind::kDouble, Value(0.0));
        m_input2 = b.add("input2", "i2", Kind::kDouble, Value(0.0));
        b.output(b.add("output", "o", Kind::kDouble));
    }

    bool compute(Evaluation& eval, const Node& node, const PlugKey&, Value& out) const override {
        out = m_multiply ? Value(eval.number(node, m_input1) * eval.number(node, m_input2))
                         : Value(eval.number(node, m_input1) + eval.number(node, m_input2));
        return true;
    }

  private:
    bool m_multiply;
    uint32_t m_input1 = 0, m_input2 = 0;
};

}  // namespace

void addDoubleLinearTypes(NodeTypeList& list) {
    list.add<DoubleLinear>("addDoubleLinear", false);
    list.add<DoubleLinear>("multDoubleLinear", true);
}

}  // namespace detail
}  // namespace mayastub
