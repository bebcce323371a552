// Scenes written by Maya itself (2016 to 2024), read from the shared scene folder.

#include <mayaascii/MayaAsciiReader.h>

#include <maya/MDagPath.h>
#include <maya/MMatrix.h>
#include <maya/MPlug.h>
#include <maya/MString.h>
#include <maya/MTime.h>
#include <mayastub/PlugBuilder.h>
#include <mayastub/Scene.h>

#include "ByteSource.h"
#include "ReaderInternal.h"
#include "ReadTextSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using mayaascii::ReadResult;
using ::testing::Contains;

namespace {

constexpr double kPi = 3.14159265358979323846;

const char* const kScenes[] = {
    "ColorTestStandardSurface.ma", "UsdExportCameraTest.ma", "UsdExportGeomSubsetTest.ma",
    "UsdExportInstancesTest.ma",   "UsdExportLightTest.ma",
};

std::string scenePath(const std::string& file) {
    return std::string(MVK_TEST_DATA_DIR) + "/ascii/real/" + file;
}

ReadResult readScene(const std::string& file) {
    mayastub::resetScene();
    return mayaascii::readMayaAsciiFile(scenePath(file));
}

using asciitest::connectionList;

mayastub::Value attr(const std::string& nodeDotPlug) {
    MStatus status;
    mayastub::Value value = mayastub::getAttr(nodeDotPlug, &status);
    EXPECT_TRUE(status) << nodeDotPlug;
    return value;
}

// Row-vector rotation matrices, as Maya composes them.
MMatrix rotation(int axis, double degrees) {
    const double a = degrees * kPi / 180.0, c = std::cos(a), s = std::sin(a);
    MMatrix m;
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    m(i, i) = c;
    m(i, j) = s;
    m(j, i) = -s;
    m(j, j) = c;
    return m;
}

void expectNear(const MMatrix& actual, const MMatrix& expected, double tolerance) {
    for (unsigned r = 0; r < 4; ++r) {
        for (unsigned c = 0; c < 4; ++c) {
            EXPECT_NEAR(actual(r, c), expected(r, c), tolerance) << "(" << r << "," << c << ")";
        }
    }
}

TEST(RealScenes, EveryMayaSceneReadsWithoutErrorOrWarning) {
    for (const char* file : kScenes) {
        const ReadResult result = readScene(file);
        EXPECT_TRUE(result.ok) << result.error;
        for (const auto& w : result.warnings) {
            ADD_FAILURE() << w.text;
        }
        EXPECT_GT(mayastub::nodeCount(), 40u) << file;
    }
}

// Pieces of 16 bytes put every token and every skipped value across a boundary.
TEST(RealScenes, TinyReadPiecesGiveTheSameGraph) {
    for (const char* file : kScenes) {
        readScene(file);
        const std::vector<std::string> expected = connectionList();
        const size_t nodes = mayastub::nodeCount();

        mayastub::resetScene();
        mayaascii::detail::FileSource source;
        std::string why;
        ASSERT_TRUE(source.open(scenePath(file), why)) << why;
        const ReadResult result = mayaascii::detail::readFromSource(source, file, 16);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(mayastub::nodeCount(), nodes) << file;
        EXPECT_EQ(connectionList(), expected) << file;
    }
}

TEST(RealScenes, CamerasPerspectiveAndOrthographic) {
    const ReadResult result = readScene("UsdExportCameraTest.ma");
    ASSERT_TRUE(result.ok) << result.error;
    const std::vector<MObject> cameras = mayastub::nodesOfType("camera");
    EXPECT_EQ(cameras.size(), 11u);
    size_t orthographic = 0;
    for (const MObject& camera : cameras) {
        orthographic += mayastub::getAttr(camera, "o").asBool() ? 1 : 0;
    }
    EXPECT_EQ(orthographic, 5u);
    EXPECT_TRUE(attr("OrthoCamStaticShape.orthographic").asBool());
    EXPECT_DOUBLE_EQ(attr("OrthoCamStaticShape.orthographicWidth").asDouble(), 11.905709188224801);
    EXPECT_DOUBLE_EQ(attr("OrthoCamStaticShape.focalLength").asDouble(), 50.0);
    EXPECT_FALSE(attr("PerspCamStaticShape.o").asBool());
    EXPECT_TRUE(attr("PerspCamStaticShape.dof").asBool());  // set 1, then yes
    EXPECT_DOUBLE_EQ(attr("PerspCamStaticShape.cap").component(0), 1.4173228346456694);
    EXPECT_DOUBLE_EQ(attr("PerspCamStaticShape.cap").component(1), 0.94488188976377963);
}

TEST(RealScenes, TransformsGiveTheWorldMatricesMayaWould) {
    const ReadResult result = readScene("UsdExportCameraTest.ma");
    ASSERT_TRUE(result.ok) << result.error;
    MDagPath path;
    ASSERT_TRUE(mayastub::findDagPath("PerspectiveCamera", path));
    EXPECT_STREQ(path.fullPathName().asChar(),
                 "|UsdExportCameraTest|Cameras|ViewCheck|PerspectiveCamera");
    // r = (60, 0, -135) degrees in xyz order, t = (-25, 25, 25), scale 1 within 3e-16.
    MMatrix expected = rotation(0, 59.999999999999993) * rotation(2, -135.0);
    expected(3, 0) = -25;
    expected(3, 1) = 25;
    expected(3, 2) = 25;
    expectNear(path.inclusiveMatrix(), expected, 1e-12);

    ASSERT_TRUE(mayastub::findDagPath("PerspCamStaticShape", path));
    MMatrix camera = rotation(0, 45.0);
    camera(3, 1) = -5;
    camera(3, 2) = 5;
    expectNear(path.inclusiveMatrix(), camera, 1e-12);
}

TEST(RealScenes, PerFaceAssignmentThroughObjectGroups) {
    const ReadResult result = readScene("UsdExportGeomSubsetTest.ma");
    ASSERT_TRUE(result.ok) << result.error;
    const std::vector<std::string> links = connectionList();
    EXPECT_THAT(links, Contains("pPlaneShape1.instObjGroups[0].objectGroups[1] -> "
                                "blinn1SG.dagSetMembers[0]"));
    EXPECT_THAT(links, Contains("pPlaneShape2.instObjGroups[0].objectGroups[2] -> "
                                "blinn1SG.dagSetMembers[1]"));
    EXPECT_THAT(links, Contains("pPlaneShape1.instObjGroups[0].objectGroups[2] -> "
                                "lambert2SG.dagSetMembers[0]"));
    EXPECT_THAT(links, Contains("pPlaneShape1.compInstObjGroups[0].compObjectGroups[0] -> "
                                "initialShadingGroup.dagSetMembers[0]"));
    EXPECT_THAT(links, Contains("groupId2.groupId -> "
                                "pPlaneShape1.compInstObjGroups[0].compObjectGroups[0]"
                                ".compObjectGroupId"));
}

TEST(RealScenes, TwelveFaceGroupsOnTwelveShadingEngines) {
    const ReadResult result = readScene("ColorTestStandardSurface.ma");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(mayastub::nodesOfType("shadingEngine").size(), 12u + 2u);  // + the two defaults
    const std::vector<std::string> links = connectionList();
    // Face group k of the combined mesh and the whole of plane k share engine k + 1 (13 for 0).
    for (int k = 0; k < 12; ++k) {
        const int number = k == 0 ? 13 : k + 1;
        const std::string engine = "standardSurface" + std::to_string(number) + "SG";
        EXPECT_THAT(links, Contains("pPlaneShape13.instObjGroups[0].objectGroups[" +
                                    std::to_string(k) + "] -> " + engine + ".dagSetMembers[0]"));
        EXPECT_THAT(links, Contains("pPlaneShape" + std::to_string(number - 1) +
                                    ".instObjGroups[0] -> " + engine + ".dagSetMembers[1]"));
    }
    EXPECT_DOUBLE_EQ(mayastub::currentTime().as(MTime::kFilm), 1001.0);
}

TEST(RealScenes, InstancePathsPickTheirInstanceInConnections) {
    const ReadResult result = readScene("UsdExportInstancesTest.ma");
    ASSERT_TRUE(result.ok) << result.error;
    MStatus status;
    const MObject shape = mayastub::findNode("|pCube1|pCube2|pCubeShape2", &status);
    ASSERT_TRUE(status);
    const std::vector<MDagPath> paths = mayastub::dagPaths(shape);
    ASSERT_EQ(paths.size(), 4u);
    std::vector<std::string> names;
    for (const MDagPath& p : paths) {
        names.push_back(p.fullPathName().asChar());
    }
    const std::vector<std::string> links = connectionList();
    // The file connects the four paths in this order, each to the next element of dsm.
    const char* const written[] = {"|pCube1|pCube2|pCubeShape2", "|pCube1|pCube3|pCubeShape2",
                                   "|pCube4|pCube2|pCubeShape2", "|pCube4|pCube3|pCubeShape2"};
    int element = 1;  // |pCube1|pCubeShape1 comes first
    for (const char* path : written) {
        const auto at = std::find(names.begin(), names.end(), path);
        ASSERT_NE(at, names.end()) << path;
        const std::string instance = std::to_string(at - names.begin());
        EXPECT_THAT(links, Contains("pCubeShape2.instObjGroups[" + instance +
                                    "] -> initialShadingGroup.dagSetMembers[" +
                                    std::to_string(element) + "]"))
            << path;
        ++element;
        if (element == 3) {
            ++element;  // |pCube4|pCubeShape1 sits between them
        }
    }
    // The namespaced shape instanced under another namespaced transform.
    const MObject nsShape = mayastub::findNode("|ns:group2|ns:pCube6|ns:pCubeShape5", &status);
    ASSERT_TRUE(status);
    EXPECT_EQ(mayastub::dagPaths(nsShape).size(), 2u);
    EXPECT_EQ(mayastub::nodeName(nsShape), "ns:pCubeShape5");
}

TEST(RealScenes, LightsJoinTheDefaultLightSet) {
    const ReadResult result = readScene("UsdExportLightTest.ma");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(mayastub::nodeType(mayastub::findNode("defaultLightSet")), "objectSet");
    EXPECT_THAT(connectionList(),
                Contains("directionalLight1.instObjGroups[0] -> defaultLightSet.dagSetMembers[0]"));
    // Written without a space before ';'.
    const mayastub::Double3 r = attr("directionalLight1.r").asDouble3();
    EXPECT_NEAR(r[0], -20 * kPi / 180, 1e-12);
    EXPECT_NEAR(r[1], -40 * kPi / 180, 1e-12);
}

}  // namespace
