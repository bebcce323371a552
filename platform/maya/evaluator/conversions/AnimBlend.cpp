// The additive animation layer nodes: a base (inputA) and a layer (inputB), each weighted, for
// numbers, scales and rotations.

#include "UtilityNodes.h"

namespace mayastub {
namespace detail {

namespace {

enum class Blend { kAdditive, kScale, kRotation };

class AnimBlend final : public NodeTypeRecord {
  public:
    explicit AnimBlend(Blend blend) : m_blend(blend) {}

    void build(Builder& b) override {
        dependNodeAttributes(b);
        if (m_blend == Blend::kRotation) {
            m_inputA = b.double3("inputA", "ia", kXYZLong, kXYZShort);
            m_inputB = b.double3("inputB", "ib", kXYZLong, kXYZShort);
            m_weightA = b.add("weightA", "wa", Kind::kDouble, Value(1.0));
            m_weightB = b.add("weightB", "wb", Kind::kDouble, Value(1.0));
            b.output(b.double3("output", "o", kXYZLong, kXYZShort));
            return;
        }
        const Value inputDefault(m_blend == Blend::kScale ? 1.0 : 0.0);
        m_inputA = b.add("inputA", "ia", Kind::kDouble, inputDefault);
        m_inputB = b.add("inputB", "ib", Kind::kDouble, inputDefault);
        m_weightA = b.add("weightA", "wa", Kind::kDouble, Value(1.0));
        m_weightB = b.add("weightB", "wb", Kind::kDouble, Value(1.0));
        b.output(b.add("output", "o", Kind::kDouble, inputDefault));
        if (m_blend == Blend::kScale)
            m_accumulationMode = b.add("accumulationMode", "am", Kind::kShort);
    }

    bool compute(Evaluation& eval, const Node& node, const PlugKey&, Value& out) const override {
        switch (m_blend) {
            case Blend::kAdditive:
                out = Value(eval.number(node, m_inputA) * eval.number(node, m_weightA, 1.0) +
                            eval.number(node, m_inputB) * eval.number(node, m_weightB, 1.0));
                return true;
            case Blend::kScale: {
                const double base =
                    lerp(1.0, eval.number(node, m_inputA, 1.0), eval.number(node, m_weightA, 1.0));
                const double layer =
                    eval.number(node, m_weightB, 1.0) * (eval.number(node, m_inputB, 1.0) - 1.0);
                out = Value(eval.number(node, m_accumulationMode) == 0.0 ? base * (1.0 + layer)
                                                                         : base + layer);
                return true;
            }
            case Blend::kRotation:
                break;
        }
        const Double3 a = eval.triple(node, m_inputA), b = eval.triple(node, m_inputB);
        const double wa = eval.number(node, m_weightA, 1.0), wb = eval.number(node, m_weightB, 1.0);
        out = Value(Double3{a[0] * wa + b[0] * wb, a[1] * wa + b[1] * wb, a[2] * wa + b[2] * wb});
        return true;
    }

  private:
    Blend m_blend;
    uint32_t m_inputA = 0, m_inputB = 0, m_weightA = 0, m_weightB = 0, m_accumulationMode = 0;
};

}  // namespace

void addAnimBlendTypes(NodeTypeList& list) {
    list.add<AnimBlend>("animBlendNodeAdditiveDL", Blend::kAdditive);
    list.add<AnimBlend>("animBlendNodeAdditiveDA", Blend::kAdditive);
    list.add<AnimBlend>("animBlendNodeAdditiveF", Blend::kAdditive);
    list.add<AnimBlend>("animBlendNodeAdditiveScale", Blend::kScale);
    list.add<AnimBlend>("animBlendNodeAdditiveRotation", Blend::kRotation);
}

}  // namespace detail
}  // namespace mayastub
