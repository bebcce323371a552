// Tests of the evaluator: connected plugs read at the current time, changes seen at once.

#include "SceneFixture.h"

#include <maya/MDGContext.h>
#include <maya/MDagPath.h>
#include <maya/MMatrix.h>
#include <maya/MPlug.h>
#include <maya/MTime.h>

#include <string>
#include <vector>

using namespace mayastub;

namespace {

// A linear curve from (frame 1, 0) to (frame 11, 10).
MObject linearCurve(const std::string& type, const std::string& name) {
    MObject c = createNode(type, name);
    EXPECT_TRUE(setAttr(c, "tan", Value(int16_t(2))));
    EXPECT_TRUE(setAttr(c, "wgt", Value(false)));
    EXPECT_TRUE(setAttrElements(c, "ktv", 0, 1, {1, 0, 11, 10}));
    return c;
}

double readAt(const std::string& plug, double frame) {
    setCurrentTime(MTime(frame, MTime::kFilm));
    MStatus status;
    double v = findPlug(plug).asDouble(&status);
    EXPECT_TRUE(status) << plug;
    return v;
}

class EvaluationTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        xform = createNode("transform", "body");
    }
    MObject xform;
};

TEST_F(EvaluationTest, ConnectedPlugReadsItsChainAtTheCurrentTime) {
    linearCurve("animCurveTU", "curve1");
    MObject conv = createNode("unitConversion", "conv1");
    ASSERT_TRUE(setAttr(conv, "cf", Value(0.5)));
    ASSERT_TRUE(connectAttr("curve1.o", "conv1.i"));
    ASSERT_TRUE(connectAttr("conv1.o", "body.tx"));
    EXPECT_DOUBLE_EQ(readAt("body.tx", 1), 0.0);
    EXPECT_DOUBLE_EQ(readAt("body.tx", 6), 2.5);
    EXPECT_DOUBLE_EQ(readAt("body.tx", 11), 5.0);
    // A change to the graph is seen at once, not hidden by an earlier time's values.
    ASSERT_TRUE(setAttr(conv, "cf", Value(2.0)));
    EXPECT_DOUBLE_EQ(readAt("body.tx", 11), 20.0);
    // The stored value is left alone, and getAttr gives it.
    EXPECT_DOUBLE_EQ(getAttr("body.tx").asDouble(), 0.0);
    EXPECT_DOUBLE_EQ(plugValue(findPlug("body.tx")).asDouble(), 20.0);
    EXPECT_TRUE(evaluationWarnings().empty());
}

TEST_F(EvaluationTest, CurveKeysChangedAfterAReadAreReadAgain) {
    linearCurve("animCurveTU", "curve1");
    ASSERT_TRUE(connectAttr("curve1.o", "body.tx"));
    EXPECT_DOUBLE_EQ(readAt("body.tx", 6), 5.0);
    // The curve's keys were prepared once for that read; a new key value must not find them kept.
    ASSERT_TRUE(setAttr("curve1.ktv[1].kv", Value(20.0)));
    EXPECT_DOUBLE_EQ(readAt("body.tx", 6), 10.0);
    EXPECT_DOUBLE_EQ(readAt("body.tx", 11), 20.0);
}

TEST_F(EvaluationTest, TimedContextReadsAtItsTimeAndLeavesTheCurrentTime) {
    linearCurve("animCurveTU", "curve1");
    ASSERT_TRUE(connectAttr("curve1.o", "body.tx"));
    setCurrentTime(MTime(6, MTime::kFilm));
    const MPlug tx = findPlug("body.tx");
    MStatus status;
    // The context-taking reads are the ones Maya marks obsolete.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
    EXPECT_DOUBLE_EQ(tx.asDouble(MDGContext(MTime(11, MTime::kFilm)), &status), 10.0);
    EXPECT_TRUE(status);
    EXPECT_DOUBLE_EQ(tx.asDouble(MDGContext::fsNormal, &status), 5.0);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
    EXPECT_DOUBLE_EQ(currentTime().value(), 6.0);
}

TEST_F(EvaluationTest, MatricesComposeTheEvaluatedTransformAttributes) {
    linearCurve("animCurveTL", "curve1");
    ASSERT_TRUE(connectAttr("curve1.o", "body.ty"));
    MDagPath path;
    ASSERT_TRUE(findDagPath("body", path));
    setCurrentTime(MTime(6, MTime::kFilm));
    EXPECT_DOUBLE_EQ(path.inclusiveMatrix()(3, 1), 5.0);
    setCurrentTime(MTime(11, MTime::kFilm));
    EXPECT_DOUBLE_EQ(path.inclusiveMatrix()(3, 1), 10.0);
}

TEST_F(EvaluationTest, WholeCompoundAndSingleChildConnectionsBothDrive) {
    MObject src = createNode("transform", "driver");
    ASSERT_TRUE(setAttr(src, "t", Value(Double3{1, 2, 3})));
    ASSERT_TRUE(connectAttr("driver.t", "body.t"));
    EXPECT_DOUBLE_EQ(readAt("body.ty", 1), 2.0);
    MObject other = createNode("transform", "other");
    ASSERT_TRUE(setAttr(other, "s", Value(Double3{7, 8, 9})));
    ASSERT_TRUE(connectAttr("driver.tz", "other.sy"));
    EXPECT_EQ(getAttr("other.s").asDouble3(), (Double3{7, 8, 9}));
    EXPECT_EQ(plugValue(findPlug("other.s")).asDouble3(), (Double3{7, 3, 9}));
}

TEST_F(EvaluationTest, UncomputableDriverKeepsTheStoredValueAndWarnsOncePerPlugAndNode) {
    std::vector<std::string> handled;
    setEvaluationWarningHandler(
        [](const std::string& text, void* user) {
            static_cast<std::vector<std::string>*>(user)->push_back(text);
        },
        &handled);
    MObject noise = createNode("noise", "noise1");
    ASSERT_TRUE(addAttribute(noise, {"output", "out", AttrType::kDouble, true}));
    ASSERT_TRUE(setAttr(xform, "tx", Value(4.0)));
    ASSERT_TRUE(connectAttr("noise1.out[0]", "body.tx"));
    ASSERT_TRUE(connectAttr("noise1.out[1]", "body.ty"));
    for (double frame : {1.0, 2.0, 3.0}) {
        EXPECT_DOUBLE_EQ(readAt("body.tx", frame), 4.0);
        EXPECT_DOUBLE_EQ(readAt("body.ty", frame), 0.0);
    }
    const std::vector<std::string> expected = {
        "body.translateX is driven by noise1 (noise), which is not evaluated: its stored value "
        "is used",
        "body.translateY is driven by noise1 (noise), which is not evaluated: its stored value "
        "is used"};
    EXPECT_EQ(evaluationWarnings(), expected);
    EXPECT_EQ(handled, expected);
    setEvaluationWarningHandler(nullptr, nullptr);
}

TEST_F(EvaluationTest, CycleKeepsTheStoredValueAndWarns) {
    createNode("unitConversion", "a");
    createNode("unitConversion", "b");
    ASSERT_TRUE(setAttr("a.i", Value(3.0)));
    ASSERT_TRUE(setAttr("b.i", Value(5.0)));
    ASSERT_TRUE(connectAttr("a.o", "b.i"));
    ASSERT_TRUE(connectAttr("b.o", "a.i"));
    ASSERT_TRUE(connectAttr("a.o", "body.tx"));
    // body.tx <- a.o <- a.i <- b.o <- b.i <- a.o (again): b.i keeps its stored 5.
    EXPECT_DOUBLE_EQ(readAt("body.tx", 1), 5.0);
    ASSERT_EQ(evaluationWarnings().size(), 1u);
    EXPECT_EQ(evaluationWarnings()[0],
              "b.input is driven by a (unitConversion) through a cycle: its stored value is used");
    EXPECT_DOUBLE_EQ(readAt("body.tx", 2), 5.0);
    EXPECT_EQ(evaluationWarnings().size(), 1u);
}

TEST_F(EvaluationTest, ResetForgetsWarningsAndValues) {
    createNode("noise", "e");
    ASSERT_TRUE(addAttribute(findNode("e"), {"out", "out", AttrType::kDouble}));
    ASSERT_TRUE(connectAttr("e.out", "body.tx"));
    readAt("body.tx", 1);
    EXPECT_EQ(evaluationWarnings().size(), 1u);
    resetScene();
    EXPECT_TRUE(evaluationWarnings().empty());
}

}  // namespace

// ---- transforms ----------------------------------------------------------------------------

MMatrix worldOf(const std::string& name) {
    MDagPath path;
    EXPECT_TRUE(findDagPath(name, path)) << name;
    return path.inclusiveMatrix();
}

MMatrix translated(double x, double y, double z, double scale = 1.0) {
    MMatrix m;
    m(0, 0) = m(1, 1) = m(2, 2) = scale;
    m(3, 0) = x, m(3, 1) = y, m(3, 2) = z;
    return m;
}

TEST_F(EvaluationTest, OffsetParentMatrixSitsBetweenLocalAndParent) {
    ASSERT_TRUE(setAttr(xform, "s", Value(Double3{2, 2, 2})));
    MObject child = createNode("transform", "child", xform);
    ASSERT_TRUE(setAttr(child, "t", Value(Double3{1, 0, 0})));
    ASSERT_TRUE(setAttr(child, "opm", Value(translated(0, 5, 0))));
    // (1, 0, 0) moved by the offset to (1, 5, 0), then scaled by the parent.
    EXPECT_EQ(worldOf("child"), translated(2, 10, 0, 2));
    // A driven offset is evaluated like any other plug.
    MObject driver = createNode("transform", "driver");
    ASSERT_TRUE(setAttr(driver, "t", Value(Double3{0, 0, 3})));
    ASSERT_TRUE(connectAttr("driver.m", "child.opm"));
    EXPECT_EQ(worldOf("child"), translated(2, 0, 6, 2));
}

TEST_F(EvaluationTest, TransformThatDoesNotInheritIgnoresItsParents) {
    ASSERT_TRUE(setAttr(xform, "t", Value(Double3{5, 5, 5})));
    MObject child = createNode("transform", "child", xform);
    ASSERT_TRUE(setAttr(child, "t", Value(Double3{1, 2, 3})));
    ASSERT_TRUE(setAttr(child, "it", Value(false)));
    EXPECT_EQ(worldOf("child"), translated(1, 2, 3));
}

TEST_F(EvaluationTest, JointUndoesItsParentsScaleOnlyWithSegmentScaleCompensation) {
    MObject hip = createNode("joint", "hip");
    ASSERT_TRUE(setAttr(hip, "s", Value(Double3{2, 2, 2})));
    MObject knee = createNode("joint", "knee", hip);
    ASSERT_TRUE(setAttr(knee, "t", Value(Double3{0, 1, 0})));
    ASSERT_TRUE(connectAttr("hip.s", "knee.is"));
    // Compensated: the knee's own axes are unscaled, its offset from the hip is.
    EXPECT_EQ(worldOf("knee"), translated(0, 2, 0));
    ASSERT_TRUE(setAttr(knee, "ssc", Value(false)));
    EXPECT_EQ(worldOf("knee"), translated(0, 2, 0, 2));
}

TEST_F(EvaluationTest, CurvesTheStandInEvaluatesApproximatelySaySoOnce) {
    MObject quat = linearCurve("animCurveTA", "box_rotateX");
    ASSERT_TRUE(setAttr(quat, "roti", Value(int16_t(3))));
    ASSERT_TRUE(connectAttr("box_rotateX.o", "body.rx"));
    MObject odd = linearCurve("animCurveTL", "box_translateX");
    ASSERT_TRUE(setAttr(odd, "kot[0]", Value(int16_t(28))));
    ASSERT_TRUE(connectAttr("box_translateX.o", "body.tx"));
    for (double frame : {2.0, 3.0}) {
        readAt("body.rx", frame);
        readAt("body.tx", frame);
    }
    // Per channel, the rotation still meets its keys; the unknown tangent is taken for auto.
    EXPECT_DOUBLE_EQ(readAt("body.rx", 11), 10.0);
    const std::vector<std::string> expected = {
        "box_rotateX interpolates rotation as quaternions; its keys are interpolated one "
        "channel at a time",
        "box_translateX has a key with tangent type 28, which is evaluated as auto"};
    EXPECT_EQ(evaluationWarnings(), expected);
}

TEST_F(EvaluationTest, WorldMatrixReadAfterAReparentIsReadAgain) {
    // A change of parents alone moves a node in the world, and what its world matrix drives.
    MObject a = createNode("transform", "a");
    MObject b = createNode("transform", "b");
    ASSERT_TRUE(setAttr(a, "t", Value(Double3{1, 0, 0})));
    ASSERT_TRUE(setAttr(b, "t", Value(Double3{0, 5, 0})));
    createNode("transform", "follower");
    ASSERT_TRUE(connectAttr("a.wm[0]", "follower.opm"));
    const auto expectA = [&](const MMatrix& world) {
        EXPECT_EQ(plugValue(findPlug(a, "wm[0]")).asMatrix(), world);
        EXPECT_EQ(worldOf("follower"), world);
    };
    expectA(translated(1, 0, 0));
    ASSERT_TRUE(setParent(a, b));
    expectA(translated(1, 5, 0));
    ASSERT_TRUE(setParent(a, MObject()));
    expectA(translated(1, 0, 0));
}
