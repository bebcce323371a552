#pragma once

// What Maya's matrix nodes compute, as plain functions of their inputs (no scene involved), so
// the evaluator's compute functions only gather inputs and store outputs.

#include <mayastub/Export.h>
#include <mayastub/RigMath.h>
#include <maya/MMatrix.h>

#include <vector>

namespace mayastub {
namespace rig {

// multMatrix: matrixIn[0] x matrixIn[1] x ..., in index order (identity when empty).
MAYA_STUB_EXPORT MMatrix multMatrices(const std::vector<MMatrix>& in);
// addMatrix: the element-wise sum (zero when empty).
MAYA_STUB_EXPORT MMatrix addMatrices(const std::vector<MMatrix>& in);

struct WeightedMatrix {
    MMatrix matrix;
    double weight = 0.0;
};
// wtAddMatrix: the sum of weight x matrix (zero when empty).
MAYA_STUB_EXPORT MMatrix weightedAddMatrices(const std::vector<WeightedMatrix>& in);

// fourByFourMatrix: in00 .. in33, row by row.
MAYA_STUB_EXPORT MMatrix fourByFour(const double in[16]);

// composeMatrix: [S] x [Sh] x [R] x [T], R from the Euler angles or the quaternion.
struct ComposeInput {
    Vec3 translate = {0, 0, 0};
    Vec3 rotate = {0, 0, 0};
    Vec3 scale = {1, 1, 1};
    Vec3 shear = {0, 0, 0};
    Quat quat;
    int rotateOrder = kXYZ;
    bool useEulerRotation = true;
};
MAYA_STUB_EXPORT MMatrix composeMatrix(const ComposeInput& in);

// pickMatrix: the input with the parts not used replaced by their identity.
struct PickInput {
    MMatrix matrix;
    bool useScale = true;
    bool useShear = true;
    bool useRotate = true;
    bool useTranslate = true;
};
MAYA_STUB_EXPORT MMatrix pickMatrix(const PickInput& in);

// blendMatrix: each target in turn pulls the result so far towards its matrix, translation,
// scale and shear linearly and rotation along the shorter arc, by weight x its part's weight;
// the envelope then blends the input matrix towards that result.
struct BlendTarget {
    MMatrix matrix;
    double weight = 1.0;
    double translateWeight = 1.0;
    double rotateWeight = 1.0;
    double scaleWeight = 1.0;
    double shearWeight = 1.0;
    bool use = true;
};
MAYA_STUB_EXPORT MMatrix blendMatrix(const MMatrix& input, const std::vector<BlendTarget>& targets,
                                     double envelope);

// aimMatrix: the input matrix turned so that its primary axis points at (aim) or along (align)
// a target, then about that axis so that its secondary axis comes as close as it can to its own
// target; translation, scale and shear stay the input's. The result is pre x aimed x post.
enum AimMode { kAimLockAxis = 0, kAimAim = 1, kAimAlign = 2 };  // secondary: 0 is none
struct AimAxis {
    Vec3 inputAxis = {1, 0, 0};
    int mode = kAimAim;
    Vec3 targetVector = {0, 0, 0};  // a point (aim) or a direction (align) in the target matrix
    MMatrix targetMatrix;
};
struct AimInput {
    MMatrix input;
    AimAxis primary;
    AimAxis secondary{{0, 1, 0}, 0, {0, 0, 0}, MMatrix()};
    MMatrix preSpace;
    MMatrix postSpace;
};
MAYA_STUB_EXPORT MMatrix aimMatrix(const AimInput& in);

}  // namespace rig
}  // namespace mayastub
