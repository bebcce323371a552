// multiplyDivide: per component, input1 times, divided by or to the power of input2.

#include "UtilityNodes.h"

#include <cmath>

namespace mayastub {
namespace detail {

namespace {

class MultiplyDivide final : public NodeTypeRecord {
  public:
    void build(Builder& b) override {
        dependNodeAttributes(b);
        m_operation = b.add("operation", "op", Kind::kShort, Value(int16_t(1)));
        m_input1 = float3Attr(b, "input1", "i1", {0, 0, 0});
        m_input2 = float3Attr(b, "input2", "i2", {1, 1, 1});
        b.output(float3Attr(b, "output", "o", {0, 0, 0}));
    }

    bool compute(Evaluation& eval, const Node& node, const PlugKey&, Value& out) const override {
        const int operation = static_cast<int>(eval.number(node, m_operation, 1));
        const Double3 a = eval.triple(node, m_input1);
        const Double3 b = eval.triple(node, m_input2);
        Double3 r = a;
        for (int c = 0; c < 3; ++c) {
            if (operation == 1)
                r[c] = a[c] * b[c];
            else if (operation == 2)
                r[c] = b[c] != 0.0 ? a[c] / b[c] : 0.0;
            else if (operation == 3)
                r[c] = std::pow(a[c], b[c]);
            if (!std::isfinite(r[c]))
                r[c] = 0.0;
        }
        out = float3Value(r);
        return true;
    }

  private:
    uint32_t m_operation = 0, m_input1 = 0, m_input2 = 0;
};

}  // namespace

void addMultiplyDivideType(NodeTypeList& list) {
    list.add<MultiplyDivide>("multiplyDivide");
}

}  // namespace detail
}  // namespace mayastub
