// A rig written by Maya: a cube parent-constrained to a joint.

#include <mayaascii/MayaAsciiReader.h>

#include <maya/MDagPath.h>
#include <maya/MMatrix.h>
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

}  // namespace
