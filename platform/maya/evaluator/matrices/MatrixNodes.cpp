// The matrix nodes' math: products, sums, fourByFour, compose, pick, blend and aim.

#include <mayastub/MatrixNodes.h>

#include <cmath>

namespace mayastub {
namespace rig {

namespace {

MMatrix zeroMatrix() {
    MMatrix m;
    for (auto& row : m.matrix)
        for (double& v : row)
            v = 0.0;
    return m;
}

Vec3 lerp(const Vec3& a, const Vec3& b, double t) {
    return add(a, mul(sub(b, a), t));
}

// The direction an aim axis asks for, from the position of the matrix being aimed.
Vec3 aimDirection(const AimAxis& axis, const Vec3& position) {
    if (axis.mode == kAimAlign)
        return transformVector(axis.targetVector, axis.targetMatrix);
    return sub(transformPoint(axis.targetVector, axis.targetMatrix), position);
}

// Square to the unit vector n.
Vec3 across(const Vec3& v, const Vec3& n) {
    return sub(v, mul(n, dot(v, n)));
}

}  // namespace

MMatrix multMatrices(const std::vector<MMatrix>& in) {
    MMatrix m;
    for (const MMatrix& x : in)
        m = m * x;
    return m;
}

MMatrix addMatrices(const std::vector<MMatrix>& in) {
    MMatrix m = zeroMatrix();
    for (const MMatrix& x : in)
        m = m + x;
    return m;
}

MMatrix weightedAddMatrices(const std::vector<WeightedMatrix>& in) {
    MMatrix m = zeroMatrix();
    for (const WeightedMatrix& x : in)
        m = m + x.matrix * x.weight;
    return m;
}

MMatrix fourByFour(const double in[16]) {
    MMatrix m;
    for (int i = 0; i < 16; ++i)
        m.matrix[i / 4][i % 4] = in[i];
    return m;
}

MMatrix composeMatrix(const ComposeInput& in) {
    const MMatrix r = in.useEulerRotation ? eulerMatrix(in.rotate, in.rotateOrder)
                                          : quatMatrix(normalized(in.quat));
    return compose(in.translate, r, in.scale, in.shear);
}

MMatrix pickMatrix(const PickInput& in) {
    const Decomposed d = decompose(in.matrix);
    return compose(in.useTranslate ? d.translate : Vec3{0, 0, 0},
                   in.useRotate ? d.rotation : MMatrix(), in.useScale ? d.scale : Vec3{1, 1, 1},
                   in.useShear ? d.shear : Vec3{0, 0, 0});
}

MMatrix blendMatrix(const MMatrix& input, const std::vector<BlendTarget>& targets,
                    double envelope) {
    auto blend = [](const Decomposed& a, const Decomposed& b, double wt, double wr, double ws,
                    double wsh) {
        Decomposed out;
        out.translate = lerp(a.translate, b.translate, wt);
        out.scale = lerp(a.scale, b.scale, ws);
        out.shear = lerp(a.shear, b.shear, wsh);
        Quat qb = b.quat;
        if (dot(a.quat, qb) < 0)
            qb = {-qb.x, -qb.y, -qb.z, -qb.w};
        out.quat = slerp(a.quat, qb, wr);
        return out;
    };
    const Decomposed start = decompose(input);
    Decomposed result = start;
    bool any = false;
    for (const BlendTarget& t : targets) {
        if (!t.use)
            continue;
        any = true;
        result =
            blend(result, decompose(t.matrix), t.weight * t.translateWeight,
                  t.weight * t.rotateWeight, t.weight * t.scaleWeight, t.weight * t.shearWeight);
    }
    if (!any)
        return input;
    result = blend(start, result, envelope, envelope, envelope, envelope);
    return compose(result.translate, quatMatrix(result.quat), result.scale, result.shear);
}

MMatrix aimMatrix(const AimInput& in) {
    const Decomposed d = decompose(in.input);
    MMatrix rotation = d.rotation;
    if (in.primary.mode != kAimLockAxis) {
        const Vec3 axis = transformVector(in.primary.inputAxis, rotation);
        const Vec3 want = aimDirection(in.primary, d.translate);
        rotation = rotation * arcRotation(axis, want);
    }
    if (in.secondary.mode == kAimAim || in.secondary.mode == kAimAlign) {
        const Vec3 primary = normalized(transformVector(in.primary.inputAxis, rotation));
        const Vec3 have =
            normalized(across(transformVector(in.secondary.inputAxis, rotation), primary));
        const Vec3 want = normalized(across(aimDirection(in.secondary, d.translate), primary));
        // About the primary axis only, so that the primary aim holds (even half a turn).
        if (length(have) > 0 && length(want) > 0)
            rotation = rotation *
                       axisAngleRotation(
                           primary, std::atan2(dot(cross(have, want), primary), dot(have, want)));
    }
    return in.preSpace * compose(d.translate, rotation, d.scale, d.shear) * in.postSpace;
}

}  // namespace rig
}  // namespace mayastub
