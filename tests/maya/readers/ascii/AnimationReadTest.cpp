// What the reader keeps of animation: curve keys and tangents written as element ranges, in
// internal units.

#include <mayaascii/MayaAsciiReader.h>

#include <maya/MPlug.h>
#include <maya/MTime.h>
#include <mayastub/PlugBuilder.h>
#include <mayastub/Scene.h>

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;

mayaascii::ReadResult readText(const std::string& text) {
    mayastub::resetScene();
    mayastub::addDefaultNodes();
    return mayaascii::readMayaAsciiText(text, "test.ma");
}

double valueAt(const std::string& plug, double frame) {
    mayastub::setCurrentTime(MTime(frame, MTime::uiUnit()));
    return mayastub::findPlug(plug).asDouble();
}

TEST(AnimationRead, CurveKeysAndTangentRangesAreKeptInInternalUnits) {
    const auto read = readText(R"(currentUnit -l inch -a degree -t ntsc;
createNode transform -n "box";
createNode animCurveTA -n "box_rotateY";
	setAttr ".tan" 2;
	setAttr ".wgt" no;
	setAttr -s 3 ".ktv[0:2]"  0 0 30 90 60 90;
	setAttr -s 3 ".kot[1:2]"  5 5;
createNode animCurveTL -n "box_translateX";
	setAttr ".wgt" no;
	setAttr -s 2 ".ktv[0:1]"  0 0 30 10;
	setAttr -s 2 ".kit[0:1]"  1 1;
	setAttr -s 2 ".kot[0:1]"  1 1;
	setAttr -s 2 ".kix[0:1]"  1 1;
	setAttr -s 2 ".kiy[0:1]"  0 0;
	setAttr -s 2 ".kox[0:1]"  1 1;
	setAttr -s 2 ".koy[0:1]"  0 0;
	setAttr -s 2 ".kbd[0:1]"  no yes;
connectAttr "box_rotateY.o" "box.ry";
connectAttr "box_translateX.o" "box.tx";
)");
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_TRUE(read.warnings.empty()) << read.warnings[0].text;
    EXPECT_NEAR(valueAt("box.ry", 15), kPi / 4, 1e-12);  // 45 degrees, half way (30 fps)
    EXPECT_NEAR(valueAt("box.ry", 45), kPi / 2, 1e-12);  // stepped after the second key
    EXPECT_NEAR(valueAt("box.tx", 30), 25.4, 1e-12);     // 10 inches
    // Flat fixed tangents: the smooth step's middle.
    EXPECT_NEAR(valueAt("box.tx", 15), 12.7, 1e-12);
}

TEST(AnimationRead, RangeThatDoesNotFitItsElementsIsReportedAndDropped) {
    const auto read = readText(R"(createNode animCurveTU -n "c";
	setAttr -s 2 ".ktv[0:1]"  0 0 30;
	setAttr -s 2 ".kit[0:1]"  1 maybe;
)");
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.warnings.size(), 2u);
    EXPECT_EQ(read.warnings[0].text,
              "test.ma:2: setAttr c.ktv[0:1]: 3 values do not fit elements 0 to 1");
    EXPECT_EQ(read.warnings[1].text,
              "test.ma:3: setAttr c.kit[0:1]: a number is needed, not 'maybe'");
    EXPECT_EQ(mayastub::findPlug("c.ktv").numElements(), 0u);
}

}  // namespace
