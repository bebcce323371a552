// Curve shapes, motion paths, point-on-curve and curve info nodes in a scene, against positions
// and frames worked out by hand.

#include "RigTestSupport.h"
#include "SceneFixture.h"

#include <maya/MPlug.h>
#include <maya/MTime.h>
#include <mayastub/CurveData.h>

#include <cmath>
#include <string>
#include <vector>

using namespace mayastub;
using rigtest::deg;
using rigtest::Vec3;

namespace {

const double kHalf = std::sqrt(0.5);

NurbsCurveData curveOf(int degree, std::vector<double> knots,
                       std::vector<std::array<double, 4>> cvs) {
    NurbsCurveData c;
    c.degree = degree;
    c.knots = std::move(knots);
    c.cvs = std::move(cvs);
    for (const auto& cv : c.cvs)
        c.rational = c.rational || cv[3] != 1.0;
    return c;
}

// A straight cubic along +X whose parameter runs unevenly: x(0.5) = 2.375, length 10.
NurbsCurveData unevenLine() {
    return curveOf(3, {0, 0, 0, 1, 1, 1},
                   {{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 1}, {10, 0, 0, 1}});
}

// A quarter circle of radius r about the origin in the XY plane, from +X to +Y.
NurbsCurveData quarterCircle(double r) {
    return curveOf(2, {0, 0, 1, 1}, {{r, 0, 0, 1}, {r, r, 0, kHalf}, {0, r, 0, 1}});
}

// A plug's evaluated value (getAttr gives what is stored).
Value read(const std::string& plug) {
    return plugValue(findPlug(plug));
}

Vec3 triple(const std::string& plug) {
    const Value v = read(plug);
    return {v.component(0), v.component(1), v.component(2)};
}

class CurveNodeTest : public SceneTest {
  protected:
    // A curve shape under its own transform, its data given.
    void makeCurve(const std::string& name, const NurbsCurveData& data) {
        const MObject xf = createNode("transform", name);
        createNode("nurbsCurve", name + "Shape", xf);
        ASSERT_TRUE(setAttr(name + "Shape.cc", Value(data)));
    }
    void makePath(const NurbsCurveData& data) {
        makeCurve("path", data);
        createNode("motionPath", "mp");
        ASSERT_TRUE(connectAttr("pathShape.ws[0]", "mp.gp"));
    }
    static Vec3 axis(const MMatrix& m, int r) { return {m(r, 0), m(r, 1), m(r, 2)}; }
};

TEST_F(CurveNodeTest, ShapeGivesItsCurveLocallyAndInTheWorldOfEachInstance) {
    makeCurve("c", quarterCircle(1));
    ASSERT_TRUE(setAttr("c.t", Value(Double3{1, 2, 3})));
    ASSERT_TRUE(setAttr("c.s", Value(Double3{2, 2, 2})));
    const MObject other = createNode("transform", "other");
    ASSERT_TRUE(setAttr("other.tx", Value(-5.0)));
    ASSERT_TRUE(addParent(findNode("cShape"), other));

    const Value local = read("cShape.local");
    ASSERT_NE(local.asNurbsCurve(), nullptr);
    EXPECT_EQ(*local.asNurbsCurve(), quarterCircle(1));
    const Value world = read("cShape.worldSpace[0]");
    ASSERT_NE(world.asNurbsCurve(), nullptr);
    const auto& cvs = world.asNurbsCurve()->cvs;
    EXPECT_TRUE(rigtest::vecNear({cvs[1][0], cvs[1][1], cvs[1][2]}, {3, 4, 3}));
    EXPECT_EQ(cvs[1][3], kHalf);  // weights are not moved
    const Value second = read("cShape.worldSpace[1]");
    ASSERT_NE(second.asNurbsCurve(), nullptr);
    EXPECT_TRUE(
        rigtest::vecNear({second.asNurbsCurve()->cvs[2][0], second.asNurbsCurve()->cvs[2][1],
                          second.asNurbsCurve()->cvs[2][2]},
                         {-5, 1, 0}));
}

TEST_F(CurveNodeTest, MotionPathPlacesAtParameterOrFractionOfLength) {
    struct Row {
        const char* name;
        NurbsCurveData curve;
        double u;
        bool fraction;
        Vec3 expected;
    };
    const Row rows[] = {
        {"parameter on an uneven line", unevenLine(), 0.5, false, {2.375, 0, 0}},
        {"fraction of an uneven line", unevenLine(), 0.5, true, {5, 0, 0}},
        {"fraction past the end", unevenLine(), 1.5, true, {10, 0, 0}},
        {"parameter past the end", unevenLine(), -3, false, {0, 0, 0}},
        {"parameter on a rational arc", quarterCircle(10), 0.5, false, {10 * kHalf, 10 * kHalf, 0}},
        {"a third of a rational arc",
         quarterCircle(10),
         1.0 / 3,
         true,
         {10 * std::cos(deg(30)), 10 * std::sin(deg(30)), 0}},
    };
    for (const Row& row : rows) {
        resetScene();
        makePath(row.curve);
        createNode("transform", "rider");
        ASSERT_TRUE(connectAttr("mp.ac", "rider.t"));
        ASSERT_TRUE(setAttr("mp.u", Value(row.u)));
        ASSERT_TRUE(setAttr("mp.fm", Value(row.fraction)));
        EXPECT_TRUE(rigtest::vecNear(triple("rider.t"), row.expected, 1e-9)) << row.name;
        EXPECT_NEAR(findPlug("mp.xc").asDouble(), row.expected[0], 1e-9) << row.name;
    }
}

TEST_F(CurveNodeTest, MotionPathFollowsWithItsFrontAndUpAxes) {
    struct Row {
        const char* name;
        int frontAxis, upAxis, worldUpType;
        Vec3 upVector;
        bool inverseFront, inverseUp;
        Vec3 x, y, z;  // the rows of the orientation
    };
    // The path runs along +X; rows say where the object's own axes point.
    const Row rows[] = {
        {"x front, y up", 0, 1, 3, {0, 1, 0}, false, false, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"defaults: y front, z up",
         1,
         2,
         3,
         {0, 1, 0},
         false,
         false,
         {0, 0, 1},
         {1, 0, 0},
         {0, 1, 0}},
        {"z front, x up", 2, 0, 3, {0, 1, 0}, false, false, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {"front inverted", 0, 1, 3, {0, 1, 0}, true, false, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        {"up inverted", 0, 1, 3, {0, 1, 0}, false, true, {1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
        {"scene up ignores the vector",
         0,
         1,
         0,
         {0, 0, 1},
         false,
         false,
         {1, 0, 0},
         {0, 1, 0},
         {0, 0, 1}},
        {"up vector leaning on the front",
         0,
         1,
         3,
         {1, 0, 1},
         false,
         false,
         {1, 0, 0},
         {0, 0, 1},
         {0, -1, 0}},
        {"same axis for front and up",
         0,
         0,
         3,
         {0, 1, 0},
         false,
         false,
         {1, 0, 0},
         {0, 1, 0},
         {0, 0, 1}},
    };
    for (const Row& row : rows) {
        resetScene();
        makePath(unevenLine());
        ASSERT_TRUE(setAttr("mp.u", Value(0.4)));
        ASSERT_TRUE(setAttr("mp.f", Value(true)));
        ASSERT_TRUE(setAttr("mp.fa", Value(int16_t(row.frontAxis))));
        ASSERT_TRUE(setAttr("mp.ua", Value(int16_t(row.upAxis))));
        ASSERT_TRUE(setAttr("mp.wut", Value(int16_t(row.worldUpType))));
        ASSERT_TRUE(
            setAttr("mp.wu", Value(Double3{row.upVector[0], row.upVector[1], row.upVector[2]})));
        ASSERT_TRUE(setAttr("mp.if", Value(row.inverseFront)));
        ASSERT_TRUE(setAttr("mp.iu", Value(row.inverseUp)));
        const MMatrix m = read("mp.om").asMatrix();
        EXPECT_TRUE(rigtest::vecNear(axis(m, 0), row.x)) << row.name;
        EXPECT_TRUE(rigtest::vecNear(axis(m, 1), row.y)) << row.name;
        EXPECT_TRUE(rigtest::vecNear(axis(m, 2), row.z)) << row.name;
    }
}

TEST_F(CurveNodeTest, MotionPathRotationInTheObjectsRotateOrder) {
    // Along +Z with x front and y up the object turns -90 degrees about Y.
    makePath(curveOf(1, {0, 1}, {{0, 0, 0, 1}, {0, 0, 10, 1}}));
    createNode("transform", "rider");
    ASSERT_TRUE(connectAttr("mp.r", "rider.r"));
    ASSERT_TRUE(connectAttr("rider.ro", "mp.ro"));
    ASSERT_TRUE(setAttr("mp.f", Value(true)));
    ASSERT_TRUE(setAttr("mp.fa", Value(int16_t(0))));
    ASSERT_TRUE(setAttr("mp.ua", Value(int16_t(1))));
    EXPECT_TRUE(rigtest::vecNear(triple("rider.r"), {0, deg(-90), 0}));
    // Follow off: no turn at all.
    ASSERT_TRUE(setAttr("mp.f", Value(false)));
    EXPECT_TRUE(rigtest::vecNear(triple("rider.r"), {0, 0, 0}));
}

TEST_F(CurveNodeTest, MotionPathWorldUpFromObjectsAndTheCurve) {
    struct Row {
        const char* name;
        int worldUpType;
        MMatrix upMatrix;
        Vec3 up;  // row 1 of the orientation, at u = 0.5 of the arc
    };
    const Row rows[] = {
        {"object up: towards the object", 1, rig::translationMatrix({0, 0, 50}),
         rig::normalized(Vec3{-10 * kHalf, -10 * kHalf, 50})},
        {"object rotation up: the vector turned by the object",
         2,
         rig::axisRotation(0, deg(90)),
         {0, 0, 1}},
        {"normal: towards the centre of curvature", 4, MMatrix(), {-kHalf, -kHalf, 0}},
    };
    for (const Row& row : rows) {
        resetScene();
        makePath(quarterCircle(10));
        ASSERT_TRUE(setAttr("mp.u", Value(0.5)));
        ASSERT_TRUE(setAttr("mp.f", Value(true)));
        ASSERT_TRUE(setAttr("mp.fa", Value(int16_t(0))));
        ASSERT_TRUE(setAttr("mp.ua", Value(int16_t(1))));
        ASSERT_TRUE(setAttr("mp.wut", Value(int16_t(row.worldUpType))));
        ASSERT_TRUE(setAttr("mp.wum", Value(row.upMatrix)));
        const MMatrix m = read("mp.om").asMatrix();
        // The up vector made square to the front, the arc's tangent at 45 degrees.
        const Vec3 front = {-kHalf, kHalf, 0};
        const Vec3 square =
            rig::normalized(rig::sub(row.up, rig::mul(front, rig::dot(row.up, front))));
        EXPECT_TRUE(rigtest::vecNear(axis(m, 0), front)) << row.name;
        EXPECT_TRUE(rigtest::vecNear(axis(m, 1), square)) << row.name;
    }
}

TEST_F(CurveNodeTest, MotionPathBanksTowardsTheCentreAndTwists) {
    makePath(quarterCircle(10));
    ASSERT_TRUE(setAttr("mp.u", Value(0.5)));
    ASSERT_TRUE(setAttr("mp.f", Value(true)));
    ASSERT_TRUE(setAttr("mp.fa", Value(int16_t(0))));
    ASSERT_TRUE(setAttr("mp.ua", Value(int16_t(1))));
    ASSERT_TRUE(setAttr("mp.wu", Value(Double3{0, 0, 1})));
    const Vec3 centre = {-kHalf, -kHalf, 0};
    const MMatrix flat = read("mp.om").asMatrix();
    EXPECT_TRUE(rigtest::vecNear(axis(flat, 1), {0, 0, 1}));
    struct Row {
        double scale, limit, angle;
    };
    // Curvature 0.1: the angle is bankScale x 0.1 radians, at most the limit.
    for (const Row& r : {Row{5, deg(90), 0.5}, Row{5, 0.2, 0.2}, Row{1, deg(90), 0.1}}) {
        ASSERT_TRUE(setAttr("mp.b", Value(true)));
        ASSERT_TRUE(setAttr("mp.bs", Value(r.scale)));
        ASSERT_TRUE(setAttr("mp.bl", Value(r.limit)));
        const Vec3 up = axis(read("mp.om").asMatrix(), 1);
        EXPECT_NEAR(rig::dot(up, centre), std::sin(r.angle), 1e-9) << r.scale << " " << r.limit;
        EXPECT_NEAR(up[2], std::cos(r.angle), 1e-9);
    }
    ASSERT_TRUE(setAttr("mp.b", Value(false)));
    // A front twist turns the frame about its front axis, an up twist about its up axis.
    ASSERT_TRUE(setAttr("mp.ft", Value(deg(90))));
    MMatrix m = read("mp.om").asMatrix();
    EXPECT_TRUE(rigtest::vecNear(axis(m, 0), axis(flat, 0)));
    EXPECT_TRUE(rigtest::vecNear(axis(m, 1), axis(flat, 2)));
    ASSERT_TRUE(setAttr("mp.ft", Value(0.0)));
    ASSERT_TRUE(setAttr("mp.ut", Value(deg(90))));
    m = read("mp.om").asMatrix();
    EXPECT_TRUE(rigtest::vecNear(axis(m, 1), axis(flat, 1)));
    EXPECT_TRUE(rigtest::vecNear(axis(m, 0), rig::mul(axis(flat, 2), -1)));
}

TEST_F(CurveNodeTest, MotionPathFollowsItsKeyedUValue) {
    makePath(unevenLine());
    createNode("transform", "rider");
    ASSERT_TRUE(connectAttr("mp.ac", "rider.t"));
    ASSERT_TRUE(setAttr("mp.fm", Value(true)));
    createNode("animCurveTL", "uKeys");
    ASSERT_TRUE(setAttr("uKeys.ktv[0]", Value(Double2{1, 0})));
    ASSERT_TRUE(setAttr("uKeys.ktv[1]", Value(Double2{11, 1})));
    ASSERT_TRUE(setAttr("uKeys.tan", Value(int16_t(2))));
    ASSERT_TRUE(connectAttr("uKeys.o", "mp.u"));
    for (double frame : {1.0, 3.5, 11.0}) {
        setCurrentTime(MTime(frame, MTime::kFilm));
        EXPECT_NEAR(findPlug("rider.tx").asDouble(), frame - 1, 1e-9) << frame;
    }
}

TEST_F(CurveNodeTest, PathWithoutACurveKeepsWhatItDrivesAndSaysSo) {
    createNode("motionPath", "mp");
    createNode("transform", "rider");
    ASSERT_TRUE(setAttr("rider.t", Value(Double3{1, 2, 3})));
    ASSERT_TRUE(connectAttr("mp.ac", "rider.t"));
    createNode("nurbsCurve", "bareShape", createNode("transform", "bare"));
    createNode("pointOnCurveInfo", "poci");
    ASSERT_TRUE(connectAttr("bareShape.ws[0]", "poci.ic"));
    ASSERT_TRUE(connectAttr("poci.p", "rider.s"));
    ASSERT_TRUE(setAttr("rider.s", Value(Double3{4, 5, 6})));
    EXPECT_TRUE(rigtest::vecNear(triple("rider.t"), {1, 2, 3}));
    EXPECT_TRUE(rigtest::vecNear(triple("rider.s"), {4, 5, 6}));
    triple("rider.t");
    const std::vector<std::string> expected = {
        "mp.geometryPath cannot be evaluated (it holds no curve data): what the node drives "
        "keeps its stored values",
        "poci.inputCurve cannot be evaluated (it holds no curve data): what the node drives "
        "keeps its stored values"};
    EXPECT_EQ(evaluationWarnings(), expected);
}

TEST_F(CurveNodeTest, PointOnCurveInfoGivesPointTangentNormalAndCurvature) {
    makeCurve("arc", quarterCircle(4));
    createNode("pointOnCurveInfo", "poci");
    ASSERT_TRUE(connectAttr("arcShape.ws[0]", "poci.ic"));
    ASSERT_TRUE(setAttr("poci.pr", Value(0.5)));
    EXPECT_TRUE(rigtest::vecNear(triple("poci.p"), {4 * kHalf, 4 * kHalf, 0}));
    EXPECT_TRUE(rigtest::vecNear(triple("poci.nt"), {-kHalf, kHalf, 0}));
    EXPECT_TRUE(rigtest::vecNear(triple("poci.nn"), {-kHalf, -kHalf, 0}));
    EXPECT_TRUE(rigtest::vecNear(triple("poci.cc"), {0, 0, 0}));
    EXPECT_NEAR(read("poci.cr").asDouble(), 4, 1e-9);
    EXPECT_NEAR(findPlug("poci.px").asDouble(), 4 * kHalf, 1e-12);
    // The tangent is the derivative: its length is the speed.
    const Vec3 t = triple("poci.t");
    EXPECT_NEAR(rig::dot(t, {kHalf, kHalf, 0}), 0, 1e-9);
    // turnOnPercentage reads the parameter as a fraction of the parameter range.
    resetScene();
    makeCurve("line", curveOf(1, {0, 1, 2}, {{0, 0, 0, 1}, {4, 0, 0, 1}, {4, 6, 0, 1}}));
    createNode("pointOnCurveInfo", "poci");
    ASSERT_TRUE(connectAttr("lineShape.ws[0]", "poci.ic"));
    ASSERT_TRUE(setAttr("poci.pr", Value(0.75)));
    ASSERT_TRUE(setAttr("poci.top", Value(true)));
    EXPECT_TRUE(rigtest::vecNear(triple("poci.p"), {4, 3, 0}));
    EXPECT_EQ(read("poci.cr").asDouble(), 0);
    EXPECT_TRUE(rigtest::vecNear(triple("poci.n"), {0, 0, 0}));
}

TEST_F(CurveNodeTest, CurveInfoMeasuresTheWorldSpaceCurve) {
    makeCurve("arc", quarterCircle(1));
    ASSERT_TRUE(setAttr("arc.s", Value(Double3{3, 3, 3})));
    createNode("curveInfo", "info");
    ASSERT_TRUE(connectAttr("arcShape.ws[0]", "info.ic"));
    EXPECT_NEAR(read("info.al").asDouble(), 1.5 * std::acos(-1.0), 1e-12);
    EXPECT_TRUE(rigtest::vecNear(triple("info.cp[1]"), {3, 3, 0}));
    EXPECT_NEAR(findPlug("info.cp[2].yv").asDouble(), 3, 1e-12);
    EXPECT_EQ(read("info.wt[1]").asDouble(), kHalf);
    EXPECT_EQ(read("info.kn[2]").asDouble(), 1);
    // Its local curve, unscaled.
    ASSERT_TRUE(disconnectAttr("arcShape.ws[0]", "info.ic"));
    ASSERT_TRUE(connectAttr("arcShape.local", "info.ic"));
    EXPECT_NEAR(read("info.al").asDouble(), 0.5 * std::acos(-1.0), 1e-12);
}

}  // namespace
