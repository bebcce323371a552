// Tests of the matrix nodes' math: product, sums, fourByFour, compose, pick.

#include "RigTestSupport.h"

#include <mayastub/MatrixNodes.h>

using namespace mayastub::rig;
using rigtest::deg;
using rigtest::matrixNear;
using rigtest::trs;
using rigtest::vecNear;

namespace {

TEST(MatrixNodeMath, MultMatrixMultipliesInIndexOrder) {
    // Move then turn: the origin goes to x = 1, then a quarter turn about z takes it to y = 1.
    const MMatrix m = multMatrices({translationMatrix({1, 0, 0}), axisRotation(2, deg(90))});
    EXPECT_TRUE(vecNear(transformPoint({0, 0, 0}, m), {0, 1, 0}));
    EXPECT_TRUE(matrixNear(multMatrices({}), MMatrix()));
}

TEST(MatrixNodeMath, AddAndWeightedAddSumElementWise) {
    const MMatrix a = translationMatrix({2, 0, 0}), b = scaleMatrix({3, 3, 3});
    const MMatrix sum = addMatrices({a, b});
    EXPECT_DOUBLE_EQ(sum[0][0], 4);
    EXPECT_DOUBLE_EQ(sum[3][0], 2);
    EXPECT_DOUBLE_EQ(sum[3][3], 2);
    const MMatrix weighted = weightedAddMatrices({{a, 0.25}, {b, 0.75}});
    EXPECT_DOUBLE_EQ(weighted[0][0], 2.5);
    EXPECT_DOUBLE_EQ(weighted[3][0], 0.5);
    EXPECT_DOUBLE_EQ(weighted[3][3], 1.0);
    EXPECT_DOUBLE_EQ(addMatrices({})[0][0], 0.0);
}

TEST(MatrixNodeMath, FourByFourFillsRowByRow) {
    double in[16];
    for (int i = 0; i < 16; ++i)
        in[i] = i;
    const MMatrix m = fourByFour(in);
    EXPECT_DOUBLE_EQ(m[0][1], 1);
    EXPECT_DOUBLE_EQ(m[3][0], 12);
}

TEST(MatrixNodeMath, ComposeMatrixFromEulerOrQuaternion) {
    ComposeInput in;
    in.translate = {1, 2, 3};
    in.rotate = {deg(10), deg(20), deg(30)};
    in.rotateOrder = kZXY;
    in.scale = {2, 3, 4};
    in.shear = {0.5, 0, 0};
    const MMatrix m = composeMatrix(in);
    EXPECT_TRUE(matrixNear(m, scaleMatrix(in.scale) * shearMatrix(in.shear) *
                                  eulerMatrix(in.rotate, kZXY) * translationMatrix(in.translate)));
    in.useEulerRotation = false;
    in.quat = eulerQuat({0, deg(90), 0}, kXYZ);
    EXPECT_TRUE(matrixNear(composeMatrix(in), scaleMatrix(in.scale) * shearMatrix(in.shear) *
                                                  axisRotation(1, deg(90)) *
                                                  translationMatrix(in.translate)));
}

TEST(MatrixNodeMath, PickMatrixKeepsOnlyThePartsAskedFor) {
    const MMatrix m = trs({1, 2, 3}, {0, 0, deg(90)}, {2, 2, 2});
    struct Case {
        bool scale, rotate, translate;
        MMatrix want;
    } cases[] = {
        {true, true, true, m},
        {false, true, true, trs({1, 2, 3}, {0, 0, deg(90)})},
        {true, false, true, trs({1, 2, 3}, {0, 0, 0}, {2, 2, 2})},
        {true, true, false, trs({0, 0, 0}, {0, 0, deg(90)}, {2, 2, 2})},
        {false, false, false, MMatrix()},
    };
    for (const Case& c : cases) {
        PickInput in;
        in.matrix = m;
        in.useScale = c.scale;
        in.useRotate = c.rotate;
        in.useTranslate = c.translate;
        EXPECT_TRUE(matrixNear(pickMatrix(in), c.want));
    }
}

TEST(MatrixNodeMath, BlendMatrixPullsTowardsEachTargetByItsWeights) {
    const MMatrix target = trs({2, 0, 0}, {0, 0, deg(90)}, {3, 3, 3});
    BlendTarget half;
    half.matrix = target;
    half.weight = 0.5;
    EXPECT_TRUE(matrixNear(blendMatrix(MMatrix(), {half}, 1.0),
                           trs({1, 0, 0}, {0, 0, deg(45)}, {2, 2, 2})));
    // The envelope scales the whole effect; part weights pick what moves.
    BlendTarget full;
    full.matrix = target;
    EXPECT_TRUE(matrixNear(blendMatrix(MMatrix(), {full}, 0.5),
                           trs({1, 0, 0}, {0, 0, deg(45)}, {2, 2, 2})));
    full.rotateWeight = 0.0;
    full.scaleWeight = 0.0;
    EXPECT_TRUE(matrixNear(blendMatrix(MMatrix(), {full}, 1.0), translationMatrix({2, 0, 0})));
    // Targets act one after another: a second full target wins.
    BlendTarget second;
    second.matrix = translationMatrix({0, 7, 0});
    EXPECT_TRUE(matrixNear(blendMatrix(MMatrix(), {half, second}, 1.0), second.matrix));
    EXPECT_TRUE(matrixNear(blendMatrix(target, {}, 1.0), target));
}

TEST(MatrixNodeMath, AimMatrixAimsThePrimaryAxisAndTurnsTheSecondaryAboutIt) {
    AimInput in;
    in.input = trs({1, 0, 0}, {0, 0, 0}, {2, 2, 2});
    in.primary.targetMatrix = translationMatrix({1, 5, 0});
    MMatrix out = aimMatrix(in);
    EXPECT_TRUE(vecNear(normalized(transformVector({1, 0, 0}, out)), {0, 1, 0}));
    EXPECT_TRUE(vecNear(transformPoint({0, 0, 0}, out), {1, 0, 0}));
    EXPECT_NEAR(length(transformVector({1, 0, 0}, out)), 2.0, 1e-12);  // scale kept

    // The secondary axis (y) aligned with world -x, as near as the primary aim allows.
    in.secondary.mode = kAimAlign;
    in.secondary.targetVector = {-1, 0, 0.3};
    out = aimMatrix(in);
    EXPECT_TRUE(vecNear(normalized(transformVector({1, 0, 0}, out)), {0, 1, 0}));
    EXPECT_TRUE(vecNear(normalized(transformVector({0, 1, 0}, out)), normalized(Vec3{-1, 0, 0.3})));

    // Locked primary, secondary aim: x turns about z to point at a point.
    in.secondary.mode = kAimAim;
    in.secondary.targetVector = {0, 0, 0};
    in.secondary.targetMatrix = translationMatrix({1, 3, 0});
    in.primary.mode = kAimLockAxis;
    in.primary.inputAxis = {0, 0, 1};
    in.secondary.inputAxis = {1, 0, 0};
    in.input = trs({1, 0, 0}, {0, 0, deg(180)});  // x points at -x to start with
    out = aimMatrix(in);
    EXPECT_TRUE(vecNear(normalized(transformVector({0, 0, 1}, out)), {0, 0, 1}));
    EXPECT_TRUE(vecNear(normalized(transformVector({1, 0, 0}, out)), {0, 1, 0}));
}

}  // namespace
