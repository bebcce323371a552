// Tests of the constraints' math: point, orient, parent and aim, weights and rest position.

#include "RigTestSupport.h"

#include <mayastub/ConstraintMath.h>

#include <vector>

using namespace mayastub::rig;
using rigtest::deg;
using rigtest::matrixNear;
using rigtest::trs;
using rigtest::vecNear;

namespace {

// A target whose rotate pivot sits at a world point.
ConstraintTarget at(const Vec3& p, double weight = 1.0) {
    ConstraintTarget t;
    t.translate = p;
    t.weight = weight;
    return t;
}

// The constrained node's world rotation from its outputs.
MMatrix worldRotation(const ConstraintResult& r, const ConstrainedNode& node) {
    return eulerMatrix(r.rotate, node.rotateOrder) * eulerMatrix(node.jointOrient, kXYZ) *
           rotationOf(node.parentInverse.inverse());
}

TEST(ConstraintMath, PointConstraintUnderRotatedScaledParents) {
    ConstraintTarget t;
    t.translate = {1, 0, 0};
    t.rotatePivot = {0, 1, 0};
    t.parentMatrix = trs({10, 0, 0}, {0, 0, deg(90)}, {2, 2, 2});  // pivot (1, 1, 0) -> (8, 2, 0)
    ConstrainedNode node;
    node.parentInverse = trs({0, 0, 5}, {deg(90), 0, 0}).inverse();
    node.rotatePivot = {0, 0, 1};
    const ConstraintResult r = pointConstraint({t}, node, {0.5, 0, 0}, RestPosition());
    ASSERT_TRUE(r.solved);
    // (8, 2, -5) in the parent's space is (8, -5, -2); less the pivot, plus the offset.
    EXPECT_TRUE(vecNear(r.translate, {8.5, -5, -3}));
}

TEST(ConstraintMath, WeightsAndTheRestPosition) {
    struct Case {
        const char* what;
        std::vector<ConstraintTarget> targets;
        RestPosition rest;
        bool solved;
        Vec3 want;
    } cases[] = {
        {"weighted average", {at({0, 0, 0}, 1), at({10, 0, 0}, 3)}, {}, true, {7.5, 0, 0}},
        {"weights below 1 normalised", {at({4, 0, 0}, 0.25)}, {}, true, {4, 0, 0}},
        {"negative weight counts as zero",
         {at({4, 0, 0}, -1), at({2, 0, 0}, 1)},
         {},
         true,
         {2, 0, 0}},
        {"no weight, no rest: outputs kept", {at({4, 0, 0}, 0)}, {}, false, {0, 0, 0}},
        {"no targets", {}, {}, false, {0, 0, 0}},
        {"no weight goes to rest", {at({4, 0, 0}, 0)}, {true, {1, 2, 3}}, true, {1, 2, 3}},
        {"rest takes what is left below 1",
         {at({4, 0, 0}, 0.5)},
         {true, {0, 2, 0}},
         true,
         {2, 1, 0}},
        {"rest takes nothing above 1",
         {at({4, 0, 0}, 1), at({0, 0, 0}, 1)},
         {true, {0, 9, 0}},
         true,
         {2, 0, 0}},
    };
    for (const Case& c : cases) {
        const ConstraintResult r = pointConstraint(c.targets, ConstrainedNode(), {0, 0, 0}, c.rest);
        EXPECT_EQ(r.solved, c.solved) << c.what;
        if (r.solved) {
            EXPECT_TRUE(vecNear(r.translate, c.want)) << c.what;
        }
    }
}

TEST(ConstraintMath, OrientConstraintInTheConstrainedParentsSpaceAndOrder) {
    ConstraintTarget t;
    t.rotate = {0, 0, deg(30)};
    t.rotateOrder = kZYX;
    t.jointOrient = {deg(20), 0, 0};
    t.parentMatrix = trs({5, 5, 5}, {0, deg(40), 0}, {3, 1, 1});
    const MMatrix world =
        eulerMatrix(t.rotate, kZYX) * axisRotation(0, deg(20)) * axisRotation(1, deg(40));
    EXPECT_TRUE(matrixNear(targetRotation(t), world));

    ConstrainedNode node;
    node.parentInverse = trs({1, 2, 3}, {deg(-30), deg(10), 0}, {2, 2, 2}).inverse();
    node.rotateOrder = kYZX;
    node.jointOrient = {0, deg(15), 0};
    ConstraintResult r = orientConstraint({t}, node, {0, 0, 0}, kAverage, RestPosition());
    ASSERT_TRUE(r.solved);
    EXPECT_TRUE(matrixNear(worldRotation(r, node), world));

    // The offset turns the constrained node in its own space first.
    r = orientConstraint({t}, node, {deg(90), 0, 0}, kAverage, RestPosition());
    EXPECT_TRUE(matrixNear(worldRotation(r, node), axisRotation(0, deg(90)) * world));
}

TEST(ConstraintMath, InterpolationTypesBlendTwoOrientations) {
    ConstraintTarget a, b;
    b.rotate = {0, 0, deg(250)};  // the same as -110 degrees
    struct Case {
        int type;
        double wa, wb;
        double wantZ;
    } cases[] = {
        {kShortest, 0.5, 0.5, -55},
        {kLongest, 0.5, 0.5, 125},
        {kNoFlip, 0.5, 0.5, -55},
        {kCache, 0.5, 0.5, -55},
        {kAverage, 0.5, 0.5, -55},
        {kShortest, 1, 3, -82.5},
        {kLongest, 1, 3, 187.5},
        // The average is the normalised weighted sum of the quaternions, not the arc.
        {kAverage, 1, 3,
         -2 * std::atan2(0.75 * std::sin(deg(55)), 0.25 + 0.75 * std::cos(deg(55))) * 180 /
             std::acos(-1.0)},
    };
    for (const Case& c : cases) {
        a.weight = c.wa;
        b.weight = c.wb;
        const ConstraintResult r =
            orientConstraint({a, b}, ConstrainedNode(), {0, 0, 0}, c.type, RestPosition());
        EXPECT_TRUE(matrixNear(eulerMatrix(r.rotate, kXYZ), axisRotation(2, deg(c.wantZ))))
            << "type " << c.type << " weights " << c.wa << "/" << c.wb;
    }
}

TEST(ConstraintMath, AimConstraintWithEachWorldUpType) {
    const ConstraintTarget target = at({0, 0, 10});
    ConstrainedNode node;
    struct Case {
        const char* what;
        int type;
        Vec3 worldUp;
        MMatrix upMatrix;
        Vec3 wantUp;  // where the up vector (y) goes
    } cases[] = {
        {"scene up ignores the vector", kSceneUp, {1, 0, 0}, MMatrix(), {0, 1, 0}},
        {"vector", kVectorUp, {1, 0, 0.5}, MMatrix(), {1, 0, 0}},
        {"object: towards the up object",
         kObjectUp,
         {1, 0, 0},
         translationMatrix({0, -5, 10}),
         {0, -1, 0}},
        {"object rotation: the vector in its space",
         kObjectRotationUp,
         {0, 1, 0},
         trs({50, 0, 0}, {0, 0, deg(90)}),
         {-1, 0, 0}},
        {"none: the shortest turn", kNoUp, {1, 0, 0}, MMatrix(), {0, 1, 0}},
    };
    for (const Case& c : cases) {
        AimSettings aim;
        aim.worldUpType = c.type;
        aim.worldUpVector = c.worldUp;
        aim.worldUpMatrix = c.upMatrix;
        const ConstraintResult r = aimConstraint({target}, node, aim, {0, 0, 0}, RestPosition());
        ASSERT_TRUE(r.solved) << c.what;
        const MMatrix rot = worldRotation(r, node);
        EXPECT_TRUE(vecNear(transformVector({1, 0, 0}, rot), {0, 0, 1})) << c.what;
        EXPECT_TRUE(vecNear(transformVector({0, 1, 0}, rot), c.wantUp)) << c.what;
    }
}

TEST(ConstraintMath, AimConstraintFromAPivotUnderAParentWithOtherAxes) {
    // The node sits at (0, 0, 5) under a parent turned about y; it aims -z and keeps x up.
    ConstrainedNode node;
    const MMatrix parent = trs({0, 0, 0}, {0, deg(90), 0});
    node.parentInverse = parent.inverse();
    node.translate = transformPoint({0, 0, 5}, node.parentInverse);
    AimSettings aim;
    aim.aimVector = {0, 0, -2};
    aim.upVector = {1, 0, 0};
    aim.worldUpVector = {0, 1, 0};
    const ConstraintResult r =
        aimConstraint({at({10, 0, 5}, 2), at({10, 0, 5}, 1)}, node, aim, {0, 0, 0}, {});
    const MMatrix rot = worldRotation(r, node);
    EXPECT_TRUE(vecNear(transformVector({0, 0, -1}, rot), {1, 0, 0}));
    EXPECT_TRUE(vecNear(transformVector({1, 0, 0}, rot), {0, 1, 0}));
}

TEST(ConstraintMath, ParentConstraintCarriesTheNodeAsAChild) {
    ConstraintTarget t;
    t.translate = {1, 0, 0};
    t.rotate = {0, 0, deg(30)};
    t.scale = {3, 3, 3};
    t.parentMatrix = trs({10, 0, 0}, {0, 0, deg(90)}, {2, 2, 2});
    t.offsetTranslate = {1, 0, 0};
    t.offsetRotate = {deg(90), 0, 0};
    // A child with translate = offset and rotate = offset rotation would sit here:
    const MMatrix targetWorld = trs(t.translate, t.rotate, t.scale) * t.parentMatrix;
    const MMatrix child = trs(t.offsetTranslate, t.offsetRotate) * targetWorld;

    ConstrainedNode node;
    node.parentInverse = trs({0, 3, 0}, {0, deg(-45), 0}, {0.5, 0.5, 0.5}).inverse();
    node.rotatePivot = {0.5, 0, 0};
    node.rotateTranslate = {0, 0.25, 0};
    node.rotateOrder = kZXY;
    const ConstraintResult r = parentConstraint({t}, node, kAverage, RestPosition());
    ASSERT_TRUE(r.solved);
    const Vec3 pivot = add(add(r.translate, node.rotatePivot), node.rotateTranslate);
    EXPECT_TRUE(vecNear(transformPoint(pivot, node.parentInverse.inverse()),
                        transformPoint({0, 0, 0}, child)));
    EXPECT_TRUE(matrixNear(worldRotation(r, node), rotationOf(child)));
}

TEST(ConstraintMath, ParentConstraintOnAJointTarget) {
    // A joint turned by its joint orient, undoing a parent scale of 2 on its offset.
    ConstraintTarget joint;
    joint.translate = {0, 0, 4};
    joint.jointOrient = {0, 0, deg(90)};
    joint.scaleCompensate = true;
    joint.inverseScale = {2, 2, 2};
    joint.parentMatrix = scaleMatrix({2, 2, 2});
    joint.offsetTranslate = {1, 0, 0};
    const ConstraintResult r = parentConstraint({joint}, ConstrainedNode(), kAverage, {});
    // Offset (1, 0, 0) turned to (0, 1, 0), halved, then with the joint at (0, 0, 4): x 2.
    EXPECT_TRUE(vecNear(r.translate, {0, 1, 8}));
    EXPECT_TRUE(matrixNear(eulerMatrix(r.rotate, kXYZ), axisRotation(2, deg(90))));
    // Without compensation the parent's scale reaches the offset in full.
    joint.scaleCompensate = false;
    EXPECT_TRUE(
        vecNear(parentConstraint({joint}, ConstrainedNode(), kAverage, {}).translate, {0, 2, 8}));
}

TEST(ConstraintMath, ParentConstraintBlendsWeightedTargetsAndRest) {
    ConstraintTarget a = at({0, 0, 0}, 1), b = at({8, 0, 0}, 1);
    b.rotate = {0, deg(90), 0};
    ConstraintResult r = parentConstraint({a, b}, ConstrainedNode(), kShortest, {});
    EXPECT_TRUE(vecNear(r.translate, {4, 0, 0}));
    EXPECT_TRUE(matrixNear(eulerMatrix(r.rotate, kXYZ), axisRotation(1, deg(45))));
    a.weight = 0;
    b.weight = 0.5;
    RestPosition rest{true, {0, 0, 2}, {0, deg(-90), 0}, {1, 1, 1}};
    r = parentConstraint({a, b}, ConstrainedNode(), kShortest, rest);
    EXPECT_TRUE(vecNear(r.translate, {4, 0, 1}));
    EXPECT_TRUE(matrixNear(eulerMatrix(r.rotate, kXYZ), MMatrix()));
}

TEST(ConstraintMath, ScaleConstraintSeesWorldScaleFromTheConstrainedParent) {
    ConstraintTarget a;
    a.scale = {2, 3, 4};
    a.parentMatrix = scaleMatrix({2, 2, 2});
    ConstrainedNode node;
    node.parentInverse = scaleMatrix({0.5, 0.5, 0.5}).inverse();
    ConstraintResult r = scaleConstraint({a}, node, {1, 1, 0.5}, {});
    EXPECT_TRUE(vecNear(r.scale, {8, 12, 8}));
    ConstraintTarget b;  // scale 1, weight 3
    b.weight = 3;
    r = scaleConstraint({a, b}, ConstrainedNode(), {1, 1, 1}, {});
    EXPECT_TRUE(vecNear(r.scale, {1.75, 2.25, 2.75}));  // (4, 6, 8) and (1, 1, 1), 1 : 3
    EXPECT_FALSE(scaleConstraint({}, node, {1, 1, 1}, {}).solved);
}

}  // namespace
