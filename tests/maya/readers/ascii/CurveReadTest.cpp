// A curve shape's own data is read where something evaluates the curve, in the file's linear
// unit, and passed over otherwise; data that makes no curve is said so.

#include <mayaascii/MayaAsciiReader.h>

#include <maya/MPlug.h>
#include <mayastub/CurveData.h>
#include <mayastub/PlugBuilder.h>
#include <mayastub/Scene.h>

#include "ReadTextSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using asciitest::readText;
using asciitest::warningsOf;
using mayastub::NurbsCurveData;
using mayastub::Value;

std::string curveFile(const std::string& unit, const std::string& data, bool used) {
    return "currentUnit -l " + unit +
           " -a degree -t film;\n"
           "createNode transform -n \"path\";\n"
           "createNode nurbsCurve -n \"pathShape\" -p \"path\";\n"
           "\tsetAttr -k off \".v\";\n"
           "\tsetAttr \".cc\" -type \"nurbsCurve\" \n" +
           data + ";\n" +
           (used ? "createNode curveInfo -n \"info\";\n"
                   "connectAttr \"pathShape.ws\" \"info.ic\";\n"
                 : "createNode transform -n \"other\";\n"
                   "connectAttr \"pathShape.msg\" \"other.msg\";\n");
}

const char* const kCubic =
    "\t\t3 1 0 no 3\n\t\t6 0 0 0 1 1 1\n\t\t4\n\t\t0 0 0\n\t\t1 2 0\n\t\t3 2 0\n\t\t4 0 0\n\t\t";

const NurbsCurveData* kept(const char* plug = "pathShape.cc") {
    static Value holder;
    holder = mayastub::getAttr(plug);
    return holder.asNurbsCurve();
}

TEST(CurveRead, DataOfACurveSomethingEvaluatesIsKept) {
    const mayaascii::ReadResult r = readText(curveFile("centimeter", kCubic, true));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(warningsOf(r), "");
    const NurbsCurveData* c = kept();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->degree, 3);
    EXPECT_EQ(c->form, 0);
    EXPECT_FALSE(c->rational);
    EXPECT_EQ(c->knots, (std::vector<double>{0, 0, 0, 1, 1, 1}));
    ASSERT_EQ(c->cvs.size(), 4u);
    EXPECT_EQ(c->cvs[1], (std::array<double, 4>{1, 2, 0, 1}));
    // What reads it sees it: the last vertex through the curve info node.
    EXPECT_EQ(mayastub::findPlug("info.cp[3].xv").asDouble(), 4);
}

TEST(CurveRead, DataNothingEvaluatesIsPassedOver) {
    const mayaascii::ReadResult r = readText(curveFile("centimeter", kCubic, false));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(warningsOf(r), "");
    EXPECT_EQ(kept(), nullptr);
}

TEST(CurveRead, VerticesComeInTheFilesUnitAndWeightsAsWritten) {
    const char* const rational =
        "\t\t2 1 0 yes 3\n\t\t4 0 0 1 1\n\t\t3\n\t\t1 0 0 1\n\t\t1 1 0 0.5\n\t\t0 1 0 1\n\t\t";
    ASSERT_TRUE(readText(curveFile("meter", rational, true)).ok);
    const NurbsCurveData* c = kept();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->rational);
    EXPECT_EQ(c->cvs[1], (std::array<double, 4>{100, 100, 0, 0.5}));
    // A curve on a surface holds the surface's parameters: no unit.
    const char* const onSurface = "\t\t1 1 0 no 2\n\t\t2 0 1\n\t\t2\n\t\t0.5 0.5\n\t\t1 0.25\n\t\t";
    ASSERT_TRUE(readText(curveFile("meter", onSurface, true)).ok);
    c = kept();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->dimension, 2);
    EXPECT_EQ(c->cvs[1], (std::array<double, 4>{1, 0.25, 0, 1}));
}

TEST(CurveRead, PeriodicCurveAsMayaWritesIt) {
    const char* const circle =
        "\t\t3 8 2 no 3\n\t\t13 -2 -1 0 1 2 3 4 5 6 7 8 9 10\n\t\t11\n"
        "\t\t0.78 0 -0.78\n\t\t0 0 -1.1\n\t\t-0.78 0 -0.78\n\t\t-1.1 0 0\n\t\t-0.78 0 0.78\n"
        "\t\t0 0 1.1\n\t\t0.78 0 0.78\n\t\t1.1 0 0\n\t\t0.78 0 -0.78\n\t\t0 0 -1.1\n"
        "\t\t-0.78 0 -0.78\n\t\t";
    const mayaascii::ReadResult r = readText(curveFile("centimeter", circle, true));
    EXPECT_EQ(warningsOf(r), "");
    const NurbsCurveData* c = kept();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->form, NurbsCurveData::kPeriodic);
    EXPECT_EQ(c->cvs.size(), 11u);
}

TEST(CurveRead, DataThatMakesNoCurveIsSaidSo) {
    struct Row {
        const char* data;
        const char* says;
    };
    const Row rows[] = {
        {"\t\t3 1 0 no 3\n\t\t6 0 0 0 1 1 1\n\t\t4\n\t\t0 0 0\n\t\t1 2 0\n\t\t3 2 0\n",
         "the control vertices end early"},
        {"\t\t3 1 0 no 3\n\t\t5 0 0 0 1 1\n\t\t4\n\t\t0 0 0\n\t\t1 2 0\n\t\t3 2 0\n\t\t4 0 0\n",
         "5 knots where 4 vertices of degree 3 need 6"},
        {"\t\t3 2 0 no 3\n\t\t6 0 0 0 1 1 1\n\t\t4\n\t\t0 0 0\n\t\t1 2 0\n\t\t3 2 0\n\t\t4 0 0\n",
         "2 spans of degree 3 need 5 control vertices, not 4"},
        {"\t\t0 1 0 no 3\n\t\t1 0\n\t\t1\n\t\t0 0 0\n",
         "the degree is not a whole number from 1 to 15"},
        {"\t\t3 1 4 no 3\n", "the form is not a whole number from 0 to 2"},
        {"\t\t1 1 0 no 3\n\t\t2 0 1\n\t\t2\n\t\t0 0 0\n\t\t1 0 0 9\n",
         "1 numbers follow the last control vertex"},
        {"\t\t1 1 0 no 3\n\t\t2 0 1\n\t\t2\n\t\t0 0 0\n\t\t1 0 zero\n",
         "a curve's data holds numbers, not 'zero'"},
    };
    for (const Row& row : rows) {
        const mayaascii::ReadResult r = readText(curveFile("centimeter", row.data, true));
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_NE(warningsOf(r).find(row.says), std::string::npos) << row.says << " in:\n"
                                                                   << warningsOf(r);
        EXPECT_EQ(kept(), nullptr) << row.says;
    }
}

}  // namespace
