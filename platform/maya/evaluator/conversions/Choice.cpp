// choice: the input the selector names.

#include "UtilityNodes.h"

namespace mayastub {
namespace detail {

namespace {

class Choice final : public NodeTypeRecord {
  public:
    void build(Builder& b) override {
        dependNodeAttributes(b);
        m_selector = b.add("selector", "s", Kind::kInt);
        m_input = b.multi("input", "i", Kind::kDouble);
        b.output(b.add("output", "o", Kind::kDouble));
    }

    bool compute(Evaluation& eval, const Node& node, const PlugKey&, Value& out) const override {
        const double selector = eval.number(node, m_selector);
        const bool inRange = selector >= 0 && selector <= 2147483647.0;
        out = inRange ? Value(eval.number(node, plugOf(m_input, int32_t(selector)))) : Value(0.0);
        return true;
    }

  private:
    uint32_t m_selector = 0, m_input = 0;
};

}  // namespace

void addChoiceType(NodeTypeList& list) {
    list.add<Choice>("choice");
}

}  // namespace detail
}  // namespace mayastub
