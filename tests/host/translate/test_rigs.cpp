// End to end: a render camera placed by a rig, as the extension sees it frame after frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ToolRunner.h"

namespace {

using Json = nlohmann::ordered_json;

const std::string kCameraOnDolly = std::string(MVK_TEST_DATA_DIR) + "/rigs/cameraOnDolly.ma";

// One report per frame, frames 1, 6 and 11 translated in turn by one process.
std::vector<Json> translateFrames() {
    const hosttest::ToolRun run = hosttest::runTool(
        {"translate", kCameraOnDolly, "--camera", "shotCam", "--frames", "1:11:5", "--json"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<Json> reports;
    size_t start = 0;
    while (start < run.out.size()) {
        size_t end = run.out.find('\n', start);
        if (end == std::string::npos)
            end = run.out.size();
        Json json = Json::parse(run.out.substr(start, end - start), nullptr, false);
        EXPECT_FALSE(json.is_discarded()) << run.out;
        reports.push_back(json);
        start = end + 1;
    }
    return reports;
}

TEST(Translate_Rigs, CameraParentConstrainedToAnAnimatedDollyFollowsIt) {
    // The dolly runs from x = 0 at frame 1 to x = 100 at frame 11, turned a quarter about y; the
    // camera rides 50 above it and 100 behind it in the dolly's own space, so 100 along -x.
    const std::vector<Json> reports = translateFrames();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[1]["time"], 6.0);
    EXPECT_EQ(reports[2]["time"], 11.0);
    for (const Json& report : reports) {
        const double frame = report["time"].get<double>();
        SCOPED_TRACE(frame);
        ASSERT_EQ(report["procedurals"].size(), 1u);
        const Json& params = report["procedurals"][0]["params"];
        const double dolly = (frame - 1) * 10;
        const double camera[3] = {dolly - 100, 50, 500};
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(params["cameraLocalPosition"][i].get<double>(), camera[i], 1e-3);
        // World to camera: the camera's position goes to the origin, and the camera, turned with
        // the dolly, looks down -z of its own space along world -x.
        const Json& a = params["cameraMatrixA"];
        for (int c = 0; c < 3; ++c) {
            double origin = a[12 + c].get<double>();
            for (int r = 0; r < 3; ++r)
                origin += camera[r] * a[4 * r + c].get<double>();
            EXPECT_NEAR(origin, 0.0, 1e-3) << "column " << c;
        }
        EXPECT_NEAR(a[2].get<double>(), 1.0, 1e-6);  // world x is the camera's +z
        for (const Json& record : report["log"])
            EXPECT_EQ(record["text"].get<std::string>().find("driven by"), std::string::npos)
                << record["text"];
    }
}

TEST(Translate_Rigs, CameraOnAMotionPathAndACacheOffsetByAnExpression) {
    // The path's parameter runs unevenly along x at y 50, z 500; in fraction mode the camera
    // covers equal lengths in equal times, 0 to 100 over frames 1 to 11, looking along it (its
    // -z is the path's front). The proxy's frame is the scene's plus 1000.
    const hosttest::ToolRun run =
        hosttest::runTool({"translate", std::string(MVK_TEST_DATA_DIR) + "/rigs/cameraOnPath.ma",
                           "--camera", "shotCam", "--frames", "1:11:5", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<Json> reports;
    for (size_t start = 0, end; start < run.out.size(); start = end + 1) {
        end = std::min(run.out.find('\n', start), run.out.size());
        reports.push_back(Json::parse(run.out.substr(start, end - start)));
    }
    ASSERT_EQ(reports.size(), 3u);
    for (const Json& report : reports) {
        const double frame = report["time"].get<double>();
        SCOPED_TRACE(frame);
        const Json& params = report["procedurals"][0]["params"];
        EXPECT_EQ(params["frame"], frame + 1000);
        const double camera[3] = {(frame - 1) * 10, 50, 500};
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(params["cameraLocalPosition"][i].get<double>(), camera[i], 1e-3);
        EXPECT_NEAR(params["cameraMatrixA"][2].get<double>(), -1.0, 1e-6);  // world x is -z
        for (const Json& record : report["log"]) {
            const std::string text = record["text"];
            EXPECT_EQ(text.find("driven by"), std::string::npos) << text;
            EXPECT_EQ(text.find("cannot be evaluated"), std::string::npos) << text;
        }
    }
}

}  // namespace
