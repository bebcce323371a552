// Matrix nodes that build, take apart, pick from, blend and aim transformation matrices.

#include "MatrixFamily.h"

#include <vector>

namespace mayastub {
namespace detail {

using namespace rig;

namespace {

const Double3 kOne = {1, 1, 1};

// What pickMatrix, blendMatrix and aimMatrix start from.
uint32_t matrixInOut(Builder& b) {
    dependNodeAttributes(b);
    const uint32_t input = b.add("inputMatrix", "imat", Kind::kMatrix);
    b.output(b.add("outputMatrix", "omat", Kind::kMatrix));
    b.dynamicOutput("tmat");
    return input;
}

class ComposeMatrix final : public NodeTypeRecord {
  public:
    void build(Builder& b) override {
        dependNodeAttributes(b);
        m_translate = b.vec3("inputTranslate", "it");
        m_rotate = b.vec3("inputRotate", "ir");
        m_scale = b.vec3("inputScale", "is", kNoAttr, kOne);
        m_shear = b.vec3("inputShear", "ish");
        m_quat = b.quat("inputQuat", "iq");
        m_rotateOrder = b.add("inputRotateOrder", "iro", Kind::kShort);
        m_useEuler = b.add("useEulerRotation", "uer", Kind::kBool, Value(true));
        b.output(b.add("outputMatrix", "omat", Kind::kMatrix));
        b.dynamicOutput("tmat");
    }

    bool compute(Evaluation& eval, const Node& node, const PlugKey&, Value& out) const override {
        ComposeInput in;
        in.translate = vecOf(eval, node, m_translate, {0, 0, 0});
        in.rotate = vecOf(eval, node, m_rotate, {0, 0, 0});
        in.scale = vecOf(eval, node, m_scale, {1, 1, 1});
        in.shear = vecOf(eval, node, m_shear, {0, 0, 0});
        in.quat = quatOf(eval, node, m_quat);
        in.rotateOrder = static_cast<int>(eval.number(node, m_rotateOrder));
        in.useEulerRotation = eval.number(node, m_useEuler, 1.0) != 0.0;
        out = Value(composeMatrix(in));
        return true;
    }

  private:
    uint32_t m_translate = 0, m_rotate = 0, m_scale = 0, m_shear = 0, m_quat = 0;
    uint32_t m_rotateOrder = 0, m_useEuler = 0;
};

class DecomposeMatrix final : public NodeTypeRecord {
  public:
    void build(Builder& b) override {
        dependNodeAttributes(b);
        m_input = b.add("inputMatrix", "imat", Kind::kMatrix);
        m_rotateOrder = b.add("inputRotateOrder", "ro", Kind::kShort);
        m_translate = b.output(b.vec3("outputTranslate", "ot"));
        m_rotate = b.output(b.vec3("outputRotate", "or"));
        m_scale = b.output(b.vec3("outputScale", "os", kNoAttr, kOne));
        b.output(b.vec3("outputShear", "osh"));
        m_quat = b.quat("outputQuat", "oq");
        quatOutput(b, m_quat);
    }

    bool compute(Evaluation& eval, const Node& node, const PlugKey& plug,
                 Value& out) const override {
        const Decomposed d = decompose(eval.matrix(node, m_input),
                                       static_cast<int>(eval.number(node, m_rotateOrder)));
        if (plug.attr > m_quat)
            out = quatComponent(d.quat, m_quat, plug);
        else if (plug.attr == m_translate)
            out = Value(d.translate);
        else if (plug.attr == m_rotate)
            out = Value(d.rotate);
        else if (plug.attr == m_scale)
            out = Value(d.scale);
        else
            out = Value(d.shear);
        return true;
    }

  private:
    uint32_t m_input = 0, m_rotateOrder = 0;
    uint32_t m_translate = 0, m_rotate = 0, m_scale = 0, m_quat = 0;
};

class PickMatrix final : public NodeTypeRecord {
  public:
    void build(Builder& b) override {
        m_input = matrixInOut(b);
        m_useScale = b.add("useScale", "sca", Kind::kBool, Value(true));
        m_useShear = b.add("useShear", "she", Kind::kBool, Value(true));
        m_useRotate = b.add("useRotate", "rot", Kind::kBool, Value(true));
        m_useTranslate = b.add("useTranslate", "tra", Kind::kBool, Value(true));
    }

    bool compute(Evaluation& eval, const Node& node, const PlugKey&, Value& out) const override {
        PickInput in;
        in.matrix = eval.matrix(node, m_input);
        in.useScale = eval.number(node, m_useScale, 1.0) != 0.0;
        in.useShear = eval.number(node, m_useShear, 1.0) != 0.0;
        in.useRotate = eval.number(node, m_useRotate, 1.0) != 0.0;
        in.useTranslate = eval.number(node, m_useTranslate, 1.0) != 0.0;
        out = Value(pickMatrix(in));
        return true;
    }

  private:
    uint32_t m_input = 0, m_useScale = 0, m_useShear = 0, m_useRotate = 0, m_useTranslate = 0;
};

class BlendMatrix final : public NodeTypeRecord {
  public:
    void build(Builder& b) override {
        m_input = matrixInOut(b);
        m_envelope = b.add("envelope", "env", Kind::kDouble, Value(1.0));
        m_target = b.multi("target", "tgt", Kind::kCompound);
        const int32_t tgt = static_cast<int32_t>(m_target);
        m_matrix = b.add("targetMatrix", "tmat", Kind::kMatrix, Value(), tgt);
        m_use = b.add("useMatrix", "umat", Kind::kBool, Value(true), tgt);
        m_weight = b.add("weight", "wgt", Kind::kDouble, Value(1.0), tgt);
        m_scaleWeight = b.add("scaleWeight", "sca", Kind::kDouble, Value(1.0), tgt);
        m_translateWeight = b.add("translateWeight", "tra", Kind::kDouble, Value(1.0), tgt);
        m_rotateWeight = b.add("rotateWeight", "rot", Kind::kDouble, Value(1.0), tgt);
        m_shearWeight = b.add("shearWeight", "she", Kind::kDouble, Value(1.0), tgt);
    }

    bool compute(Evaluation& eval, const Node& node, const PlugKey&, Value& out) const override {
        std::vector<BlendTarget> targets;
        for (int32_t i : eval.elements(node, m_target)) {
            BlendTarget t;
            t.matrix = eval.matrix(node, plugOf(m_matrix, i));
            t.use = eval.number(node, plugOf(m_use, i), 1.0) != 0.0;
            t.weight = eval.number(node, plugOf(m_weight, i), 1.0);
            t.scaleWeight = eval.number(node, plugOf(m_scaleWeight, i), 1.0);
            t.translateWeight = eval.number(node, plugOf(m_translateWeight, i), 1.0);
            t.rotateWeight = eval.number(node, plugOf(m_rotateWeight, i), 1.0);
            t.shearWeight = eval.number(node, plugOf(m_shearWeight, i), 1.0);
            targets.push_back(t);
        }
        out = Value(
            blendMatrix(eval.matrix(node, m_input), targets, eval.number(node, m_envelope, 1.0)));
        return true;
    }

  private:
    uint32_t m_input = 0, m_envelope = 0, m_target = 0, m_matrix = 0, m_use = 0, m_weight = 0;
    uint32_t m_scaleWeight = 0, m_translateWeight = 0, m_rotateWeight = 0, m_shearWeight = 0;
};

class AimMatrix final : public NodeTypeRecord {
  public:
    void build(Builder& b) override {
        m_input = matrixInOut(b);
        m_envelope = b.add("envelope", "env", Kind::kDouble, Value(1.0));
        m_primaryAxis = b.vec3("primaryInputAxis", "pmi", kNoAttr, {1, 0, 0});
        m_primaryMode = b.add("primaryMode", "pm", Kind::kShort, Value(int16_t(1)));
        m_primaryVector = b.vec3("primaryTargetVector", "pmiv");
        m_primaryMatrix = b.add("primaryTargetMatrix", "pmat", Kind::kMatrix);
        m_secondaryAxis = b.vec3("secondaryInputAxis", "smi", kNoAttr, {0, 1, 0});
        m_secondaryMode = b.add("secondaryMode", "sm", Kind::kShort);
        m_secondaryVector = b.vec3("secondaryTargetVector", "smiv");
        m_secondaryMatrix = b.add("secondaryTargetMatrix", "smat", Kind::kMatrix);
        m_preSpace = b.add("preSpaceMatrix", "prsm", Kind::kMatrix);
        m_postSpace = b.add("postSpaceMatrix", "psm", Kind::kMatrix);
    }

    bool compute(Evaluation& eval, const Node& node, const PlugKey&, Value& out) const override {
        AimInput in;
        in.input = eval.matrix(node, m_input);
        in.primary.inputAxis = vecOf(eval, node, m_primaryAxis, {1, 0, 0});
        in.primary.mode = static_cast<int>(eval.number(node, m_primaryMode, kAimAim));
        in.primary.targetVector = vecOf(eval, node, m_primaryVector, {0, 0, 0});
        in.primary.targetMatrix = eval.matrix(node, m_primaryMatrix);
        in.secondary.inputAxis = vecOf(eval, node, m_secondaryAxis, {0, 1, 0});
        in.secondary.mode = static_cast<int>(eval.number(node, m_secondaryMode, 0));
        in.secondary.targetVector = vecOf(eval, node, m_secondaryVector, {0, 0, 0});
        in.secondary.targetMatrix = eval.matrix(node, m_secondaryMatrix);
        in.preSpace = eval.matrix(node, m_preSpace);
        in.postSpace = eval.matrix(node, m_postSpace);
        const MMatrix aimed = aimMatrix(in);
        // The envelope blends from the input to the aimed matrix.
        BlendTarget full;
        full.matrix = aimed;
        out = Value(blendMatrix(in.input, {full}, eval.number(node, m_envelope, 1.0)));
        return true;
    }

  private:
    uint32_t m_input = 0, m_envelope = 0;
    uint32_t m_primaryAxis = 0, m_primaryMode = 0, m_primaryVector = 0, m_primaryMatrix = 0;
    uint32_t m_secondaryAxis = 0, m_secondaryMode = 0, m_secondaryVector = 0;
    uint32_t m_secondaryMatrix = 0, m_preSpace = 0, m_postSpace = 0;
};

}  // namespace

void addMatrixTransformTypes(NodeTypeList& list) {
    list.add<ComposeMatrix>("composeMatrix");
    list.add<DecomposeMatrix>("decomposeMatrix");
    list.add<PickMatrix>("pickMatrix");
    list.add<BlendMatrix>("blendMatrix");
    list.add<AimMatrix>("aimMatrix");
}

}  // namespace detail
}  // namespace mayastub
