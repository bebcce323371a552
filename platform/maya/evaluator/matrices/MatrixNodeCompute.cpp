// Compute functions of the matrix nodes: they gather inputs from plugs and leave the math to
// mayastub/MatrixNodes.h.

#include "ComputeFunctions.h"

#include <mayastub/MatrixNodes.h>

#include <string>

namespace mayastub {
namespace detail {

using namespace rig;

namespace {

MMatrix matrixAt(const Evaluation& eval, const Node& node, const std::string& path) {
    return eval.input(node, path.c_str()).asMatrix();
}

Vec3 vecAt(const Evaluation& eval, const Node& node, const char* path, const Vec3& fallback) {
    const Value v = eval.input(node, path);
    return v.componentCount() == 3 ? v.asDouble3() : fallback;
}

std::string element(const char* array, int32_t index, const char* child = nullptr) {
    std::string path = std::string(array) + '[' + std::to_string(index) + ']';
    if (child)
        path += std::string(".") + child;
    return path;
}

// Whether the plug asked for is the node's matrix output. Some matrix nodes are written with
// their output under the short name "tmat"; a scene that does so made it a dynamic attribute.
// blendMatrix's target[i].tmat is an input: only a top-level "tmat" is taken for the output.
bool isMatrixOutput(const Node& node, const PlugKey& plug, const char* name) {
    return Evaluation::is(node, plug, name) ||
           (Evaluation::is(node, plug, "tmat") && node.attr(plug.attr).parent == kNoAttr);
}

// A quaternion compound (x, y, z, w) by its children's short names.
Quat quatAt(const Evaluation& eval, const Node& node, const std::string& name) {
    return {eval.number(node, (name + "x").c_str()), eval.number(node, (name + "y").c_str()),
            eval.number(node, (name + "z").c_str()), eval.number(node, (name + "w").c_str(), 1.0)};
}

// One component of a quaternion output: the plug's last letter says which.
bool quatComponent(const Node& node, const PlugKey& plug, const char* name, const Quat& q,
                   Value& out) {
    const std::string base(name);
    const double parts[4] = {q.x, q.y, q.z, q.w};
    const char* const suffix = "xyzw";
    for (int i = 0; i < 4; ++i)
        if (Evaluation::is(node, plug, (base + suffix[i]).c_str())) {
            out = Value(parts[i]);
            return true;
        }
    return false;
}

}  // namespace

bool computeMultMatrix(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out) {
    if (!Evaluation::is(node, plug, "matrixSum"))
        return false;
    std::vector<MMatrix> in;
    for (int32_t i : eval.elements(node, "matrixIn"))
        in.push_back(matrixAt(eval, node, element("matrixIn", i)));
    out = Value(multMatrices(in));
    return true;
}

bool computeAddMatrix(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out) {
    if (!Evaluation::is(node, plug, "matrixSum"))
        return false;
    std::vector<MMatrix> in;
    for (int32_t i : eval.elements(node, "matrixIn"))
        in.push_back(matrixAt(eval, node, element("matrixIn", i)));
    out = Value(addMatrices(in));
    return true;
}

bool computeWtAddMatrix(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out) {
    if (!Evaluation::is(node, plug, "matrixSum"))
        return false;
    std::vector<WeightedMatrix> in;
    for (int32_t i : eval.elements(node, "wtMatrix"))
        in.push_back({matrixAt(eval, node, element("wtMatrix", i, "matrixIn")),
                      eval.number(node, element("wtMatrix", i, "weightIn").c_str())});
    out = Value(weightedAddMatrices(in));
    return true;
}

bool computeInverseMatrix(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out) {
    if (!isMatrixOutput(node, plug, "outputMatrix"))
        return false;
    out = Value(matrixAt(eval, node, "inputMatrix").inverse());
    return true;
}

bool computeTransposeMatrix(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out) {
    if (!isMatrixOutput(node, plug, "outputMatrix"))
        return false;
    out = Value(matrixAt(eval, node, "inputMatrix").transpose());
    return true;
}

bool computeHoldMatrix(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out) {
    if (!Evaluation::is(node, plug, "outMatrix"))
        return false;
    out = Value(matrixAt(eval, node, "inMatrix"));
    return true;
}

bool computeFourByFourMatrix(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out) {
    if (!Evaluation::is(node, plug, "output"))
        return false;
    double in[16];
    for (int i = 0; i < 16; ++i) {
        const std::string name = "in" + std::to_string(i / 4) + std::to_string(i % 4);
        in[i] = eval.number(node, name.c_str(), i / 4 == i % 4 ? 1.0 : 0.0);
    }
    out = Value(fourByFour(in));
    return true;
}

bool computeComposeMatrix(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out) {
    if (!isMatrixOutput(node, plug, "outputMatrix"))
        return false;
    ComposeInput in;
    in.translate = vecAt(eval, node, "inputTranslate", {0, 0, 0});
    in.rotate = vecAt(eval, node, "inputRotate", {0, 0, 0});
    in.scale = vecAt(eval, node, "inputScale", {1, 1, 1});
    in.shear = vecAt(eval, node, "inputShear", {0, 0, 0});
    in.quat = quatAt(eval, node, "iq");
    in.rotateOrder = static_cast<int>(eval.number(node, "inputRotateOrder"));
    in.useEulerRotation = eval.number(node, "useEulerRotation", 1.0) != 0.0;
    out = Value(composeMatrix(in));
    return true;
}

bool computeDecomposeMatrix(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out) {
    Quat unused;
    const bool quat = quatComponent(node, plug, "oq", unused, out);
    if (!quat && !Evaluation::is(node, plug, "outputTranslate") &&
        !Evaluation::is(node, plug, "outputRotate") && !Evaluation::is(node, plug, "outputScale") &&
        !Evaluation::is(node, plug, "outputShear"))
        return false;
    const Decomposed d = decompose(matrixAt(eval, node, "inputMatrix"),
                                   static_cast<int>(eval.number(node, "inputRotateOrder")));
    if (quat)
        return quatComponent(node, plug, "oq", d.quat, out);
    if (Evaluation::is(node, plug, "outputTranslate"))
        out = Value(d.translate);
    else if (Evaluation::is(node, plug, "outputRotate"))
        out = Value(d.rotate);
    else if (Evaluation::is(node, plug, "outputScale"))
        out = Value(d.scale);
    else
        out = Value(d.shear);
    return true;
}

bool computePickMatrix(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out) {
    if (!isMatrixOutput(node, plug, "outputMatrix"))
        return false;
    PickInput in;
    in.matrix = matrixAt(eval, node, "inputMatrix");
    in.useScale = eval.number(node, "useScale", 1.0) != 0.0;
    in.useShear = eval.number(node, "useShear", 1.0) != 0.0;
    in.useRotate = eval.number(node, "useRotate", 1.0) != 0.0;
    in.useTranslate = eval.number(node, "useTranslate", 1.0) != 0.0;
    out = Value(pickMatrix(in));
    return true;
}

bool computeBlendMatrix(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out) {
    if (!isMatrixOutput(node, plug, "outputMatrix"))
        return false;
    std::vector<BlendTarget> targets;
    for (int32_t i : eval.elements(node, "target")) {
        BlendTarget t;
        t.matrix = matrixAt(eval, node, element("target", i, "targetMatrix"));
        t.use = eval.number(node, element("target", i, "useMatrix").c_str(), 1.0) != 0.0;
        t.weight = eval.number(node, element("target", i, "weight").c_str(), 1.0);
        t.scaleWeight = eval.number(node, element("target", i, "scaleWeight").c_str(), 1.0);
        t.translateWeight = eval.number(node, element("target", i, "translateWeight").c_str(), 1.0);
        t.rotateWeight = eval.number(node, element("target", i, "rotateWeight").c_str(), 1.0);
        t.shearWeight = eval.number(node, element("target", i, "shearWeight").c_str(), 1.0);
        targets.push_back(t);
    }
    out = Value(blendMatrix(matrixAt(eval, node, "inputMatrix"), targets,
                            eval.number(node, "envelope", 1.0)));
    return true;
}

bool computeAimMatrix(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out) {
    if (!isMatrixOutput(node, plug, "outputMatrix"))
        return false;
    AimInput in;
    in.input = matrixAt(eval, node, "inputMatrix");
    in.primary.inputAxis = vecAt(eval, node, "primaryInputAxis", {1, 0, 0});
    in.primary.mode = static_cast<int>(eval.number(node, "primaryMode", kAimAim));
    in.primary.targetVector = vecAt(eval, node, "primaryTargetVector", {0, 0, 0});
    in.primary.targetMatrix = matrixAt(eval, node, "primaryTargetMatrix");
    in.secondary.inputAxis = vecAt(eval, node, "secondaryInputAxis", {0, 1, 0});
    in.secondary.mode = static_cast<int>(eval.number(node, "secondaryMode", 0));
    in.secondary.targetVector = vecAt(eval, node, "secondaryTargetVector", {0, 0, 0});
    in.secondary.targetMatrix = matrixAt(eval, node, "secondaryTargetMatrix");
    in.preSpace = matrixAt(eval, node, "preSpaceMatrix");
    in.postSpace = matrixAt(eval, node, "postSpaceMatrix");
    const MMatrix aimed = aimMatrix(in);
    // The envelope blends from the input to the aimed matrix.
    BlendTarget full;
    full.matrix = aimed;
    out = Value(blendMatrix(in.input, {full}, eval.number(node, "envelope", 1.0)));
    return true;
}

bool computeEulerToQuat(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out) {
    if (!quatComponent(node, plug, "oq", Quat(), out))
        return false;
    const Quat q = eulerQuat(vecAt(eval, node, "inputRotate", {0, 0, 0}),
                             static_cast<int>(eval.number(node, "inputRotateOrder")));
    return quatComponent(node, plug, "oq", q, out);
}

bool computeQuatToEuler(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out) {
    if (!Evaluation::is(node, plug, "outputRotate"))
        return false;
    out = Value(quatEuler(quatAt(eval, node, "iq"),
                          static_cast<int>(eval.number(node, "inputRotateOrder"))));
    return true;
}

}  // namespace detail
}  // namespace mayastub
