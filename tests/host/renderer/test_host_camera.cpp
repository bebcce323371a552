// The render camera the host plays: its projection in the renderer's mirrored space, worked out
// here by hand for an orthographic and a perspective camera.
#include "renderer/HostObjects.h"

#include <maya/MDagPath.h>
#include <maya/MSelectionList.h>
#include <mayaascii/MayaAsciiReader.h>
#include <mayastub/PlugBuilder.h>
#include <mayastub/Scene.h>

#include <gtest/gtest.h>

#include <string>

namespace {

MDagPath cameraPath(const std::string& scene, const char* name) {
    mayastub::resetScene();
    const mayaascii::ReadResult read = mayaascii::readMayaAsciiText(scene, "camera.ma");
    EXPECT_TRUE(read.ok) << read.error;
    MSelectionList list;
    list.add(name);
    MDagPath path;
    EXPECT_TRUE(list.getDagPath(0, path));
    return path;
}

void expectMatrix(const RSMatrix4x4& got, const float (&expected)[16]) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(got.m[i], expected[i], 1e-6f) << "element " << i / 4 << "," << i % 4;
    }
}

TEST(HostCamera, OrthographicProjectionFollowsOrthoWidthApertureAndClipPlanes) {
    // 40 units wide, apertures 2 x 1 inches (so 20 high), clip planes 1 and 101.
    const MDagPath path = cameraPath(
        "//Maya ASCII 2024 scene\n"
        "createNode transform -n \"top\";\n"
        "createNode camera -n \"topShape\" -p \"top\";\n"
        "\tsetAttr \".o\" yes;\n\tsetAttr \".ow\" 40;\n"
        "\tsetAttr \".hfa\" 2;\n\tsetAttr \".vfa\" 1;\n"
        "\tsetAttr \".ncp\" 1;\n\tsetAttr \".fcp\" 101;\n",
        "topShape");
    crowdproxy::HostCamera camera(path);
    // P maps x by 2 / 40, y by 2 / 20, z by -2 / 100 and moves z by -(101 + 1) / 100; mirroring z
    // on both sides leaves the z scale and turns the z offset's sign.
    const float expected[16] = {0.05f, 0, 0, 0, 0, 0.1f, 0, 0, 0, 0, -0.02f, 0, 0, 0, 1.02f, 1};
    expectMatrix(camera.GetMatrixB(-1), expected);
}

TEST(HostCamera, PerspectiveProjectionUsesMayasDefaultsWhereUnset) {
    const MDagPath path = cameraPath(
        "//Maya ASCII 2024 scene\n"
        "createNode transform -n \"cam\";\n"
        "createNode camera -n \"camShape\" -p \"cam\";\n",
        "camShape");
    crowdproxy::HostCamera camera(path);
    // Focal length 35 mm on a 1.41732 x 0.94488 inch back, clip planes 0.1 and 10000.
    const double n = 0.1, f = 10000.0;
    const float sx = static_cast<float>(2.0 * 35.0 / (1.41732 * 25.4));
    const float sy = static_cast<float>(2.0 * 35.0 / (0.94488 * 25.4));
    const float zz = static_cast<float>(-(f + n) / (f - n));
    const float zw = static_cast<float>(2.0 * f * n / (f - n));
    // Mirrored on both sides: the (2,3) and (3,2) terms change sign, (2,2) does not.
    const float expected[16] = {sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, zz, 1, 0, 0, zw, 0};
    expectMatrix(camera.GetMatrixB(-1), expected);
}

}  // namespace
