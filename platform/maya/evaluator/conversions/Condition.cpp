// condition: colorIfTrue or colorIfFalse, by comparing two terms.

#include "UtilityNodes.h"

namespace mayastub {
namespace detail {

namespace {

class Condition final : public NodeTypeRecord {
  public:
    void build(Builder& b) override {
        dependNodeAttributes(b);
        m_operation = b.add("operation", "op", Kind::kShort);
        m_firstTerm = b.add("firstTerm", "ft", Kind::kFloat);
        m_secondTerm = b.add("secondTerm", "st", Kind::kFloat);
        m_colorIfTrue =
            b.tuple("colorIfTrue", "ct", Kind::kFloat3, Kind::kFloat,
                    {{"colorIfTrueR", "ctr"}, {"colorIfTrueG", "ctg"}, {"colorIfTrueB", "ctb"}});
        m_colorIfFalse =
            b.tuple("colorIfFalse", "cf", Kind::kFloat3, Kind::kFloat,
                    {{"colorIfFalseR", "cfr"}, {"colorIfFalseG", "cfg"}, {"colorIfFalseB", "cfb"}},
                    Value(Float3{1, 1, 1}));
        b.output(b.rgb("outColor", "oc"));
    }

    bool compute(Evaluation& eval, const Node& node, const PlugKey&, Value& out) const override {
        const double a = eval.number(node, m_firstTerm), b = eval.number(node, m_secondTerm);
        bool holds = false;
        switch (static_cast<int>(eval.number(node, m_operation))) {
            case 0:
                holds = a == b;
                break;
            case 1:
                holds = a != b;
                break;
            case 2:
                holds = a > b;
                break;
            case 3:
                holds = a >= b;
                break;
            case 4:
                holds = a < b;
                break;
            case 5:
                holds = a <= b;
                break;
            default:
                break;
        }
        out = float3Value(eval.triple(node, holds ? m_colorIfTrue : m_colorIfFalse));
        return true;
    }

  private:
    uint32_t m_operation = 0, m_firstTerm = 0, m_secondTerm = 0;
    uint32_t m_colorIfTrue = 0, m_colorIfFalse = 0;
};

}  // namespace

void addConditionType(NodeTypeList& list) {
    list.add<Condition>("condition");
}

}  // namespace detail
}  // namespace mayastub
