// Expression nodes in a scene: inputs, outputs, the time, attribute references, the unit
// conversions Maya puts around them, and what happens when one cannot be run.

#include "SceneFixture.h"

#include <maya/MPlug.h>
#include <maya/MTime.h>

#include <cmath>
#include <string>
#include <vector>

using namespace mayastub;

namespace {

class ExpressionNodeTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        addDefaultNodes();
        createNode("transform", "cube");
    }
    void expression(const std::string& name, const std::string& text) {
        createNode("expression", name);
        ASSERT_TRUE(setAttr(name + ".ixp", Value(text)));
    }
    static double at(const std::string& plug, double frame) {
        setCurrentTime(MTime(frame, MTime::kFilm));
        return findPlug(plug).asDouble();
    }
};

TEST_F(ExpressionNodeTest, FrameOffsetFollowsTheTime) {
    expression("offset", ".O[0] = frame + 12;");
    ASSERT_TRUE(connectAttr("time1.o", "offset.tim"));
    ASSERT_TRUE(connectAttr("offset.out[0]", "cube.tx"));
    for (double frame : {1.0, 7.5, 100.0})
        EXPECT_DOUBLE_EQ(at("cube.tx", frame), frame + 12);
    // Time in seconds, in the scene's time unit.
    ASSERT_TRUE(setTimeUnit(MTime::kNTSCFrame));
    ASSERT_TRUE(setAttr("offset.ixp", Value(".O[0] = time;")));
    setCurrentTime(MTime(45, MTime::kNTSCFrame));
    EXPECT_DOUBLE_EQ(findPlug("cube.tx").asDouble(), 1.5);
    EXPECT_TRUE(evaluationWarnings().empty());
}

TEST_F(ExpressionNodeTest, InputsOutputsAndAttributeReferences) {
    createNode("transform", "driver");
    ASSERT_TRUE(setAttr("driver.t", Value(Double3{2, 3, 6})));
    expression("e", ".O[0] = .I[0] * .I[1];\n.O[1] = driver.tz - .tx;\n.O[2] = driver.t;");
    ASSERT_TRUE(connectAttr("driver.tx", "e.in[0]"));
    ASSERT_TRUE(connectAttr("driver.ty", "e.in[1]"));
    ASSERT_TRUE(connectAttr("cube.msg", "e.obm"));
    ASSERT_TRUE(setAttr("cube.tx", Value(1.5)));
    ASSERT_TRUE(connectAttr("e.out[0]", "cube.ty"));
    ASSERT_TRUE(connectAttr("e.out[1]", "cube.tz"));
    ASSERT_TRUE(connectAttr("e.out[2]", "cube.sx"));
    EXPECT_DOUBLE_EQ(at("cube.ty", 1), 6);
    EXPECT_DOUBLE_EQ(at("cube.tz", 1), 4.5);
    EXPECT_DOUBLE_EQ(at("cube.sx", 1), 7);  // a vector read as a number is its length
    // Inputs follow what drives them.
    ASSERT_TRUE(setAttr("driver.ty", Value(10.0)));
    EXPECT_DOUBLE_EQ(at("cube.ty", 1), 20);
    EXPECT_TRUE(evaluationWarnings().empty());
}

TEST_F(ExpressionNodeTest, OneChildOfAnObjectDrivesAnother) {
    expression("follow", ".O[0] = .I[0] + 1;");
    ASSERT_TRUE(setAttr("cube.tx", Value(4.0)));
    ASSERT_TRUE(connectAttr("cube.tx", "follow.in[0]"));
    ASSERT_TRUE(connectAttr("follow.out[0]", "cube.ty"));
    EXPECT_DOUBLE_EQ(at("cube.ty", 1), 5);
    EXPECT_DOUBLE_EQ(at("cube.tx", 1), 4);
    EXPECT_TRUE(evaluationWarnings().empty());
}

TEST_F(ExpressionNodeTest, AnglesReachTheAttributeThroughTheConversionNodes) {
    // Maya writes degrees into an expression's output and converts them on the way to rotate.
    expression("spin", ".O[0] = frame * 10;");
    ASSERT_TRUE(connectAttr("time1.o", "spin.tim"));
    createNode("unitConversion", "toRadians");
    ASSERT_TRUE(setAttr("toRadians.cf", Value(0.017453292519943295)));
    ASSERT_TRUE(connectAttr("spin.out[0]", "toRadians.i"));
    ASSERT_TRUE(connectAttr("toRadians.o", "cube.ry"));
    EXPECT_NEAR(at("cube.ry", 9), std::acos(-1.0) / 2, 1e-15);
}

TEST_F(ExpressionNodeTest, OutputsNotAssignedKeepWhatTheyDriveAsStored) {
    expression("branch", "if (frame < 10) .O[0] = 1; else .O[1] = 2;");
    ASSERT_TRUE(connectAttr("time1.o", "branch.tim"));
    ASSERT_TRUE(setAttr("cube.tx", Value(-4.0)));
    ASSERT_TRUE(setAttr("cube.ty", Value(-5.0)));
    ASSERT_TRUE(connectAttr("branch.out[0]", "cube.tx"));
    ASSERT_TRUE(connectAttr("branch.out[1]", "cube.ty"));
    EXPECT_DOUBLE_EQ(at("cube.tx", 5), 1);
    EXPECT_DOUBLE_EQ(at("cube.ty", 5), -5);
    EXPECT_DOUBLE_EQ(at("cube.tx", 20), -4);
    EXPECT_DOUBLE_EQ(at("cube.ty", 20), 2);
    EXPECT_TRUE(evaluationWarnings().empty());
}

TEST_F(ExpressionNodeTest, WhatCannotBeRunKeepsEveryOutputAndWarnsOnce) {
    expression("noisy", ".O[0] = frame;\n.O[1] = noise(frame);");
    ASSERT_TRUE(connectAttr("time1.o", "noisy.tim"));
    ASSERT_TRUE(setAttr("cube.tx", Value(7.0)));
    ASSERT_TRUE(setAttr("cube.ty", Value(8.0)));
    ASSERT_TRUE(connectAttr("noisy.out[0]", "cube.tx"));
    ASSERT_TRUE(connectAttr("noisy.out[1]", "cube.ty"));
    for (double frame : {1.0, 2.0}) {
        EXPECT_DOUBLE_EQ(at("cube.tx", frame), 7);
        EXPECT_DOUBLE_EQ(at("cube.ty", frame), 8);
    }
    const std::vector<std::string> expected = {
        "noisy: \"noise(frame)\" on line 2 cannot be evaluated: its outputs keep their stored "
        "values"};
    EXPECT_EQ(evaluationWarnings(), expected);
}

TEST_F(ExpressionNodeTest, ALoopWithoutEndStopsAndWarns) {
    expression("forever", "int $i = 0;\nwhile ($i >= 0) $i++;\n.O[0] = 1;");
    ASSERT_TRUE(setAttr("cube.tx", Value(3.0)));
    ASSERT_TRUE(connectAttr("forever.out[0]", "cube.tx"));
    EXPECT_DOUBLE_EQ(at("cube.tx", 1), 3);
    ASSERT_EQ(evaluationWarnings().size(), 1u);
    EXPECT_EQ(evaluationWarnings()[0],
              "forever: \"while\" on line 2 ran past 1000000 steps: its outputs keep their "
              "stored values");
}

}  // namespace
