// Tests of the rig math: euler angles, quaternions, compose and decompose.

#include "RigTestSupport.h"

#include <mayastub/RigMath.h>

#include <vector>

using namespace mayastub::rig;
using rigtest::deg;
using rigtest::matrixNear;
using rigtest::vecNear;

namespace {

const std::vector<Vec3> kAngleCases = {
    {0, 0, 0},
    {deg(30), deg(-45), deg(60)},
    {deg(170), deg(80), deg(-170)},
    {deg(-10), deg(-89), deg(5)},
    {deg(25), deg(90), deg(-40)},  // gimbal lock
    {deg(25), deg(-90), deg(40)},  // gimbal lock
    {deg(120), deg(0), deg(-179)},
};

TEST(RigMath, EulerAnglesComeBackFromTheirMatrixInEveryOrder) {
    for (int order = 0; order < 6; ++order)
        for (const Vec3& r : kAngleCases) {
            const MMatrix m = eulerMatrix(r, order);
            const Vec3 back = matrixEuler(m, order);
            EXPECT_TRUE(matrixNear(eulerMatrix(back, order), m, 1e-12))
                << "order " << order << " angles " << r[0] << " " << r[1] << " " << r[2];
            // The order's middle axis comes back within +-90 degrees.
            const int middle[6] = {1, 2, 0, 2, 0, 1};
            EXPECT_LE(std::fabs(back[middle[order]]), deg(90) + 1e-12);
        }
}

TEST(RigMath, EulerAnglesWithinRangeComeBackUnchanged) {
    const Vec3 r = {deg(30), deg(-45), deg(60)};
    for (int order = 0; order < 6; ++order)
        EXPECT_TRUE(vecNear(matrixEuler(eulerMatrix(r, order), order), r, 1e-12))
            << "order " << order;
}

TEST(RigMath, QuaternionsAgreeWithMatricesInEveryOrder) {
    for (int order = 0; order < 6; ++order)
        for (const Vec3& r : kAngleCases) {
            const Quat q = eulerQuat(r, order);
            EXPECT_TRUE(matrixNear(quatMatrix(q), eulerMatrix(r, order), 1e-12)) << order;
            EXPECT_TRUE(matrixNear(quatMatrix(matrixQuat(quatMatrix(q))), quatMatrix(q), 1e-12));
            EXPECT_TRUE(matrixNear(eulerMatrix(quatEuler(q, order), order), quatMatrix(q), 1e-12));
        }
}

TEST(RigMath, EulerQuaternionKeepsTheSignOfTheHalfAngles) {
    // 270 degrees about x is (sin 135, 0, 0, cos 135): w negative, as the product gives it.
    const Quat q = eulerQuat({deg(270), 0, 0}, kXYZ);
    EXPECT_NEAR(q.x, std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(q.w, -std::sqrt(0.5), 1e-12);
    // The matrix form picks w >= 0 for the same rotation.
    const Quat fromMatrix = matrixQuat(quatMatrix(q));
    EXPECT_NEAR(fromMatrix.x, -std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(fromMatrix.w, std::sqrt(0.5), 1e-12);
}

TEST(RigMath, DecomposeGivesBackWhatComposeBuilt) {
    struct Case {
        Vec3 t, r, s, sh;
    } cases[] = {
        {{1, 2, 3}, {deg(10), deg(20), deg(30)}, {1, 1, 1}, {0, 0, 0}},
        {{-4, 0, 9}, {deg(-100), deg(45), deg(170)}, {2, 0.5, 3}, {0.3, -0.2, 0.7}},
        {{0, 0, 0}, {deg(5), 0, 0}, {-2, 1, 1}, {0, 0, 0}},  // mirrored on x
    };
    for (const Case& c : cases) {
        const MMatrix m = compose(c.t, eulerMatrix(c.r, kXYZ), c.s, c.sh);
        const Decomposed d = decompose(m, kXYZ);
        EXPECT_TRUE(vecNear(d.translate, c.t));
        EXPECT_TRUE(vecNear(d.rotate, c.r));
        EXPECT_TRUE(vecNear(d.scale, c.s));
        EXPECT_TRUE(vecNear(d.shear, c.sh));
        EXPECT_TRUE(matrixNear(quatMatrix(d.quat), eulerMatrix(c.r, kXYZ)));
    }
}

TEST(RigMath, MirroredMatrixPutsTheMirrorOnX) {
    const Decomposed d = decompose(scaleMatrix({1, 1, -1}));
    EXPECT_TRUE(vecNear(d.scale, {-1, 1, 1}));
    EXPECT_TRUE(
        matrixNear(compose(d.translate, d.rotation, d.scale, d.shear), scaleMatrix({1, 1, -1})));
}

TEST(RigMath, SingularMatrixDecomposesWithoutNaN) {
    MMatrix m = scaleMatrix({0, 0, 0});
    m[3][0] = 5;
    const Decomposed d = decompose(m);
    EXPECT_TRUE(vecNear(d.translate, {5, 0, 0}));
    EXPECT_TRUE(vecNear(d.scale, {0, 0, 0}));
    EXPECT_TRUE(matrixNear(d.rotation, MMatrix()));
}

TEST(RigMath, SlerpFollowsTheArcItIsGiven) {
    const Quat a;
    const Quat b = eulerQuat({0, 0, deg(90)}, kXYZ);
    EXPECT_TRUE(matrixNear(quatMatrix(slerp(a, b, 0.5)), axisRotation(2, deg(45))));
    const Quat far = {-b.x, -b.y, -b.z, -b.w};  // the same rotation reached the long way round
    EXPECT_TRUE(matrixNear(quatMatrix(slerp(a, far, 0.5)), axisRotation(2, deg(-135))));
}

TEST(RigMath, ArcRotationTurnsOneDirectionOntoAnother) {
    const std::vector<std::pair<Vec3, Vec3>> cases = {{{1, 0, 0}, {0, 1, 0}},
                                                      {{1, 2, 3}, {-3, 1, 0.5}},
                                                      {{0, 0, 2}, {0, 0, -1}},
                                                      {{1, 0, 0}, {1, 0, 0}},
                                                      {{0, 1, 0}, {0, -1, 0}}};
    for (const auto& c : cases) {
        const MMatrix r = arcRotation(c.first, c.second);
        EXPECT_TRUE(vecNear(normalized(transformVector(c.first, r)), normalized(c.second)));
        EXPECT_NEAR(r.det4x4(), 1.0, 1e-12);
    }
}

}  // namespace
