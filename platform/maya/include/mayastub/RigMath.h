#pragma once

// Stateless transform math of the OpenMaya stand-in, shared by the DAG's matrices, the matrix
// nodes and the constraints: rotations by Euler angles in Maya's six rotate orders, quaternions,
// and matrix composition and decomposition in Maya's row-vector convention (p' = p x M).
// Angles are radians.

#include <mayastub/Export.h>
#include <maya/MMatrix.h>

#include <array>

namespace mayastub {
namespace rig {

using Vec3 = std::array<double, 3>;

// x, y, z, w; the identity is (0, 0, 0, 1).
struct Quat {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;
};

// Maya's rotateOrder values: the first axis named acts first on a point.
enum RotateOrder { kXYZ = 0, kYZX = 1, kZXY = 2, kXZY = 3, kYXZ = 4, kZYX = 5 };

// sin and cos that give the same bits on every platform the stand-in builds for.
MAYA_STUB_EXPORT void sinCos(double angle, double& s, double& c);

MAYA_STUB_EXPORT MMatrix translationMatrix(const Vec3& t);
MAYA_STUB_EXPORT MMatrix scaleMatrix(const Vec3& s);
// Shear (xy, xz, yz) as the transform node applies it.
MAYA_STUB_EXPORT MMatrix shearMatrix(const Vec3& sh);
// Rotation about one axis (0 x, 1 y, 2 z).
MAYA_STUB_EXPORT MMatrix axisRotation(int axis, double angle);
// R_a x R_b x R_c for rotate order "abc"; an order outside 0..5 is taken as xyz.
MAYA_STUB_EXPORT MMatrix eulerMatrix(const Vec3& r, int order);
// The angles eulerMatrix() turns back into the rotation part of m (which must be orthonormal):
// the middle angle within [-pi/2, pi/2], the others within [-pi, pi].
MAYA_STUB_EXPORT Vec3 matrixEuler(const MMatrix& m, int order);

MAYA_STUB_EXPORT Quat normalized(const Quat& q);
MAYA_STUB_EXPORT double dot(const Quat& a, const Quat& b);
// The product of the axis quaternions in the order's sequence (so its sign follows the angles).
MAYA_STUB_EXPORT Quat eulerQuat(const Vec3& r, int order);
MAYA_STUB_EXPORT Vec3 quatEuler(const Quat& q, int order);
MAYA_STUB_EXPORT MMatrix quatMatrix(const Quat& q);
MAYA_STUB_EXPORT Quat matrixQuat(const MMatrix& m);  // w >= 0
// Along the arc from a to b as given: b is not flipped into a's hemisphere.
MAYA_STUB_EXPORT Quat slerp(const Quat& a, const Quat& b, double t);

// A matrix as Maya's decomposeMatrix splits it: m = [S] x [Sh] x [R] x [T].
struct Decomposed {
    Vec3 translate = {0, 0, 0};
    Vec3 rotate = {0, 0, 0};  // in the order asked for
    Vec3 scale = {1, 1, 1};
    Vec3 shear = {0, 0, 0};
    Quat quat;
    MMatrix rotation;  // orthonormal, no translation
};
// A mirrored matrix takes the mirror on its x scale. A singular one keeps what can be told
// (translation; a zero scale) and an identity rotation.
MAYA_STUB_EXPORT Decomposed decompose(const MMatrix& m, int order = kXYZ);
MAYA_STUB_EXPORT MMatrix compose(const Vec3& translate, const MMatrix& rotation, const Vec3& scale,
                                 const Vec3& shear = {0, 0, 0});
// The rotation part of a matrix, scale and shear taken out.
MAYA_STUB_EXPORT MMatrix rotationOf(const MMatrix& m);

MAYA_STUB_EXPORT Vec3 transformPoint(const Vec3& p, const MMatrix& m);
MAYA_STUB_EXPORT Vec3 transformVector(const Vec3& v, const MMatrix& m);
inline Vec3 add(const Vec3& a, const Vec3& b) {
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
inline Vec3 sub(const Vec3& a, const Vec3& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
inline Vec3 mul(const Vec3& a, double k) {
    return {a[0] * k, a[1] * k, a[2] * k};
}
inline double dot(const Vec3& a, const Vec3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
inline Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
MAYA_STUB_EXPORT double length(const Vec3& v);
// The zero vector stays zero.
MAYA_STUB_EXPORT Vec3 normalized(const Vec3& v);
// The rotation by the smallest angle that turns direction from onto direction to.
MAYA_STUB_EXPORT MMatrix arcRotation(const Vec3& from, const Vec3& to);
// The rotation by angle about an axis (normalised here; a zero axis gives the identity).
MAYA_STUB_EXPORT MMatrix axisAngleRotation(const Vec3& axis, double angle);
// A rotation whose rows are an orthonormal frame (rows x, y, z).
MAYA_STUB_EXPORT MMatrix frameMatrix(const Vec3& x, const Vec3& y, const Vec3& z);

}  // namespace rig
}  // namespace mayastub
