// eulerToQuat and quatToEuler: a rotation between Euler angles (in a rotate order) and a
// quaternion.

#include "MatrixFamily.h"

namespace mayastub {
namespace detail {

using namespace rig;

namespace {

class EulerToQuat final : public NodeTypeRecord {
  public:
    void build(Builder& b) override {
        dependNodeAttributes(b);
        m_rotate = b.vec3("inputRotate", "irt");
        m_rotateOrder = b.add("inputRotateOrder", "iro", Kind::kShort);
        m_quat = b.quat("outputQuat", "oq");
        quatOutput(b, m_quat);
    }

    bool compute(Evaluation& eval, const Node& node, const PlugKey& plug,
                 Value& out) const override {
        const Quat q = eulerQuat(vecOf(eval, node, m_rotate, {0, 0, 0}),
                                 static_cast<int>(eval.number(node, m_rotateOrder)));
        out = quatComponent(q, m_quat, plug);
        return true;
    }

  private:
    uint32_t m_rotate = 0, m_rotateOrder = 0, m_quat = 0;
};

class QuatToEuler final : public NodeTypeRecord {
  public:
    void build(Builder& b) override {
        dependNodeAttributes(b);
        m_quat = b.quat("inputQuat", "iq");
        m_rotateOrder = b.add("inputRotateOrder", "iro", Kind::kShort);
        b.output(b.vec3("outputRotate", "ort"));
    }

    bool compute(Evaluation& eval, const Node& node, const PlugKey&, Value& out) const override {
        out = Value(quatEuler(quatOf(eval, node, m_quat),
                              static_cast<int>(eval.number(node, m_rotateOrder))));
        return true;
    }

  private:
    uint32_t m_quat = 0, m_rotateOrder = 0;
};

}  // namespace

void addQuatTypes(NodeTypeList& list) {
    list.add<EulerToQuat>("eulerToQuat");
    list.add<QuatToEuler>("quatToEuler");
}

}  // namespace detail
}  // namespace mayastub
