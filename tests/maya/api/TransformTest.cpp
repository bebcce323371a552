// Tests of transform matrices: rotate orders, translation, scale, shear and pivots.

#include "SceneFixture.h"

#include <maya/MDagPath.h>
#include <maya/MMatrix.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace mayastub;

namespace {

const double kQuarter = std::acos(-1.0) / 2;  // 90 degrees, in radians as the scene holds them

using Point = std::array<double, 3>;

// A point as a row vector: p' = p x M.
Point transformPoint(const MMatrix& m, const Point& p) {
    Point out;
    for (int c = 0; c < 3; ++c)
        out[c] = p[0] * m[0][c] + p[1] * m[1][c] + p[2] * m[2][c] + m[3][c];
    return out;
}

void expectPoint(const Point& got, const Point& want, const char* what) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(got[i], want[i], 1e-12) << what << " [" << i << "]";
}

TEST_F(SceneTest, Transform_RotateOrdersApplyTheirAxesInOrder) {
    // The first axis of the order acts first on a row-vector point.
    struct Case {
        int order;
        Point r;
        Point in;
        Point out;
    } cases[] = {
        {0, {kQuarter, kQuarter, 0}, {0, 1, 0}, {1, 0, 0}},   // xyz: X to (0,0,1), Y to (1,0,0)
        {4, {kQuarter, kQuarter, 0}, {0, 1, 0}, {0, 0, 1}},   // yxz: Y keeps it, X to (0,0,1)
        {1, {0, kQuarter, kQuarter}, {1, 0, 0}, {0, 0, -1}},  // yzx: Y to (0,0,-1), Z keeps it
        {5, {0, kQuarter, kQuarter}, {1, 0, 0}, {0, 1, 0}},   // zyx: Z to (0,1,0), Y keeps it
        {2, {kQuarter, 0, kQuarter}, {1, 0, 0}, {0, 0, 1}},   // zxy: Z to (0,1,0), X to (0,0,1)
        {3, {kQuarter, 0, kQuarter}, {1, 0, 0}, {0, 1, 0}},   // xzy: X keeps it, Z to (0,1,0)
        {2, {kQuarter, 0, kQuarter}, {0, 1, 0}, {-1, 0, 0}},  // zxy: Z to (-1,0,0), X keeps it
        {3, {kQuarter, 0, kQuarter}, {0, 1, 0}, {0, 0, 1}},   // xzy: X to (0,0,1), Z keeps it
    };
    for (const Case& c : cases) {
        resetScene();
        MObject t = createNode("transform", "t");
        ASSERT_TRUE(setAttr(t, "r", Double3{c.r[0], c.r[1], c.r[2]}));
        ASSERT_TRUE(setAttr(t, "ro", c.order));
        expectPoint(transformPoint(localMatrix(t), c.in), c.out,
                    ("order " + std::to_string(c.order)).c_str());
    }
}

TEST_F(SceneTest, Transform_TranslationLivesInTheFourthRow) {
    MObject t = createNode("transform", "t");
    ASSERT_TRUE(setAttr(t, "t", Double3{2, 3, 5}));
    MMatrix m = dagPaths(t)[0].inclusiveMatrix();
    MMatrix expected;
    expected[3][0] = 2;
    expected[3][1] = 3;
    expected[3][2] = 5;
    EXPECT_EQ(m, expected);
}

TEST_F(SceneTest, Transform_ScaleShearAndPivotsFollowMayasOrder) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, Double3>> attrs;
        Point in;
        Point out;
    } cases[] = {
        {"scale", {{"s", {2, 3, 4}}}, {1, 1, 1}, {2, 3, 4}},
        {"scale about pivot", {{"s", {2, 2, 2}}, {"sp", {1, 0, 0}}}, {2, 0, 0}, {3, 0, 0}},
        {"rotate about pivot", {{"r", {0, 0, kQuarter}}, {"rp", {1, 0, 0}}}, {2, 0, 0}, {1, 1, 0}},
        {"shear xy", {{"sh", {1, 0, 0}}}, {0, 1, 0}, {1, 1, 0}},
        {"shear xz yz", {{"sh", {0, 2, 3}}}, {0, 0, 1}, {2, 3, 1}},
        {"pivot translates", {{"rpt", {1, 0, 0}}, {"spt", {0, 2, 0}}}, {0, 0, 0}, {1, 2, 0}},
        {"rotate axis before rotate",
         {{"ra", {0, 0, kQuarter}}, {"r", {kQuarter, 0, 0}}},
         {1, 0, 0},
         {0, 0, 1}},
        {"scale then rotate then translate",
         {{"s", {2, 1, 1}}, {"r", {0, 0, kQuarter}}, {"t", {10, 0, 0}}},
         {1, 0, 0},
         {10, 2, 0}},
        {"everything",
         {{"t", {1, 2, 3}},
          {"r", {0, kQuarter, 0}},
          {"s", {2, 2, 2}},
          {"rp", {0, 0, 1}},
          {"sp", {0, 0, 1}}},
         {0, 0, 2},
         {3, 2, 4}},
    };
    for (const Case& c : cases) {
        resetScene();
        MObject t = createNode("transform", "t");
        for (const auto& a : c.attrs)
            ASSERT_TRUE(setAttr(t, a.first, a.second)) << c.what;
        expectPoint(transformPoint(localMatrix(t), c.in), c.out, c.what);
    }
}

TEST_F(SceneTest, Transform_InclusiveMatrixRunsFromTheNodeUpToTheRoot) {
    MObject parent = createNode("transform", "parent");
    MObject child = createNode("transform", "child", parent);
    MObject shape = createNode("camera", "childShape", child);
    ASSERT_TRUE(setAttr(parent, "t", Double3{10, 0, 0}));
    ASSERT_TRUE(setAttr(parent, "r", Double3{0, 0, kQuarter}));
    ASSERT_TRUE(setAttr(child, "t", Double3{1, 0, 0}));
    ASSERT_TRUE(setAttr(child, "s", Double3{2, 2, 2}));
    MDagPath childPath = dagPaths(child)[0];
    // (1,0,0) scaled to (2,0,0), moved to (3,0,0), turned by the parent to (0,3,0), then (10,3,0).
    expectPoint(transformPoint(childPath.inclusiveMatrix(), {1, 0, 0}), {10, 3, 0}, "inclusive");
    expectPoint(transformPoint(childPath.exclusiveMatrix(), {1, 0, 0}), {10, 1, 0}, "exclusive");
    MDagPath shapePath = dagPaths(shape)[0];
    EXPECT_TRUE(shapePath.inclusiveMatrix().isEquivalent(childPath.inclusiveMatrix(), 0));
    EXPECT_TRUE(shapePath.exclusiveMatrix().isEquivalent(childPath.inclusiveMatrix(), 0));
    MMatrix product = childPath.inclusiveMatrix() * childPath.inclusiveMatrixInverse();
    EXPECT_TRUE(product.isEquivalent(MMatrix(), 1e-12));
}

// A path's matrix asked for again after each kind of change sees the change, and between changes
// it stays what it was.
TEST_F(SceneTest, Transform_MatrixAskedAgainSeesEveryChange) {
    MObject top = createNode("transform", "top");
    MObject mid = createNode("transform", "mid", top);
    MObject leaf = createNode("transform", "leaf", mid);
    MObject other = createNode("transform", "other");
    ASSERT_TRUE(setAttr(other, "t", Double3{0, 0, 7}));
    ASSERT_TRUE(setAttr(leaf, "t", Double3{1, 0, 0}));
    MDagPath path = dagPaths(leaf)[0];
    MObject midParent = top;
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"stored value", [&] { ASSERT_TRUE(setAttr(leaf, "tx", 2.0)); }},
        {"ancestor's value",
         [&] {
             ASSERT_TRUE(setAttr(top, "r", Double3{0, 0, kQuarter}));
         }},
        {"connection", [&] { ASSERT_TRUE(connectAttr("other.tz", "mid.ty")); }},
        {"new parent",
         [&] {
             ASSERT_TRUE(setParent(mid, other));
             midParent = other;
         }},
        {"inheritance", [&] { ASSERT_TRUE(setAttr(mid, "it", false)); }},
    };
    MMatrix before = path.inclusiveMatrix();
    for (const auto& [what, change] : changes) {
        change();
        MMatrix now = path.inclusiveMatrix();
        EXPECT_FALSE(now.isEquivalent(before, 1e-9)) << what;
        MMatrix above = localMatrix(mid);
        if (getAttr(mid, "it").asBool())
            above = above * localMatrix(midParent);
        EXPECT_TRUE(now.isEquivalent(localMatrix(leaf) * above, 1e-12)) << what;
        EXPECT_TRUE(path.inclusiveMatrix().isEquivalent(now, 0)) << what;
        EXPECT_TRUE(path.exclusiveMatrix().isEquivalent(above, 1e-12)) << what;
        before = now;
    }
    ASSERT_TRUE(deleteNode(mid));
    MStatus status;
    EXPECT_TRUE(path.inclusiveMatrix(&status).isEquivalent(MMatrix(), 0));
    EXPECT_FALSE(status);
}

TEST_F(SceneTest, Transform_ChildAttributesAndConnectionsDriveTheMatrix) {
    MObject driver = createNode("transform", "driver");
    MObject t = createNode("transform", "t");
    ASSERT_TRUE(setAttr(t, "ty", 4.0));
    ASSERT_TRUE(setAttr(driver, "tx", 6.0));
    ASSERT_TRUE(connectAttr("driver.tx", "t.tz"));
    expectPoint(transformPoint(localMatrix(t), {0, 0, 0}), {0, 4, 6}, "driven");
}

}  // namespace
