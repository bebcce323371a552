// ikHandles with the spline solver: a chain laid along a straight and a circular curve, its
// bones keeping their lengths, rolled and twisted; a handle without a curve keeps the chain.

#include "RigTestSupport.h"
#include "SceneFixture.h"

#include <maya/MDagPath.h>
#include <maya/MPlug.h>
#include <mayastub/CurveData.h>

#include <cmath>
#include <string>
#include <vector>

using namespace mayastub;
using rigtest::deg;
using rigtest::vecNear;

namespace {

const double kHalf = std::sqrt(0.5);

MMatrix world(const std::string& node) {
    MDagPath path;
    EXPECT_TRUE(findDagPath(node, path)) << node;
    return path.inclusiveMatrix();
}

rig::Vec3 positionOf(const std::string& node) {
    const MMatrix m = world(node);
    return {m(3, 0), m(3, 1), m(3, 2)};
}

rig::Vec3 axisOf(const std::string& node, int row) {
    return rig::normalized(
        rig::Vec3{world(node)(row, 0), world(node)(row, 1), world(node)(row, 2)});
}

NurbsCurveData line(const rig::Vec3& from, const rig::Vec3& to) {
    NurbsCurveData c;
    c.degree = 1;
    c.knots = {0, 1};
    c.cvs = {{from[0], from[1], from[2], 1}, {to[0], to[1], to[2], 1}};
    return c;
}

// A quarter circle of radius r about the origin in the XY plane, from (r, 0) to (0, r).
NurbsCurveData arc(double r) {
    NurbsCurveData c;
    c.degree = 2;
    c.rational = true;
    c.knots = {0, 0, 1, 1};
    c.cvs = {{r, 0, 0, 1}, {r, r, 0, kHalf}, {0, r, 0, 1}};
    return c;
}

class SplineIkScene : public SceneTest {
  protected:
    // Three bones of length 2 from the origin up +Y, the effector at the last joint.
    void SetUp() override {
        SceneTest::SetUp();
        createNode("joint", "j0");
        createNode("joint", "j1", "j0");
        createNode("joint", "j2", "j1");
        createNode("joint", "j3", "j2");
        for (const char* j : {"j1", "j2", "j3"})
            ASSERT_TRUE(setAttr(std::string(j) + ".t", Value(Double3{0, 2, 0})));
        createNode("ikEffector", "fx", "j2");
        ASSERT_TRUE(connectAttr("j3.t", "fx.t"));
        createNode("ikHandle", "h");
        ASSERT_TRUE(connectAttr("j0.msg", "h.hsj"));
        ASSERT_TRUE(connectAttr("fx.hp", "h.hee"));
        createNode("ikSplineSolver", "spline");
        ASSERT_TRUE(connectAttr("spline.msg", "h.hsv"));
    }
    void pathOf(const NurbsCurveData& data) {
        createNode("nurbsCurve", "pathShape", createNode("transform", "path"));
        ASSERT_TRUE(setAttr("pathShape.cc", Value(data)));
        ASSERT_TRUE(connectAttr("pathShape.ws[0]", "h.ic"));
    }
};

TEST_F(SplineIkScene, ChainLiesAlongAStraightCurve) {
    pathOf(line({0, 0, 0}, {10, 0, 0}));
    const char* const joints[] = {"j0", "j1", "j2", "j3"};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(vecNear(positionOf(joints[i]), {2.0 * i, 0, 0}, 1e-9)) << joints[i];
    // Each bone turned by the smallest rotation: -90 degrees about z for the start joint.
    EXPECT_TRUE(vecNear(plugValue(findPlug("j0.r")).asDouble3(), {0, 0, deg(-90)}, 1e-9));
    EXPECT_TRUE(vecNear(plugValue(findPlug("j1.r")).asDouble3(), {0, 0, 0}, 1e-9));
    EXPECT_TRUE(evaluationWarnings().empty());
}

TEST_F(SplineIkScene, BonesKeepTheirLengthsOnACircle) {
    pathOf(arc(5));
    ASSERT_TRUE(setAttr("j0.t", Value(Double3{5, 0, 0})));
    // Chords of 2 on a circle of radius 5: each joint 2 asin(1 / 5) further round.
    const double step = 2 * std::asin(0.2);
    const char* const joints[] = {"j0", "j1", "j2", "j3"};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(vecNear(positionOf(joints[i]),
                            {5 * std::cos(i * step), 5 * std::sin(i * step), 0}, 1e-9))
            << joints[i];
}

TEST_F(SplineIkScene, PastTheCurvesEndTheChainGoesOnStraight) {
    pathOf(line({0, 0, 0}, {3, 0, 0}));
    EXPECT_TRUE(vecNear(positionOf("j2"), {4, 0, 0}, 1e-9));
    EXPECT_TRUE(vecNear(positionOf("j3"), {6, 0, 0}, 1e-9));
}

TEST_F(SplineIkScene, RollAndTwistTurnTheChainAboutItsBones) {
    pathOf(line({0, 0, 0}, {10, 0, 0}));
    const rig::Vec3 flat = axisOf("j0", 2);  // z after the bones turn onto x
    ASSERT_TRUE(setAttr("h.rol", Value(deg(90))));
    // Rolled: every joint's z turns 90 degrees about the chain.
    for (const char* j : {"j0", "j2"})
        EXPECT_TRUE(vecNear(axisOf(j, 2), rig::cross(rig::Vec3{1, 0, 0}, flat), 1e-9)) << j;
    ASSERT_TRUE(setAttr("h.rol", Value(0.0)));
    ASSERT_TRUE(setAttr("h.twi", Value(deg(90))));
    // Twisted: none at the start joint, all of it at the last one, linearly between.
    EXPECT_TRUE(vecNear(axisOf("j0", 2), flat, 1e-9));
    const double mid = deg(45);
    EXPECT_NEAR(rig::dot(axisOf("j1", 2), flat), std::cos(mid), 1e-9);
    EXPECT_NEAR(rig::dot(axisOf("j2", 2), flat), 0, 1e-9);
    // The joints stay on the curve.
    EXPECT_TRUE(vecNear(positionOf("j3"), {6, 0, 0}, 1e-9));
}

TEST_F(SplineIkScene, AHandleWithoutACurveKeepsTheChainAndSaysSo) {
    EXPECT_TRUE(vecNear(positionOf("j3"), {0, 6, 0}, 1e-12));
    ASSERT_EQ(evaluationWarnings().size(), 1u);
    EXPECT_EQ(evaluationWarnings()[0],
              "h.inCurve cannot be evaluated (it holds no curve data): the chain keeps its own "
              "rotations");
}

}  // namespace
