// Tests of MTime's units and current time, and of MString's number texts.

#include "SceneFixture.h"

#include <maya/MPlug.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>
#include <maya/MTime.h>
#include <maya/MUintArray.h>

#include <cmath>

using namespace mayastub;

namespace {

TEST_F(SceneTest, Time_ConvertsBetweenUnitsThroughSeconds) {
    struct Case {
        double value;
        MTime::Unit from;
        MTime::Unit to;
        double expected;
    } cases[] = {
        {48, MTime::kFilm, MTime::kSeconds, 2.0},
        {48, MTime::kFilm, MTime::kNTSCFrame, 60.0},
        {6, MTime::kFilm, MTime::kSeconds, 0.25},
        {1, MTime::kSeconds, MTime::kMilliseconds, 1000.0},
        {90, MTime::kMinutes, MTime::kHours, 1.5},
        {10, MTime::kGames, MTime::kPALFrame, 10.0 * 25 / 15},
        {1, MTime::kShowScan, MTime::kPALField, 50.0 / 48},
        {1, MTime::kSeconds, MTime::k120FPS, 120.0},
        {1, MTime::kSeconds, MTime::k23_976FPS, 24000.0 / 1001},
        {12, MTime::kNTSCField, MTime::kNTSCField, 12.0},
        {5, MTime::kFilm, MTime::kInvalid, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(MTime(c.value, c.from).asUnits(c.to), c.expected, 1e-12)
            << c.value << " " << c.from << " -> " << c.to;
    MTime t(3, MTime::kPALFrame);
    t.as(MTime::kFilm);
    EXPECT_EQ(t.unit(), MTime::kPALFrame);
    EXPECT_TRUE(MTime(24, MTime::kFilm) == MTime(1, MTime::kSeconds));
}

TEST_F(SceneTest, Time_UiUnitIsTheScenesUnitAndDefaultsToFilm) {
    EXPECT_EQ(MTime::uiUnit(), MTime::kFilm);
    EXPECT_EQ(MTime().unit(), MTime::kFilm);
    EXPECT_DOUBLE_EQ(MTime().value(), 1.0);
    ASSERT_TRUE(setTimeUnit(MTime::kPALFrame));
    EXPECT_EQ(MTime::uiUnit(), MTime::kPALFrame);
    EXPECT_EQ(MTime().unit(), MTime::kPALFrame);
    EXPECT_EQ(setTimeUnit(MTime::kUserDef), MS::kInvalidParameter);
    EXPECT_EQ(MTime::setUIUnit(MTime::kInvalid), MS::kInvalidParameter);
    EXPECT_EQ(MTime::uiUnit(), MTime::kPALFrame);
    resetScene();
    EXPECT_EQ(MTime::uiUnit(), MTime::kFilm);
}

TEST_F(SceneTest, Time_CurrentTimeIsWhatTimeNodesRead) {
    MObject time = createNode("time", "time1");
    setCurrentTime(MTime(2.0, MTime::kSeconds));
    EXPECT_DOUBLE_EQ(findPlug(time, "o").asDouble(), 48.0);
    ASSERT_TRUE(setTimeUnit(MTime::kNTSCFrame));
    EXPECT_DOUBLE_EQ(currentTime().value(), 60.0);
    EXPECT_DOUBLE_EQ(findPlug(time, "outTime").asMTime().as(MTime::kSeconds), 2.0);
    // Setting outTime, as a scene file does, sets the current time in the scene's unit.
    ASSERT_TRUE(setAttr(time, "o", 15.0));
    EXPECT_DOUBLE_EQ(currentTime().as(MTime::kSeconds), 0.5);
}

TEST_F(SceneTest, Time_UnitNamesOfCurrentUnit) {
    struct Case {
        const char* text;
        MTime::Unit unit;
    } cases[] = {
        {"film", MTime::kFilm},
        {"pal", MTime::kPALFrame},
        {"ntsc", MTime::kNTSCFrame},
        {"game", MTime::kGames},
        {"show", MTime::kShowScan},
        {"palf", MTime::kPALField},
        {"ntscf", MTime::kNTSCField},
        {"hour", MTime::kHours},
        {"min", MTime::kMinutes},
        {"sec", MTime::kSeconds},
        {"millisec", MTime::kMilliseconds},
        {"120fps", MTime::k120FPS},
        {"2fps", MTime::k2FPS},
        {"6000fps", MTime::k6000FPS},
        {"23.976fps", MTime::k23_976FPS},
        {"29.97df", MTime::k29_97DF},
        {"29.97fps", MTime::k29_97FPS},
        {"48000fps", MTime::k48000FPS},
        {"90fps", MTime::k90FPS},
    };
    for (const Case& c : cases) {
        MTime::Unit got = MTime::kInvalid;
        EXPECT_TRUE(timeUnitFromString(c.text, got)) << c.text;
        EXPECT_EQ(got, c.unit) << c.text;
        EXPECT_EQ(timeUnitName(c.unit), c.text);
    }
    MTime::Unit got = MTime::kFilm;
    for (const char* bad : {"", "fps", "7fps", "24.0fps", "Film", "-24fps"})
        EXPECT_FALSE(timeUnitFromString(bad, got)) << bad;
    // 24fps is film by another name.
    EXPECT_TRUE(timeUnitFromString("24fps", got));
    EXPECT_EQ(got, MTime::kFilm);
}

TEST(MStringTest, AppendsNumbersInPlainDecimal) {
    MString s("lambert2SG");
    s += "<";
    s += 731u;
    s += ">";
    EXPECT_STREQ(s.asChar(), "lambert2SG<731>");
    MString big;
    big += 4294967295u;
    big += -12;
    big += 0.1;
    big += 2.5f;
    EXPECT_STREQ(big.asChar(), "4294967295-120.12.5");
    EXPECT_EQ(s.asChar(), s.asUTF8());
    MString utf("h\xc3\xa9");
    EXPECT_EQ(utf.length(), 3u);
    EXPECT_EQ(utf.numChars(), 2u);
    EXPECT_TRUE(MString("a") < MString("b"));
    EXPECT_TRUE(MString("x") == "x");
    EXPECT_TRUE(MString() == "");
}

TEST(MArrayTest, AppendKeepsEarlierEntries) {
    MStringArray names;
    names.append("first");
    MUintArray values;
    values.append(7);
    names.append("CrowdProxyStub");
    values.append(31);
    ASSERT_EQ(names.length(), 2u);
    EXPECT_EQ(names[0], MString("first"));
    EXPECT_EQ(names[1], MString("CrowdProxyStub"));
    EXPECT_EQ(values[1], 31u);
    EXPECT_EQ(values.remove(5), MS::kInvalidParameter);
}

}  // namespace
