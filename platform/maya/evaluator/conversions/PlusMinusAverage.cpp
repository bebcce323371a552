// plusMinusAverage: the sum, difference or average of its 1D, 2D or 3D inputs, each output from
// the inputs of its size.

#include "UtilityNodes.h"

namespace mayastub {
namespace detail {

namespace {

class PlusMinusAverage final : public NodeTypeRecord {
  public:
    void build(Builder& b) override {
        dependNodeAttributes(b);
        m_operation = b.add("operation", "op", Kind::kShort, Value(int16_t(1)));
        m_input[0] = b.multi("input1D", "i1", Kind::kDouble);
        m_input[1] = b.add("input2D", "i2", Kind::kDouble2, Value(), kNoAttr, true);
        const int32_t i2 = static_cast<int32_t>(m_input[1]);
        b.add("input2Dx", "i2x", Kind::kDouble, Value(), i2);
        b.add("input2Dy", "i2y", Kind::kDouble, Value(), i2);
        m_input[2] = b.add("input3D", "i3", Kind::kDouble3, Value(), kNoAttr, true);
        const int32_t i3 = static_cast<int32_t>(m_input[2]);
        b.add("input3Dx", "i3x", Kind::kDouble, Value(), i3);
        b.add("input3Dy", "i3y", Kind::kDouble, Value(), i3);
        b.add("input3Dz", "i3z", Kind::kDouble, Value(), i3);
        m_output[0] = b.output(b.add("output1D", "o1", Kind::kDouble));
        m_output[1] = b.output(b.tuple("output2D", "o2", Kind::kDouble2, Kind::kDouble,
                                       {{"output2Dx", "o2x"}, {"output2Dy", "o2y"}}));
        m_output[2] =
            b.output(b.tuple("output3D", "o3", Kind::kDouble3, Kind::kDouble,
                             {{"output3Dx", "o3x"}, {"output3Dy", "o3y"}, {"output3Dz", "o3z"}}));
    }

    bool compute(Evaluation& eval, const Node& node, const PlugKey& plug,
                 Value& out) const override {
        unsigned int size = 1;
        while (size < 3 && m_output[size - 1] != plug.attr)
            ++size;
        const uint32_t array = m_input[size - 1];
        const int operation = static_cast<int>(eval.number(node, m_operation, 1));
        double sum[3] = {0, 0, 0};
        const std::vector<int32_t> indices = eval.elements(node, array);
        for (size_t k = 0; k < indices.size(); ++k) {
            const Value v = eval.input(node, plugOf(array, indices[k]));
            for (unsigned int c = 0; c < size; ++c) {
                const double x = v.component(c);
                if (k == 0 || operation == 1 || operation == 3)
                    sum[c] += x;
                else if (operation == 2)
                    sum[c] -= x;
            }
        }
        if (operation == 3 && !indices.empty())
            for (double& x : sum)
                x /= double(indices.size());
        if (size == 1)
            out = Value(sum[0]);
        else if (size == 2)
            out = Value(Double2{sum[0], sum[1]});
        else
            out = Value(Double3{sum[0], sum[1], sum[2]});
        return true;
    }

  private:
    uint32_t m_operation = 0;
    uint32_t m_input[3] = {};
    uint32_t m_output[3] = {};
};

}  // namespace

void addPlusMinusAverageType(NodeTypeList& list) {
    list.add<PlusMinusAverage>("plusMinusAverage");
}

}  // namespace detail
}  // namespace mayastub
