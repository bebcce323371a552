// pairBlend: two translations and two rotations mixed by a weight (1: all of the second);
// rotations linearly or, with rotInterpolation, as quaternions.

#include "UtilityNodes.h"

#include <mayastub/RigMath.h>

namespace mayastub {
namespace detail {

namespace {

class PairBlend final : public NodeTypeRecord {
  public:
    void build(Builder& b) override {
        dependNodeAttributes(b);
        m_weight = b.add("weight", "w", Kind::kDouble, Value(1.0));
        m_rotInterpolation = b.add("rotInterpolation", "ri", Kind::kShort);
        m_rotateOrder = b.add("rotateOrder", "ro", Kind::kShort);
        m_inTranslate1 = b.tuple(
            "inTranslate1", "it1", Kind::kDouble3, Kind::kDouble,
            {{"inTranslateX1", "itx1"}, {"inTranslateY1", "ity1"}, {"inTranslateZ1", "itz1"}});
        m_inRotate1 =
            b.tuple("inRotate1", "ir1", Kind::kDouble3, Kind::kDouble,
                    {{"inRotateX1", "irx1"}, {"inRotateY1", "iry1"}, {"inRotateZ1", "irz1"}});
        m_inTranslate2 = b.tuple(
            "inTranslate2", "it2", Kind::kDouble3, Kind::kDouble,
            {{"inTranslateX2", "itx2"}, {"inTranslateY2", "ity2"}, {"inTranslateZ2", "itz2"}});
        m_inRotate2 =
            b.tuple("inRotate2", "ir2", Kind::kDouble3, Kind::kDouble,
                    {{"inRotateX2", "irx2"}, {"inRotateY2", "iry2"}, {"inRotateZ2", "irz2"}});
        m_outTranslate = b.output(b.double3("outTranslate", "ot", kXYZLong, kXYZShort));
        b.output(b.double3("outRotate", "or", kXYZLong, kXYZShort));
    }

    bool compute(Evaluation& eval, const Node& node, const PlugKey& plug,
                 Value& out) const override {
        const double w = eval.number(node, m_weight, 1.0);
        if (plug.attr == m_outTranslate) {
            const Double3 a = eval.triple(node, m_inTranslate1),
                          b = eval.triple(node, m_inTranslate2);
            out = Value(Double3{lerp(a[0], b[0], w), lerp(a[1], b[1], w), lerp(a[2], b[2], w)});
            return true;
        }
        const Double3 a = eval.triple(node, m_inRotate1), b = eval.triple(node, m_inRotate2);
        if (eval.number(node, m_rotInterpolation) == 0.0) {
            out = Value(Double3{lerp(a[0], b[0], w), lerp(a[1], b[1], w), lerp(a[2], b[2], w)});
            return true;
        }
        const int order = static_cast<int>(eval.number(node, m_rotateOrder));
        const rig::Quat q = rig::slerp(rig::eulerQuat(a, order), rig::eulerQuat(b, order), w);
        out = Value(rig::quatEuler(q, order));
        return true;
    }

  private:
    uint32_t m_weight = 0, m_rotInterpolation = 0, m_rotateOrder = 0;
    uint32_t m_inTranslate1 = 0, m_inRotate1 = 0, m_inTranslate2 = 0, m_inRotate2 = 0;
    uint32_t m_outTranslate = 0;
};

}  // namespace

void addPairBlendType(NodeTypeList& list) {
    list.add<PairBlend>("pairBlend");
}

}  // namespace detail
}  // namespace mayastub
