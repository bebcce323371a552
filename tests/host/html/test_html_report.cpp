// The HTML report writer on records of its own: escaping, what it draws from the blocks and
// what it says when a block lacks something.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "html/HtmlGeometry.h"
#include "html/HtmlReport.h"
#include "ProceduralParameterBlock.h"

namespace {

using crowdproxy::html::escapeHtml;
using mvk::redshiftplugin::BlockItem;
using mvk::redshiftplugin::ProxyRenderParams;

namespace html = crowdproxy::html;

// The block the extension would write for `params`, as the host lists it.
std::vector<BlockItem> itemsOf(const ProxyRenderParams& params) {
    uint8_t* data = nullptr;
    uint64_t size = 0;
    mvk::redshiftplugin::serializeProxyRenderParams(params, data, size);
    std::vector<BlockItem> items;
    EXPECT_TRUE(mvk::redshiftplugin::readBlockItems(data, size, items));
    delete[] data;
    return items;
}

void setTranslation(float (&m)[16], float x, float y, float z) {
    for (int i = 0; i < 16; ++i) {
        m[i] = i % 5 == 0 ? 1.0f : 0.0f;
    }
    m[12] = x;
    m[13] = y;
    m[14] = z;
}

// A camera at `eye` looking down -z: A is the inverse of its world matrix, B its projection.
void setCamera(ProxyRenderParams& p, float ex, float ey, float ez, float nearPlane,
               float farPlane) {
    setTranslation(p.cameraMatrixA, -ex, -ey, -ez);
    for (float& v : p.cameraMatrixB) {
        v = 0.0f;
    }
    p.cameraMatrixB[0] = 2.0f;
    p.cameraMatrixB[5] = 3.0f;
    p.cameraMatrixB[10] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    p.cameraMatrixB[11] = -1.0f;
    p.cameraMatrixB[14] = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
}

html::Proxy proxyOf(uint64_t index, const std::string& node, const ProxyRenderParams& params) {
    html::Proxy proxy;
    proxy.index = index;
    proxy.node = node;
    proxy.created = true;
    proxy.procedural = node + "RedShift";
    proxy.itemsRead = true;
    proxy.items = itemsOf(params);
    return proxy;
}

std::string page(const html::Report& report) {
    std::ostringstream out;
    html::writeHtmlReport(out, report);
    return out.str();
}

size_t occurrences(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

TEST(HtmlEscape, MarkupControlBytesAndBrokenUtf8) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"a\"b'c&d", "a&quot;b&#39;c&amp;d"},
        {"tab\there\x7F", "tab\\x09here\\x7F"},
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
        {"bad \xFF\xC3 end", "bad \xEF\xBF\xBD\xEF\xBF\xBD end"},
        {"overlong \xC0\xBC", "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"cut \xE2\x82", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escapeHtml(c.in), c.out) << c.in;
    }
}

TEST(HtmlReport, EverythingFromTheSceneStaysText) {
    const std::string evil = "<script>document.title='owned'</script><img src=x onerror=y>\"'&";
    ProxyRenderParams params;
    params.cacheName = evil;
    params.proxyShadingEngine = evil;
    params.shadingEngineNames.insert({evil, evil + "<1>"});
    setTranslation(params.proxyWorldMatrix, 1, 2, 3);
    html::Report report;
    report.scene = "/tmp/" + evil + ".ma";
    report.camera = "|" + evil;
    report.timeUnit = evil;
    report.nodeTypes = {{evil, 31}};
    html::Frame frame;
    frame.materials = {evil};
    frame.proxies.push_back(proxyOf(0, "|grp|" + evil, params));
    html::Proxy failed;
    failed.index = 1;
    failed.node = "|" + evil + "2";
    frame.proxies.push_back(failed);
    frame.log.push_back({1, 1, evil, 7, evil, "RenderProxy |grp|" + evil + " says " + evil});
    frame.log.push_back({0, 0, evil, 0, evil, evil});
    frame.proxies[0].messages = {0};
    report.frames.push_back(frame);
    const std::string text = page(report);

    EXPECT_EQ(occurrences(text, "<script"), 1u) << "only the page's own script";
    EXPECT_EQ(occurrences(text, "<img"), 0u);
    EXPECT_EQ(occurrences(text, "onerror=y>"), 0u);
    EXPECT_GT(occurrences(text, escapeHtml(evil)), 10u);
    // Quoted attribute values cannot be closed early either.
    std::smatch match;
    ASSERT_TRUE(std::regex_search(text, match, std::regex("data-node=\"([^\"]*)\"")));
    EXPECT_EQ(match[1].str(), escapeHtml("|grp|" + evil));
}

TEST(HtmlReport, CameraPositionAndPlanesComeFromTheCameraMatrices) {
    ProxyRenderParams params;
    params.enableFrustumCulling = true;
    params.frustumMargin = 2.5f;
    params.cameraMargin = 4.0f;
    setTranslation(params.proxyWorldMatrix, 10, 0, 0);
    setCamera(params, 1, 2, 3, 0.5f, 200.0f);
    // The camera at (1, 2, 3) in the proxy's space: what the extension computes.
    params.cameraLocalPosition[0] = -9;
    params.cameraLocalPosition[1] = 2;
    params.cameraLocalPosition[2] = 3;
    const html::BlockPlacement placement = html::readPlacement(itemsOf(params));
    const html::CameraFromBlock camera = html::cameraFromBlock(placement);
    ASSERT_TRUE(camera.ok) << camera.problem;
    EXPECT_NEAR(camera.position.x, 1.0, 1e-9);
    EXPECT_NEAR(camera.position.y, 2.0, 1e-9);
    EXPECT_NEAR(camera.position.z, 3.0, 1e-9);
    EXPECT_NEAR(camera.nearDistance, 0.5, 1e-4);
    EXPECT_NEAR(camera.farDistance, 200.0, 1e-2);
    EXPECT_NEAR(camera.aspect, 1.5, 1e-6);
    // Near corner (right, top) at depth 0.5: x = 0.5 / 2, y = 0.5 / 3 from the camera.
    EXPECT_NEAR(camera.frustum.corners[2].x, 1.25, 1e-6);
    EXPECT_NEAR(camera.frustum.corners[2].y, 2.0 + 0.5 / 3.0, 1e-6);
    EXPECT_NEAR(camera.frustum.corners[2].z, 2.5, 1e-6);
    // The widened near plane is the margin closer; its side planes the margin further out.
    ASSERT_TRUE(camera.widened.ok);
    EXPECT_NEAR(camera.widened.corners[0].z, 3.0 - (0.5 - 2.5), 1e-5);
    // The proxy sits at x = 10, so its local (-9, 2, 3) is the camera's (1, 2, 3) in the world.
    const html::Vec3 inWorld = html::transformPoint(placement.localPosition, placement.world);
    EXPECT_NEAR(inWorld.x, 1.0, 1e-6);
    EXPECT_NEAR(inWorld.y, 2.0, 1e-6);
    EXPECT_NEAR(inWorld.z, 3.0, 1e-6);

    html::Report report;
    html::Frame frame;
    frame.proxies.push_back(proxyOf(0, "|p", params));
    report.frames.push_back(frame);
    const std::string text = page(report);
    EXPECT_NE(text.find("class=\"camera\" data-position=\"1 2 3\" data-near=\"0.5\""),
              std::string::npos);
    EXPECT_NE(text.find("class=\"margin\" data-margin=\"2.5\""), std::string::npos);
    EXPECT_NE(text.find("cameraMargin 4 around the camera"), std::string::npos);
    EXPECT_NE(text.find("<span data-camera-distance=\"\">0</span>"), std::string::npos);
    EXPECT_EQ(text.find("No camera view"), std::string::npos);
}

TEST(HtmlReport, WhatTheBlocksLackIsSaidNotMadeUp) {
    // Level of detail alone: a camera position in the block, no camera matrices.
    ProxyRenderParams lodOnly;
    lodOnly.enableLOD = true;
    setTranslation(lodOnly.proxyWorldMatrix, 5, 0, 5);
    lodOnly.cameraLocalPosition[0] = 1;
    html::Report report;
    report.camera = "|persp|perspShape";
    html::Frame frame;
    frame.proxies.push_back(proxyOf(0, "|lod", lodOnly));
    html::Proxy damaged = proxyOf(1, "|damaged", ProxyRenderParams());
    damaged.itemsRead = false;
    damaged.items.resize(3);
    damaged.blockError = {"cacheFileDir", 43, "string runs past the end of the block"};
    frame.proxies.push_back(damaged);
    html::Proxy refused;
    refused.index = 2;
    refused.node = "|refused";
    frame.proxies.push_back(refused);
    report.frames.push_back(frame);
    const std::string text = page(report);

    EXPECT_NE(text.find("No camera view: no block carries cameraMatrixA and cameraMatrixB"),
              std::string::npos);
    EXPECT_EQ(text.find("class=\"camera\""), std::string::npos);
    EXPECT_NE(text.find("this block has no cameraMatrixA to compare it with"), std::string::npos);
    EXPECT_NE(text.find("class=\"local-camera st-lod\" data-index=\"0\" data-world=\"6 0 5\""),
              std::string::npos);
    EXPECT_NE(text.find("2 proxy entries not drawn: no readable block"), std::string::npos);
    EXPECT_NE(text.find("Block unreadable: item cacheFileDir at byte offset 43"),
              std::string::npos);
    EXPECT_NE(text.find("No procedural: the renderer core refused it"), std::string::npos);
    EXPECT_EQ(occurrences(text, "class=\"proxy "), 1u) << "only the proxy with a block is drawn";
}

TEST(HtmlReport, FramesGetASliderAndACameraPath) {
    html::Report report;
    for (int f = 0; f < 3; ++f) {
        ProxyRenderParams params;
        params.enableFrustumCulling = true;
        setTranslation(params.proxyWorldMatrix, 0, 0, -20);
        setCamera(params, static_cast<float>(f * 10), 0, 0, 1.0f, 100.0f);
        html::Frame frame;
        frame.time = 1001 + f;
        frame.proxies.push_back(proxyOf(0, "|crowd", params));
        report.frames.push_back(frame);
    }
    const std::string text = page(report);
    EXPECT_NE(text.find("id=\"frame-slider\" type=\"range\" min=\"0\" max=\"2\""),
              std::string::npos);
    EXPECT_NE(text.find("class=\"camera-path\" data-points=\"3\""), std::string::npos);
    EXPECT_NE(text.find("frames 1001 to 1003, 3 translations"), std::string::npos);
    EXPECT_EQ(occurrences(text, "class=\"camera\" data-position="), 3u);
    EXPECT_NE(text.find("data-position=\"20 0 0\""), std::string::npos);
    // Only the first frame shows before the script runs.
    EXPECT_EQ(occurrences(text, "hidden-frame\" data-frame=\"0\""), 0u);
    EXPECT_GT(occurrences(text, "hidden-frame\" data-frame=\"2\""), 0u);
}

}  // namespace
