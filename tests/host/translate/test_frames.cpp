// End to end: translating animated scenes at a time and over a frame range.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ToolRunner.h"

namespace {

namespace fs = std::filesystem;
using hosttest::runTool;
using hosttest::ToolRun;
using Json = nlohmann::ordered_json;

// The camera of maya-usd's simpleAnimatedCamera1.ma (tz keyed 9.5137 at frame 11, -31.4731 at
// frame 100, flat at both keys) and a proxy at z = -20 whose frame is keyed 1001 to 1101.
std::string shot() {
    return std::string(MVK_TEST_DATA_DIR) + "/animation/animatedCamera.ma";
}

std::vector<Json> lines(const ToolRun& run) {
    std::vector<Json> out;
    std::istringstream in(run.out);
    std::string line;
    while (std::getline(in, line)) {
        Json json = Json::parse(line, nullptr, false);
        EXPECT_FALSE(json.is_discarded()) << "not one JSON object per line:\n" << line;
        out.push_back(json);
    }
    return out;
}

TEST(Translate_Frames, EachFrameIsOneJsonLineFollowingTheAnimation) {
    ToolRun run =
        runTool({"translate", shot(), "--camera", "camera1", "--frames", "11:100:44.5", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<Json> reports = lines(run);
    ASSERT_EQ(reports.size(), 3u);
    const double times[] = {11, 55.5, 100};
    // Half way between two flat keys a curve is at the mean of their values.
    const double cameraZ[] = {9.5137459092238359, (9.5137459092238359 - 31.473115400760712) / 2,
                              -31.473115400760712};
    for (size_t f = 0; f < 3; ++f) {
        const Json& r = reports[f];
        EXPECT_EQ(r["time"], times[f]);
        const Json& params = r["procedurals"][0]["params"];
        EXPECT_EQ(params["frame"], 1001 + times[f] - 1);
        EXPECT_NEAR(params["cameraLocalPosition"][2].get<double>(), cameraZ[f] + 20, 1e-5);
        EXPECT_NEAR(params["cameraLocalPosition"][0].get<double>(), -5.8896235139696635, 1e-5);
        // A is the inverse of the camera's world matrix: its translation row is the negated
        // camera position.
        EXPECT_NEAR(params["cameraMatrixA"][14].get<double>(), -cameraZ[f], 1e-5);
        EXPECT_EQ(r["procedurals"][0]["postCreate"].size(), 3u);
    }
    // The focal length is keyed too, so the projection changes between the frames.
    EXPECT_NE(reports[0]["procedurals"][0]["params"]["cameraMatrixB"][0],
              reports[2]["procedurals"][0]["params"]["cameraMatrixB"][0]);
}

TEST(Translate_Frames, TimeGivesTheSameReportAsThatFrameOfASequence) {
    ToolRun one = runTool({"translate", shot(), "--camera", "camera1", "--time", "55.5", "--json"});
    ToolRun range =
        runTool({"translate", shot(), "--camera", "camera1", "--frames", "55.5:56", "--json"});
    ASSERT_EQ(one.exitCode, 0) << one.err;
    ASSERT_EQ(range.exitCode, 0) << range.err;
    const std::vector<Json> reports = lines(range);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(Json::parse(one.out), reports[0]);
}

TEST(Translate_Frames, BlockFilesCarryTheFrame) {
    const std::string dir = hosttest::freshFolder("frame_blocks");
    ToolRun run = runTool({"translate", shot(), "--frames", "1:2:0.5", "--blocks", dir});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char* name : {"1_0__crowd_crowdShape.block", "1.5_0__crowd_crowdShape.block",
                             "2_0__crowd_crowdShape.block"})
        EXPECT_TRUE(fs::exists(fs::u8path(dir) / name)) << name;
    // Frames a decimal step reaches are reported as the block names give them.
    run = runTool({"translate", shot(), "--frames", "0.1:0.3:0.1", "--json", "--blocks", dir});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<Json> reports = lines(run);
    ASSERT_EQ(reports.size(), 3u);
    for (size_t f = 0; f < 3; ++f) {
        const char* const names[] = {"0.1", "0.2", "0.3"};
        EXPECT_EQ(reports[f]["time"], std::stod(names[f])) << names[f];
        EXPECT_TRUE(
            fs::exists(fs::u8path(dir) / (std::string(names[f]) + "_0__crowd_crowdShape.block")));
    }
    run = runTool({"translate", shot(), "--frames", "1:2:0.1", "--json"});
    EXPECT_EQ(lines(run).at(7)["time"], 1.7);
}

TEST(Translate_Frames, BadRangesAreUsageErrors) {
    struct Row {
        std::vector<std::string> extra;
        const char* says;
    };
    const Row rows[] = {
        {{"--frames", "10:1"}, "--frames needs END >= START and a STEP above 0, not \"10:1\""},
        {{"--frames", "1:10:0"}, "--frames needs END >= START and a STEP above 0, not \"1:10:0\""},
        {{"--frames", "1:10:-1"},
         "--frames needs END >= START and a STEP above 0, not \"1:10:-1\""},
        {{"--frames", "1"}, "--frames needs START:END[:STEP] with finite numbers, not \"1\""},
        {{"--frames", "a:b"}, "--frames needs START:END[:STEP] with finite numbers, not \"a:b\""},
        {{"--frames", "1:nan"},
         "--frames needs START:END[:STEP] with finite numbers, not \"1:nan\""},
        {{"--frames", "0:1e9"}, "--frames gives more than 100000 frames: \"0:1e9\""},
        {{"--frames", "1:2", "--time", "1"}, "--time and --frames cannot be given together"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.extra[1]);
        std::vector<std::string> args = {"translate", shot()};
        args.insert(args.end(), row.extra.begin(), row.extra.end());
        ToolRun run = runTool(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(row.says), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
}

TEST(Translate_Frames, PlugDrivenByAnExpressionThatCannotRunKeepsItsValueAndSaysSoOnce) {
    const std::string dir = hosttest::freshFolder("expression_scene");
    const std::string scene = dir + "/expression.ma";
    hosttest::writeFile(scene,
                        "createNode transform -n \"crowd\";\n"
                        "createNode CrowdRenderProxy -n \"crowdShape\" -p \"crowd\";\n"
                        "\taddAttr -ci true -sn \"fra\" -ln \"frame\" -at \"float\";\n"
                        "\tsetAttr \".fra\" 7;\n"
                        "createNode expression -n \"expression1\";\n"
                        "\tsetAttr -k on \".nds\";\n"
                        "\tsetAttr \".ixp\" -type \"string\" \".O[0] = frame + rand(3);\";\n"
                        "connectAttr \"expression1.out[0]\" \"crowdShape.fra\";\n");
    ToolRun run = runTool({"translate", scene, "--frames", "1:3", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<Json> reports = lines(run);
    ASSERT_EQ(reports.size(), 3u);
    int warnings = 0;
    for (const Json& r : reports) {
        EXPECT_EQ(r["procedurals"][0]["params"]["frame"], 7.0);
        for (const Json& record : r["log"])
            if (record["function"] == "evaluate") {
                ++warnings;
                EXPECT_EQ(record["severity"], 0);
                EXPECT_EQ(record["text"],
                          "expression1: \"rand(3)\" on line 1 cannot be evaluated: its outputs "
                          "keep their stored values");
            }
    }
    EXPECT_EQ(warnings, 1);
}

// The common way to offset a crowd's cache: the proxy's frame is the scene's frame plus a
// constant, by an expression; every frame's block carries the offset frame.
TEST(Translate_Frames, ProxyFrameDrivenByAnExpressionReachesTheBlock) {
    const std::string dir = hosttest::freshFolder("expression_offset");
    const std::string scene = dir + "/offset.ma";
    hosttest::writeFile(scene,
                        "currentUnit -l centimeter -a degree -t pal;\n"
                        "createNode transform -n \"crowd\";\n"
                        "createNode CrowdRenderProxy -n \"crowdShape\" -p \"crowd\";\n"
                        "\taddAttr -ci true -sn \"fra\" -ln \"frame\" -at \"float\";\n"
                        "\tsetAttr \".fra\" 7;\n"
                        "createNode expression -n \"cacheOffset\";\n"
                        "\tsetAttr -k on \".nds\";\n"
                        "\tsetAttr \".ixp\" -type \"string\" \".O[0] = frame + 12;\";\n"
                        "connectAttr \":time1.o\" \"cacheOffset.tim\";\n"
                        "connectAttr \"cacheOffset.out[0]\" \"crowdShape.fra\";\n");
    ToolRun run = runTool({"translate", scene, "--frames", "1:3", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<Json> reports = lines(run);
    ASSERT_EQ(reports.size(), 3u);
    for (size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i]["procedurals"][0]["params"]["frame"], 13.0 + double(i));
        for (const Json& record : reports[i]["log"])
            EXPECT_NE(record["function"], "evaluate") << record.dump();
    }
}

}  // namespace
