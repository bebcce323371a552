// A rig written by Maya: a cube parent-constrained to a joint.

#include <mayaascii/MayaAsciiReader.h>

#include <maya/MDagPath.h>
#include <maya/MMatrix.h>
#include <mayastub/PlugBuilder.h>
#include <mayastub/Scene.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

MMatrix world(const std::string& name) {
    MDagPath path;
    EXPECT_TRUE(mayastub::findDagPath(name, path)) << name;
    return path.inclusiveMatrix();
}

TEST(ConstraintScene, ParentConstrainedCubeFollowsTheJoint) {
    mayastub::resetScene();
    const mayaascii::ReadResult result = mayaascii::readMayaAsciiFile(
        std::string(MVK_TEST_DATA_DIR) + "/ascii/real/UsdExportEulerFilterTest.ma");
    ASSERT_TRUE(result.ok) << result.error;
    // The cube's stored translate and rotate are all zero: where it ends up is the constraint's.
    const MMatrix joint = world("joint1");
    const MMatrix cube = world("pCube1");
    EXPECT_GT(std::fabs(joint[3][0]), 0.01);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(cube[i][j], joint[i][j], 1e-9) << i << "," << j;
    for (const std::string& w : mayastub::evaluationWarnings())
        EXPECT_EQ(w.find("pCube1"), std::string::npos) << w;
    mayastub::resetScene();
}

TEST(ConstraintScene, OffsetsAndRestValuesReadInInternalUnits) {
    mayastub::resetScene();
    const mayaascii::ReadResult result = mayaascii::readMayaAsciiText(
        "requires maya \"2022\";\n"
        "currentUnit -l millimeter -a degree -t film;\n"
        "createNode pointConstraint -n \"pc\";\n"
        "\tsetAttr \".o\" -type \"double3\" 10 0 0 ;\n"
        "\tsetAttr \".rst\" -type \"double3\" 0 20 0 ;\n"
        "createNode aimConstraint -n \"ac\";\n"
        "\tsetAttr \".o\" -type \"double3\" 0 90 0 ;\n"
        "\tsetAttr \".a\" -type \"double3\" 0 0 -1 ;\n"
        "createNode parentConstraint -n \"prc\";\n"
        "\tsetAttr \".tg[0].tot\" -type \"double3\" 0 0 30 ;\n"
        "\tsetAttr \".tg[0].tor\" -type \"double3\" 0 0 180 ;\n"
        "\tsetAttr \".rsrr\" -type \"double3\" 45 0 0 ;\n"
        "createNode scaleConstraint -n \"sc\";\n"
        "\tsetAttr \".o\" -type \"double3\" 2 2 2 ;\n",
        "units.ma");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(result.warnings.empty());
    const double pi = std::acos(-1.0);
    struct Case {
        const char* plug;
        mayastub::Double3 want;
    } cases[] = {
        {"pc.o", {1, 0, 0}},          {"pc.rst", {0, 2, 0}},        {"ac.o", {0, pi / 2, 0}},
        {"ac.a", {0, 0, -1}},         {"prc.tg[0].tot", {0, 0, 3}}, {"prc.tg[0].tor", {0, 0, pi}},
        {"prc.rsrr", {pi / 4, 0, 0}}, {"sc.o", {2, 2, 2}},
    };
    for (const Case& c : cases) {
        const mayastub::Double3 got = mayastub::getAttr(c.plug).asDouble3();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[i], c.want[i], 1e-12) << c.plug;
    }
    mayastub::resetScene();
}

}  // namespace
