// Animated real scenes of the shared corpus, evaluated at given frames. The expected figures are
// the ones maya-usd's own tests read back from Maya (testUsdExportCamera.py) or the scenes' keys.

#include <mayaascii/MayaAsciiReader.h>

#include <maya/MDagPath.h>
#include <maya/MMatrix.h>
#include <maya/MPlug.h>
#include <maya/MTime.h>
#include <mayastub/PlugBuilder.h>
#include <mayastub/Scene.h>

#include <gtest/gtest.h>

#include "SharedScenes.h"

#include <cmath>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979323846;
const fs::path kCorpus = corpustest::sharedScenesFolder() / "corpus";

// Reads the corpus scene of that name, or skips the whole test when it is missing. A macro: a
// skip only ends the function it is written in, and the test body must end with it.
#define READ_CORPUS_SCENE(name)                                         \
    do {                                                                \
        const fs::path scenePath = kCorpus / (name);                    \
        if (!fs::is_regular_file(scenePath))                            \
            GTEST_SKIP() << "no shared scene " << scenePath.u8string(); \
        ASSERT_NO_FATAL_FAILURE(read(scenePath));                       \
    } while (false)

class CorpusAnimation : public ::testing::Test {
  protected:
    void read(const fs::path& path) {
        mayastub::resetScene();
        mayastub::addDefaultNodes();
        const mayaascii::ReadResult result = mayaascii::readMayaAsciiFile(path.u8string());
        ASSERT_TRUE(result.ok) << result.error;
    }
    void TearDown() override { mayastub::resetScene(); }

    static void at(double frame) { mayastub::setCurrentTime(MTime(frame, MTime::uiUnit())); }
    static double value(const std::string& plug) { return mayastub::findPlug(plug).asDouble(); }
    static MMatrix world(const std::string& node) {
        MDagPath path;
        EXPECT_TRUE(mayastub::findDagPath(node, path)) << node;
        return path.inclusiveMatrix();
    }
};

TEST_F(CorpusAnimation, UsdExportCameraTestCameraFollowsItsKeys) {
    READ_CORPUS_SCENE(
        "Autodesk__maya-usd__test_lib_usd_translators_UsdExportCameraTest_UsdExportCameraTest.ma");
    struct Row {
        double frame, tx, ty, rz;
    };
    // testUsdExportCamera.py, PerspCamAnimTransform: translate and rotateXYZ at four frames.
    const Row rows[] = {{1, 0, -5, 0}, {25, 5, 0, 90}, {49, 0, 5, 180}, {73, -5, 0, 270}};
    for (const Row& row : rows) {
        at(row.frame);
        const MMatrix m = world("PerspCamAnimTransform");
        EXPECT_NEAR(m(3, 0), row.tx, 1e-6) << row.frame;
        EXPECT_NEAR(m(3, 1), row.ty, 1e-6) << row.frame;
        EXPECT_NEAR(m(3, 2), 5.0, 1e-6) << row.frame;
        EXPECT_NEAR(value("PerspCamAnimTransform.rx"), 45 * kPi / 180, 1e-9);
        EXPECT_NEAR(value("PerspCamAnimTransform.rz"), row.rz * kPi / 180, 1e-9) << row.frame;
    }
    // The focal length is keyed from 35 at frame 1 to 100 at frame 25 and holds after.
    at(1);
    EXPECT_NEAR(value("PerspCamAnimShapeShape.fl"), 35.0, 1e-9);
    at(96);
    EXPECT_NEAR(value("PerspCamAnimShapeShape.fl"), 100.0, 1e-9);
    EXPECT_TRUE(mayastub::evaluationWarnings().empty());
}

TEST_F(CorpusAnimation, SimpleAnimatedCameraMovesBetweenItsKeys) {
    READ_CORPUS_SCENE("Autodesk__maya-usd__plugin_al_samples_simpleAnimatedCamera1.ma");
    // tz is keyed 9.5137 at frame 11 and -31.4731 at frame 100, flat (auto) at both: the key
    // values there, their mean half way.
    const double z11 = 9.5137459092238359, z100 = -31.473115400760712;
    at(11);
    EXPECT_NEAR(world("camera1")(3, 2), z11, 1e-9);
    at(55.5);
    EXPECT_NEAR(world("camera1")(3, 2), (z11 + z100) / 2, 1e-9);
    at(100);
    EXPECT_NEAR(world("camera1")(3, 2), z100, 1e-9);
    at(200);  // constant after the last key
    EXPECT_NEAR(world("camera1")(3, 2), z100, 1e-9);
    EXPECT_NEAR(world("camera1")(3, 0), -5.8896235139696635, 1e-9);
}

TEST_F(CorpusAnimation, ProxyUnderDrivenJointsGetsASoundMatrix) {
    READ_CORPUS_SCENE(
        "Autodesk__maya-usd__test_lib_usd_translators_UsdExportSkeletonTest_UsdExportSkeleton.ma");
    ASSERT_FALSE(mayastub::createNode("CrowdRenderProxy", "handProxy", "RHandPropAttach").isNull());
    MMatrix previous;
    for (double frame : {1.0, 2.0, 3.0}) {
        at(frame);
        const MMatrix m = world("handProxy");
        // The joints' scales are keyed at 1 and segment scale compensation is off: a rigid
        // placement scaled by SkelChar's 0.92, off the origin where the hand is.
        for (int r = 0; r < 3; ++r) {
            const double length =
                std::sqrt(m(r, 0) * m(r, 0) + m(r, 1) * m(r, 1) + m(r, 2) * m(r, 2));
            EXPECT_NEAR(length, 0.92, 1e-6) << "frame " << frame << " row " << r;
        }
        EXPECT_GT(std::fabs(m(3, 2)), 10.0) << frame;
        if (frame > 1.0) {
            EXPECT_FALSE(m == previous) << "the hand moves between frames";
        }
        previous = m;
    }
    EXPECT_TRUE(mayastub::evaluationWarnings().empty());
}

TEST_F(CorpusAnimation, OffsetParentMatrixPlacesTheAnimatedCube) {
    READ_CORPUS_SCENE(
        "Autodesk__maya-usd__test_testSamples_rig_with_opm_offset_parent_matrix_rig.ma");
    // pCylinder1's offset parent matrix scales by (0.5, 0.75, 0.5) and lifts by 1.5; its parent
    // pCube1 is keyed.
    for (double frame : {1.0, 12.0, 24.0}) {
        at(frame);
        const MMatrix local = mayastub::localMatrix(mayastub::findNode("pCylinder1"));
        const MMatrix opm = mayastub::getAttr("pCylinder1.opm").asMatrix();
        const MMatrix parent = world("pCube1");
        const MMatrix expected = local * opm * parent;
        const MMatrix got = world("pCylinder1");
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(got(r, c), expected(r, c), 1e-9) << frame;
        EXPECT_NEAR(opm(1, 1), 0.75, 1e-12);
        EXPECT_NEAR(opm(3, 1), 1.5, 1e-12);
        // pCube3 takes pCube1's world matrix as its offset: it rides on top of it.
        const MMatrix riding = mayastub::localMatrix(mayastub::findNode("pCube3")) *
                               world("pCube1") * world("rig_opm");
        const MMatrix pCube3 = world("pCube3");
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(pCube3(r, c), riding(r, c), 1e-9) << frame;
    }
    at(1);
    const MMatrix first = world("pCube1");
    at(24);
    EXPECT_FALSE(world("pCube1") == first) << "pCube1 is keyed";
    EXPECT_TRUE(mayastub::evaluationWarnings().empty());
}

// An ikRPsolver handle keyed over three frames moves a two-joint chain, and a cube is
// parent-constrained to its start joint. testUsdExportEulerFilter.py reads the cube's rotateXYZ
// back from Maya to four places; at the file's own frame the joints hold what Maya solved.
TEST_F(CorpusAnimation, EulerFilterTestChainFollowsItsHandle) {
    READ_CORPUS_SCENE(
        "Autodesk__maya-usd__test_lib_usd_translators_UsdExportEulerFilterTest_"
        "UsdExportEulerFilterTest.ma");
    const double deg = kPi / 180;
    struct Stored {
        const char* plug;
        double degrees;
    };
    const Stored stored[] = {
        {"joint1.rx", 0.41667044254269303},  {"joint1.ry", -7.997163072751122},
        {"joint1.rz", 174.12845392577671},   {"joint2.ry", -3.6214533162687599},
        {"pCube1.rx", -0.21669838269324138}, {"pCube1.ry", -1.8291377972941907},
        {"pCube1.rz", 174.18277840445072},  // the constraint's last rotation, .lr
    };
    at(1);
    for (const Stored& s : stored)
        EXPECT_NEAR(value(s.plug), s.degrees * deg, 1e-6 * std::fabs(s.degrees * deg)) << s.plug;
    struct Row {
        double frame, rx, ry, rz;
    } rows[] = {
        {1, -0.21669838, -1.8291378, 174.18279},
        {2, 0.027377421, -6.3026876, -179.2725},
        {3, 0.26995704, 0.286542, -172.7325},
    };
    for (const Row& row : rows) {
        at(row.frame);
        EXPECT_NEAR(value("pCube1.rx") / deg, row.rx, 5e-5) << row.frame;
        EXPECT_NEAR(value("pCube1.ry") / deg, row.ry, 5e-5) << row.frame;
        EXPECT_NEAR(value("pCube1.rz") / deg, row.rz, 5e-5) << row.frame;
    }
    for (const std::string& w : mayastub::evaluationWarnings())
        ADD_FAILURE() << w;
}

}  // namespace
