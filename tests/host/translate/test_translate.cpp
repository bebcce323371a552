// End to end: the built crowdproxy on the bundled example and on small scenes of the tests' own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ProxyRenderParams.h"
#include "ToolRunner.h"
#include "ExpectedCrowdData.h"

namespace {

namespace fs = std::filesystem;
using hosttest::runTool;
using hosttest::ToolRun;
using Json = nlohmann::ordered_json;

const char* const kNoCamera = expected::kNoCameraText;
const char* const kMotionBlurWarning = expected::kMotionBlurWarning;

Json parse(const ToolRun& run) {
    Json json = Json::parse(run.out, nullptr, false);
    EXPECT_FALSE(json.is_discarded()) << "not JSON:\n" << run.out << "\nstderr:\n" << run.err;
    return json;
}

// The example translated once per set of options; every test reads the same runs.
const Json& exampleReport(const std::vector<std::string>& extra = {}) {
    static std::map<std::vector<std::string>, Json> cache;
    auto found = cache.find(extra);
    if (found != cache.end()) {
        return found->second;
    }
    std::vector<std::string> args = {"translate", "--json"};
    args.insert(args.end(), extra.begin(), extra.end());
    ToolRun run = runTool(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return cache[extra] = parse(run);
}

std::vector<const Json*> logWithText(const Json& report, const std::string& text) {
    std::vector<const Json*> found;
    for (const Json& record : report["log"]) {
        if (record["text"].get<std::string>() == text) {
            found.push_back(&record);
        }
    }
    return found;
}

std::vector<std::string> keys(const Json& object) {
    std::vector<std::string> names;
    for (auto it = object.begin(); it != object.end(); ++it) {
        names.push_back(it.key());
    }
    return names;
}

// The block length from the items a report lists, by the format's own arithmetic.
uint64_t expectedBlockSize(const Json& params) {
    uint64_t size = 203;
    for (const char* s : {"crowdFields", "cacheName", "cacheFileDir", "characterFiles", "dirmap",
                          "shadingNamespaces", "proxyShadingEngine", "layoutFile", "terrainFile"}) {
        size += params[s].get<std::string>().size();
    }
    for (auto it = params["shadingEngineNames"].begin(); it != params["shadingEngineNames"].end();
         ++it) {
        size += it.key().size() + it.value().get<std::string>().size() + 2;
    }
    size += params.contains("motionBlurStart") ? 12 : 0;
    size += params.contains("cameraIsOrtho") ? 1 : 0;
    size += params.contains("cameraMatrixA") ? 136 : 0;
    size += params.contains("cameraLocalPosition") ? 12 : 0;
    return size;
}

const std::regex kUniqueName("^[A-Za-z0-9_:]+<[0-9]+>$");

std::string shadingEngineOf(const std::string& uniqueName) {
    return uniqueName.substr(0, uniqueName.find('<'));
}

TEST(Translate_Example, ReportsSceneCameraTimeAndNodeTypes) {
    const Json& report = exampleReport();
    EXPECT_EQ(report["apiVersion"], 2613);
    EXPECT_EQ(report["timeUnit"], "film");
    EXPECT_EQ(report["time"], 1.0);
    EXPECT_EQ(report["camera"], "|persp|perspShape");
    EXPECT_NE(report["scene"].get<std::string>().find("crowdExample.ma"), std::string::npos);
    ASSERT_EQ(report["nodeTypes"].size(), 1u);
    EXPECT_EQ(report["nodeTypes"][0]["name"], "CrowdRenderProxy");
    EXPECT_EQ(report["nodeTypes"][0]["value"], 31);
    EXPECT_EQ(keys(report), (std::vector<std::string>{"scene", "apiVersion", "timeUnit", "time",
                                                      "files", "camera", "nodeTypes", "materials",
                                                      "procedurals", "failed", "log", "problems"}));
    // The counts are those of the records, by the one set of level names.
    const char* const names[] = {"error", "warning", "info"};
    std::map<std::string, int> counted;
    for (const Json& record : report["log"]) {
        counted[record["level"].get<std::string>()] += 1;
        EXPECT_EQ(record["level"], names[record["severity"].get<int>()]);
    }
    EXPECT_EQ(report["problems"], (Json{{"error", counted["error"]},
                                        {"warning", counted["warning"]},
                                        {"info", counted["info"]}}));
}

TEST(Translate_Example, OneProceduralPerProxyWithNameTypeIdCallsAndBlockSize) {
    const Json& report = exampleReport();
    const std::vector<std::string> nodes = {"|crowdMarch|crowdMarchShape",
                                            "|crowdPlaza|crowdPlazaShape",
                                            "|crowdBackground|crowdBackgroundShape"};
    ASSERT_EQ(report["procedurals"].size(), nodes.size());
    EXPECT_TRUE(report["failed"].empty());
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Json& p = report["procedurals"][i];
        SCOPED_TRACE(nodes[i]);
        EXPECT_EQ(p["index"], i);
        EXPECT_EQ(p["node"], nodes[i]);
        EXPECT_EQ(p["name"], nodes[i] + "RedShift");
        EXPECT_EQ(p["typeId"],
                  (Json::array({expected::kCrowdTypeIdWords[0], expected::kCrowdTypeIdWords[1],
                                expected::kCrowdTypeIdWords[2], expected::kCrowdTypeIdWords[3]})));
        EXPECT_EQ(p["postCreate"],
                  Json::parse(R"(["PostCreateStepA", "PostCreateStepB", "PostCreateQuery"])"));
        ASSERT_TRUE(p["params"].is_object());
        EXPECT_EQ(p["blockSize"].get<uint64_t>(), expectedBlockSize(p["params"]));
        EXPECT_EQ(p["params"]["version"], 1);
        EXPECT_FALSE(p.contains("blockError"));
    }
}

TEST(Translate_Example, ParamsFollowTheBlockOrderAndCarryOnlyPresentSections) {
    const Json& report = exampleReport();
    const Json& plaza = report["procedurals"][1]["params"];
    // Every conditional section is present for the plaza: the full item list, in block order.
    std::vector<std::string> everyItem;
    for (const expected::BlockItemName& item : expected::kBlockItems) {
        everyItem.push_back(item.name);
    }
    EXPECT_EQ(keys(plaza), everyItem);
    const Json& march = report["procedurals"][0]["params"];
    EXPECT_FALSE(march.contains("motionBlurStart"));
    EXPECT_FALSE(march.contains("cameraIsOrtho"));
    EXPECT_FALSE(march.contains("cameraLocalPosition"));
    EXPECT_EQ(march["proxyWorldMatrix"].size(), 16u);
}

TEST(Translate_Example, MarchHasMotionBlurSwitchedOffByInstancingWithFourSamples) {
    const Json& report = exampleReport();
    const Json& march = report["procedurals"][0]["params"];
    EXPECT_EQ(march["motionBlur"], false);
    EXPECT_EQ(march["instancingEnabled"], true);
    EXPECT_EQ(march["cacheName"], "march_v003");
    EXPECT_EQ(march["cacheFileDir"], "caches/march");
    EXPECT_EQ(march["characterFiles"], "characters/soldier.json");
    EXPECT_EQ(march["objectIDBase"], 100);
    EXPECT_EQ(march["logLevel"], 1);
    EXPECT_EQ(march["frame"], 1.0);
    auto warnings = logWithText(report, kMotionBlurWarning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ((*warnings[0])["module"], 1);
    EXPECT_EQ((*warnings[0])["severity"], 0);
    EXPECT_EQ((*warnings[0])["line"], 204);
    EXPECT_EQ((*warnings[0])["function"], "Eval");
    EXPECT_EQ((*warnings[0])["node"], "|crowdMarch|crowdMarchShape");
    EXPECT_EQ(keys(*warnings[0]),
              (std::vector<std::string>{"module", "severity", "level", "function", "line", "file",
                                        "text", "node"}));
}

TEST(Translate_Example, PlazaHasCameraDataFromThePerspectiveCamera) {
    const Json& plaza = exampleReport()["procedurals"][1]["params"];
    EXPECT_EQ(plaza["motionBlur"], true);
    EXPECT_EQ(plaza["motionBlurStart"], -0.5);
    EXPECT_EQ(plaza["motionBlurWindowSize"], 1.0);
    EXPECT_EQ(plaza["motionBlurSamples"], 3);
    EXPECT_EQ(plaza["enableFrustumCulling"], true);
    EXPECT_EQ(plaza["cameraIsOrtho"], false);
    EXPECT_EQ(plaza["frustumMargin"], 10.0);
    EXPECT_EQ(plaza["cameraMargin"], 50.0);
    EXPECT_EQ(plaza["enableLOD"], true);
    EXPECT_EQ(plaza["renderEntityFraction"], 0.5);
    EXPECT_EQ(plaza["geometryTag"], 2);
    EXPECT_EQ(plaza["objectIDMode"], 1);
    EXPECT_EQ(plaza["visibleInRefractions"], false);
    EXPECT_EQ(plaza["rsSubdivisionRule"], 1);
    EXPECT_EQ(plaza["layoutFile"], "layouts/plaza.layout");
    // persp sits at (180, 90, 360); the plaza is translated by (80, 0, 40) only.
    const Json& local = plaza["cameraLocalPosition"];
    EXPECT_NEAR(local[0].get<double>(), 100.0, 1e-3);
    EXPECT_NEAR(local[1].get<double>(), 90.0, 1e-3);
    EXPECT_NEAR(local[2].get<double>(), 320.0, 1e-3);
    // cameraMatrixA is world-to-camera: it takes the camera's own position to the origin.
    const Json& a = plaza["cameraMatrixA"];
    const double position[4] = {180.0, 90.0, 360.0, 1.0};
    for (int c = 0; c < 4; ++c) {
        double sum = 0.0;
        for (int r = 0; r < 4; ++r) {
            sum += position[r] * a[4 * r + c].get<double>();
        }
        EXPECT_NEAR(sum, c == 3 ? 1.0 : 0.0, 1e-3) << "column " << c;
    }
    // cameraMatrixB is the projection from 35 mm on Maya's default film back, clip 1 to 5000.
    const Json& b = plaza["cameraMatrixB"];
    EXPECT_NEAR(b[0].get<double>(), 2.0 * 35.0 / (1.41732 * 25.4), 1e-4);
    EXPECT_NEAR(b[5].get<double>(), 2.0 * 35.0 / (0.94488 * 25.4), 1e-4);
    EXPECT_NEAR(b[10].get<double>(), -5001.0 / 4999.0, 1e-5);
    EXPECT_EQ(b[11], -1.0);
    EXPECT_NEAR(b[14].get<double>(), -2.0 * 5000.0 / 4999.0, 1e-5);
    EXPECT_EQ(b[15], 0.0);
}

TEST(Translate_Example, BackgroundReportsItsMissingAttributesAndKeepsPresets) {
    const Json& report = exampleReport();
    const Json& background = report["procedurals"][2]["params"];
    EXPECT_EQ(background["frame"], 1.0);
    EXPECT_EQ(background["cacheFileDir"], "");
    EXPECT_EQ(background["renderEntityFraction"], 1.0);
    EXPECT_EQ(background["geometryTag"], 0);
    EXPECT_EQ(background["rsMatteAlpha"], 1.0);
    EXPECT_EQ(background["rsEnableMatte"], true);
    EXPECT_EQ(background["castsShadows"], false);
    const std::string node = "|crowdBackground|crowdBackgroundShape";
    for (const char* attribute :
         {"frame", "cacheDirs", "renderEntityPercent", "geometryTag", "rsMatteAlpha"}) {
        auto found =
            logWithText(report, "RenderProxy " + node + " node attribute not found: " + attribute);
        ASSERT_EQ(found.size(), 1u) << attribute;
        EXPECT_EQ((*found[0])["severity"], 1);
        EXPECT_EQ((*found[0])["function"], "Eval");
    }
    // The other two proxies have all 39 attributes.
    for (const Json& record : report["log"]) {
        const std::string text = record["text"];
        EXPECT_EQ(text.find("|crowdMarch|"), std::string::npos) << text;
        EXPECT_EQ(text.find("|crowdPlaza|"), std::string::npos) << text;
    }
}

TEST(Translate_Example, MaterialsKeepRepeatsAndShadingEngineNamesAgree) {
    const Json& report = exampleReport();
    EXPECT_EQ(report["materials"], Json::parse(R"(["skinSG", "uniformSG", "helmetSG",
                              "skinSG", "uniformSG", "helmetSG", "skinSG", "coatSG", "hairSG",
                              "skinSG", "coatSG", "hairSG"])"));
    const std::vector<std::vector<std::string>> engines = {
        {"helmetSG", "skinSG", "uniformSG"},
        {"coatSG", "hairSG", "helmetSG", "skinSG", "uniformSG"},
        {"coatSG", "hairSG", "skinSG"}};
    std::map<std::string, std::string> uniqueNames;
    for (size_t i = 0; i < engines.size(); ++i) {
        const Json& names = report["procedurals"][i]["params"]["shadingEngineNames"];
        EXPECT_EQ(keys(names), engines[i]) << i;
        for (auto it = names.begin(); it != names.end(); ++it) {
            const std::string value = it.value();
            EXPECT_TRUE(std::regex_match(value, kUniqueName)) << value;
            EXPECT_EQ(shadingEngineOf(value), it.key());
            // One engine, one unique name, whichever proxy reaches it.
            auto known = uniqueNames.emplace(it.key(), value);
            EXPECT_EQ(known.first->second, value);
        }
    }
    const std::string marchShading = report["procedurals"][0]["params"]["proxyShadingEngine"];
    const std::string plazaShading = report["procedurals"][1]["params"]["proxyShadingEngine"];
    const std::string backgroundShading = report["procedurals"][2]["params"]["proxyShadingEngine"];
    EXPECT_TRUE(std::regex_match(marchShading, kUniqueName)) << marchShading;
    EXPECT_EQ(shadingEngineOf(marchShading), "crowdPreviewSG");
    EXPECT_EQ(plazaShading, marchShading);
    EXPECT_EQ(shadingEngineOf(backgroundShading), "backgroundPreviewSG");
    EXPECT_NE(backgroundShading, marchShading);
    EXPECT_FALSE(logWithText(report,
                             "Adding shading engine skinSG to available materials for "
                             "Redshift.")
                     .empty());
}

TEST(Translate_Example, TransformIsTheWorldMatrixWithZMirrored) {
    const Json& report = exampleReport();
    const Json& plaza = report["procedurals"][1];
    // No rotation or scale: the mirrored translation (80, 0, -40) and a flipped z axis.
    const Json expected = Json::parse("[1,0,0,0, 0,1,0,0, 0,0,-1,0, 80,0,-40,1]");
    ASSERT_EQ(plaza["transform"].size(), 16u);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(plaza["transform"][i].get<double>(), expected[i].get<double>(), 1e-5) << i;
    }
    const Json& world = plaza["params"]["proxyWorldMatrix"];
    EXPECT_EQ(world[12], 80.0);
    EXPECT_EQ(world[14], 40.0);
    const Json& background = report["procedurals"][2];
    EXPECT_NEAR(background["transform"][14].get<double>(), 400.0, 1e-3);
    EXPECT_NEAR(background["transform"][15].get<double>(), 1.0, 1e-6);
}

TEST(Translate_Camera, OrthographicCameraKeepsCullingButSendsNoCameraMatrices) {
    const Json& report = exampleReport({"--camera", "top"});
    EXPECT_EQ(report["camera"], "|top|topShape");
    const Json& plaza = report["procedurals"][1]["params"];
    EXPECT_EQ(plaza["enableFrustumCulling"], true);
    EXPECT_EQ(plaza["cameraIsOrtho"], true);
    EXPECT_FALSE(plaza.contains("frustumMargin"));
    EXPECT_FALSE(plaza.contains("cameraMatrixA"));
    EXPECT_TRUE(plaza.contains("cameraLocalPosition"));  // level of detail still wants it
    const Json& background = report["procedurals"][2]["params"];
    EXPECT_EQ(background["cameraIsOrtho"], true);
    EXPECT_FALSE(background.contains("cameraLocalPosition"));
    EXPECT_TRUE(logWithText(report, kNoCamera).empty());
    // The shape's path names the same camera as its transform.
    EXPECT_EQ(exampleReport({"--camera", "|top|topShape"})["camera"], "|top|topShape");
}

TEST(Translate_Camera, MissingCameraDisablesCullingAndLevelOfDetailForEveryProxy) {
    const Json& report = exampleReport({"--camera", "noSuchCamera"});
    EXPECT_TRUE(report["camera"].is_null());
    auto messages = logWithText(report, kNoCamera);
    ASSERT_EQ(messages.size(), 3u);
    for (const Json* message : messages) {
        EXPECT_EQ((*message)["severity"], 0);
        EXPECT_EQ((*message)["line"], 577);
        EXPECT_EQ((*message)["function"], "Create");
    }
    for (const Json& p : report["procedurals"]) {
        EXPECT_EQ(p["params"]["enableFrustumCulling"], false);
        EXPECT_EQ(p["params"]["enableLOD"], false);
        EXPECT_FALSE(p["params"].contains("cameraLocalPosition"));
    }
    bool named = false;
    for (const Json& record : report["log"]) {
        named =
            named || record["text"].get<std::string>().find("noSuchCamera") != std::string::npos;
    }
    EXPECT_TRUE(named) << "the unknown camera name is not reported";
}

TEST(Translate_Camera, NodeThatIsNotACameraGivesNoCamera) {
    const Json& report = exampleReport({"--camera", "crowdMarch"});
    EXPECT_TRUE(report["camera"].is_null());
    EXPECT_EQ(logWithText(report, kNoCamera).size(), 3u);
}

// A camera that cannot be used: the message lists the ones --camera could have named.
TEST(Translate_Camera, AnUnusableCameraNameListsTheScenesCameras) {
    const std::string cameras =
        "; the scene's cameras: |persp|perspShape, |top|topShape, |front|frontShape, "
        "|side|sideShape";
    const struct {
        const char* name;
        std::string message;
    } rows[] = {
        {"noSuchCamera", "Camera noSuchCamera matches no node: translating without a camera"},
        {"crowdMarch", "Camera crowdMarch is not a camera: translating without one"},
    };
    for (const auto& row : rows) {
        const Json& report = exampleReport({"--camera", row.name});
        EXPECT_EQ(logWithText(report, row.message + cameras).size(), 1u) << row.name;
    }
}

// Without --camera a scene that has no persp is translated without a camera; the log says why
// and what --camera could name, as an info (nothing is wrong until a proxy wants a camera).
TEST(Translate_Camera, NoPerspAndNoCameraOptionSaysWhichCamerasTheSceneHas) {
    const ToolRun run =
        runTool({"translate", std::string(MVK_TEST_DATA_DIR) + "/rigs/cameraOnDolly.ma", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Json report = parse(run);
    EXPECT_TRUE(report["camera"].is_null());
    const auto notes = logWithText(report,
                                   "No --camera given and the scene has no persp: translating "
                                   "without a camera; the scene's cameras: |shotCam|shotCamShape");
    ASSERT_EQ(notes.size(), 1u) << run.out;
    EXPECT_EQ((*notes[0])["level"], "info");
    EXPECT_FALSE(notes[0]->contains("node"));
    // A scene with persp needs no such word.
    for (const Json& record : exampleReport()["log"])
        EXPECT_EQ(record["text"].get<std::string>().find("No --camera"), std::string::npos);
}

TEST(Translate_Options, ApiVersionMismatchIsWarnedAndRegistrationGoesOn) {
    const Json& report = exampleReport({"--api-version", "2612"});
    EXPECT_EQ(report["apiVersion"], 2612);
    auto warnings = logWithText(
        report,
        "The Mirvak Redshift procedural has been build with Redshift API version 2613 while the "
        "calling Redshift plugin is using API version 2612. Please use a mirvak redshift "
        "procedural with the same API version when possible.");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ((*warnings[0])["line"], 96);
    EXPECT_EQ((*warnings[0])["function"], "Register");
    EXPECT_EQ(report["procedurals"].size(), 3u);
    EXPECT_TRUE(logWithText(exampleReport(), (*warnings[0])["text"]).empty());
}

TEST(Translate_Options, LogLevelSetsTheThreshold) {
    const Json& serious = exampleReport({"--log-level", "0"});
    ASSERT_FALSE(serious["log"].empty());
    for (const Json& record : serious["log"]) {
        EXPECT_EQ(record["severity"], 0) << record["text"];
    }
    // Missing attributes are reported at 1, added shading engines at 2.
    std::set<int> severities;
    for (const Json& record : exampleReport({"--log-level", "1"})["log"]) {
        severities.insert(record["severity"].get<int>());
    }
    EXPECT_EQ(severities, (std::set<int>{0, 1}));
}

// The debugging option behind the leak check: translating again before PurgeAll gives the same
// procedurals, and everything is still released at the end.
TEST(Translate_Options, RepeatTranslatesAgainBeforePurgeAllAndReportsTheLastPass) {
    const Json& once = exampleReport();
    const Json& thrice = exampleReport({"--repeat", "3"});
    EXPECT_EQ(thrice["procedurals"], once["procedurals"]);
    EXPECT_EQ(thrice["materials"], once["materials"]);
    // The extension's messages come with each pass; the host's check of the files the
    // procedurals will read comes once, after the last.
    size_t checks = 0;
    for (const Json& record : once["log"]) {
        checks += record["text"].get<std::string>().find("that the procedural will read") !=
                          std::string::npos
                      ? 1
                      : 0;
    }
    EXPECT_GT(checks, 0u);
    EXPECT_EQ(thrice["log"].size(), 3 * (once["log"].size() - checks) + checks);
    for (const Json& record : thrice["log"]) {
        EXPECT_EQ(record["text"].get<std::string>().find("still alive"), std::string::npos)
            << record["text"];
    }
    for (const char* bad : {"0", "1001", "x"}) {
        EXPECT_EQ(runTool({"translate", "--repeat", bad}).exitCode, 2) << bad;
    }
}

TEST(Translate_Options, TimeIsAFrameInTheSceneTimeUnit) {
    const Json& report = exampleReport({"--time", "12.5"});
    EXPECT_EQ(report["time"], 12.5);
    // Only the background lacks a frame attribute, so only it follows the time given.
    EXPECT_EQ(report["procedurals"][2]["params"]["frame"], 12.5);
    EXPECT_EQ(report["procedurals"][0]["params"]["frame"], 1.0);
}

TEST(Translate_Summary, PrintsEachProxyAndLogsToStderr) {
    ToolRun run = runTool({"translate"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("|crowdPlaza|crowdPlazaShape"), std::string::npos);
    EXPECT_NE(run.out.find("|crowdPlaza|crowdPlazaShapeRedShift, block "), std::string::npos);
    EXPECT_NE(run.out.find("skinSG"), std::string::npos);
    EXPECT_NE(run.out.find("node attribute not found: cacheDirs"), std::string::npos);
    EXPECT_NE(run.err.find("Redshift deformation blur is limited to 3 samples."),
              std::string::npos);
    EXPECT_EQ(run.out.find('{'), std::string::npos) << "the summary is not JSON";
}

// Blocks written by --blocks, then read back by inspect.
class BlockFiles : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder_ = hosttest::freshFolder("blocks");
        ToolRun run = runTool({"translate", "--json", "--blocks", folder_});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        report_ = parse(run);
    }
    static std::string folder_;
    static Json report_;
};
std::string BlockFiles::folder_;
Json BlockFiles::report_;

TEST_F(BlockFiles, OneFilePerProcedural_NamedByIndexAndCleanedNode) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::u8path(folder_))) {
        names.insert(entry.path().filename().u8string());
    }
    EXPECT_EQ(names, (std::set<std::string>{"0__crowdMarch_crowdMarchShape.block",
                                            "1__crowdPlaza_crowdPlazaShape.block",
                                            "2__crowdBackground_crowdBackgroundShape.block"}));
}

TEST_F(BlockFiles, InspectGivesTheSameParamsAsTheReport) {
    for (const Json& p : report_["procedurals"]) {
        const std::string node = p["node"];
        std::string cleaned = node;
        for (char& c : cleaned) {
            c = c == '|' ? '_' : c;
        }
        const std::string file =
            folder_ + "/" + std::to_string(p["index"].get<int>()) + "_" + cleaned + ".block";
        EXPECT_EQ(hosttest::readFile(file).size(), p["blockSize"].get<size_t>());
        ToolRun run = runTool({"inspect", file, "--json"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        Json inspected = parse(run);
        EXPECT_EQ(inspected["blockSize"], p["blockSize"]);
        EXPECT_EQ(inspected["params"], p["params"]) << node;
        EXPECT_EQ(keys(inspected), (std::vector<std::string>{"blockSize", "params"}));

        ToolRun listing = runTool({"inspect", file});
        ASSERT_EQ(listing.exitCode, 0) << listing.err;
        EXPECT_NE(listing.out.find("proxyShadingEngine"), std::string::npos);
        EXPECT_NE(listing.out.find("rsMatteAlpha"), std::string::npos);
    }
}

TEST_F(BlockFiles, DamagedBlocksAreInputErrorsNamingItemAndOffset) {
    const std::string source = folder_ + "/0__crowdMarch_crowdMarchShape.block";
    const std::string bytes = hosttest::readFile(source);
    ASSERT_GT(bytes.size(), 203u);
    struct Case {
        const char* name;
        std::string bytes;
        const char* item;
    };
    const Case cases[] = {
        {"truncated", bytes.substr(0, bytes.size() - 1), "rsMatteAlpha"},
        {"padded", bytes + std::string(1, '\0'), nullptr},
        {"empty", std::string(), "version"},
        {"cut in a string", bytes.substr(0, 3), nullptr},
    };
    // Damaged copies go to a folder of their own: the block folder must keep only what
    // translate wrote, whatever order the cases run in.
    const std::string damaged = hosttest::freshFolder("damaged_blocks");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = damaged + "/damaged.bin";
        hosttest::writeFile(file, c.bytes);
        for (bool json : {false, true}) {
            ToolRun run = json ? runTool({"inspect", "--json", file}) : runTool({"inspect", file});
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_TRUE(run.out.empty()) << "printed as if valid:\n" << run.out;
            EXPECT_NE(run.err.find(file), std::string::npos) << run.err;
            EXPECT_NE(run.err.find("byte offset"), std::string::npos) << run.err;
            if (c.item) {
                EXPECT_NE(run.err.find(std::string("item ") + c.item), std::string::npos)
                    << run.err;
            }
        }
    }
    const std::string truncatedOffset = "at byte offset " + std::to_string(bytes.size() - 4);
    hosttest::writeFile(damaged + "/damaged.bin", bytes.substr(0, bytes.size() - 1));
    EXPECT_NE(runTool({"inspect", damaged + "/damaged.bin"}).err.find(truncatedOffset),
              std::string::npos);
}

TEST(Inspect, FloatsPrintWithNineDigitsAndNonFiniteAsStrings) {
    mvk::redshiftplugin::ProxyRenderParams params;
    params.frame = 0.1f;
    params.rsMatteAlpha = std::nanf("");
    params.rsMinEdgeLength = INFINITY;
    params.rsOutOfFrustumFactor = -INFINITY;
    params.renderEntityFraction = 16777217.0f;  // 16777216 as a float
    params.proxyWorldMatrix[15] = 3.14159274f;
    uint8_t* data = nullptr;
    uint64_t size = 0;
    mvk::redshiftplugin::serializeProxyRenderParams(params, data, size);
    const std::string folder = hosttest::freshFolder("floats");
    hosttest::writeFile(folder + "/floats.block",
                        std::string(reinterpret_cast<const char*>(data), size));
    delete[] data;
    ToolRun run = runTool({"inspect", folder + "/floats.block", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\"frame\": 0.100000001"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"rsMatteAlpha\": \"nan\""), std::string::npos);
    EXPECT_NE(run.out.find("\"rsMinEdgeLength\": \"inf\""), std::string::npos);
    EXPECT_NE(run.out.find("\"rsOutOfFrustumFactor\": \"-inf\""), std::string::npos);
    EXPECT_NE(run.out.find("\"renderEntityFraction\": 16777216.0"), std::string::npos);
    Json json = parse(run);
    EXPECT_EQ(json["blockSize"], 203);
    EXPECT_EQ(static_cast<float>(json["params"]["proxyWorldMatrix"][15].get<double>()),
              3.14159274f);
}

// A scene of the test's own: a namespaced proxy under a group, with an instance.
const char* const kSmallScene =
    "//Maya ASCII 2024 scene\n"
    "requires maya \"2024\";\n"
    "currentUnit -l centimeter -a degree -t pal;\n"
    "createNode transform -n \"grp\";\n"
    "createNode transform -n \"other\";\n"
    "createNode CrowdRenderProxy -n \"ns:proxy\" -p \"grp\";\n"
    "\taddAttr -ci true -sn \"cnm\" -ln \"cacheName\" -dt \"string\";\n"
    "\tsetAttr \".cnm\" -type \"string\" \"../../escape\";\n"
    "parent -s -nc -r -add \"|grp|ns:proxy\" \"other\";\n"
    "select -ne :time1;\n"
    "\tsetAttr \".o\" 7;\n"
    "setKeyframe -t 3 \"grp.tx\";\n";

TEST(Translate_OwnScene, InstancesGetOneEntryEachAndBlockNamesStayInTheFolder) {
    const std::string folder = hosttest::freshFolder("own");
    const std::string scene = folder + "/small.ma";
    hosttest::writeFile(scene, kSmallScene);
    const std::string blocks = folder + "/blocks";
    ToolRun run = runTool({"translate", scene, "--json", "--blocks", blocks});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    Json report = parse(run);
    EXPECT_EQ(report["scene"], scene);
    EXPECT_EQ(report["timeUnit"], "pal");
    EXPECT_EQ(report["time"], 7.0);
    EXPECT_TRUE(report["camera"].is_null());
    ASSERT_EQ(report["procedurals"].size(), 2u);
    EXPECT_EQ(report["procedurals"][0]["node"], "|grp|ns:proxy");
    EXPECT_EQ(report["procedurals"][1]["node"], "|other|ns:proxy");
    EXPECT_EQ(report["procedurals"][0]["params"]["frame"], 7.0);
    EXPECT_TRUE(report["materials"].empty());
    // The reader's warnings are log records naming the scene and the line.
    bool warned = false;
    for (const Json& record : report["log"]) {
        if (record["function"] == "readMayaAsciiFile") {
            warned = true;
            EXPECT_EQ(record["line"], 12);
            EXPECT_EQ(record["file"], scene);
            EXPECT_NE(record["text"].get<std::string>().find("small.ma:12"), std::string::npos);
            EXPECT_NE(record["text"].get<std::string>().find("setKeyframe"), std::string::npos);
        }
    }
    EXPECT_TRUE(warned);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::u8path(blocks))) {
        names.insert(entry.path().filename().u8string());
    }
    EXPECT_EQ(names, (std::set<std::string>{"0__grp_ns_proxy.block", "1__other_ns_proxy.block"}));
    std::set<std::string> all;
    for (const auto& entry : fs::recursive_directory_iterator(fs::u8path(folder))) {
        all.insert(entry.path().filename().u8string());
    }
    EXPECT_EQ(all.size(), 4u) << "something was written outside the block folder";
}

TEST(Translate_OwnScene, CharacterFilesResolveAgainstTheSceneFolder) {
    // The example copied elsewhere still finds its characters, wherever the tool runs from.
    const std::string folder = hosttest::freshFolder("moved");
    const fs::path examples = fs::u8path(hosttest::binFolder()) / "examples";
    fs::copy(examples, fs::u8path(folder), fs::copy_options::recursive);
    ToolRun run = runTool({"translate", "--json", folder + "/crowdExample.ma"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(parse(run)["materials"].size(), 12u);
    // A relative scene path resolves against the tool's working folder, the characters against
    // the scene's.
    const std::string relative =
        fs::relative(fs::u8path(folder) / "crowdExample.ma", fs::current_path()).u8string();
    if (!relative.empty()) {
        run = runTool({"translate", "--json", relative});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(parse(run)["materials"].size(), 12u) << relative;
    }
    fs::remove_all(fs::u8path(folder) / "characters");
    run = runTool({"translate", "--json", folder + "/crowdExample.ma"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(parse(run)["materials"].empty());
#ifdef __linux__
    EXPECT_FALSE(relative.empty()) << "one folder tree here: a relative path always exists";
#else
    if (relative.empty()) {
        GTEST_SKIP() << "relative scene path not tried: the temporary folder is on another drive";
    }
#endif
}

TEST(Translate_Errors, UnreadableSceneIsAnInputErrorNamingFileAndLine) {
    const std::string folder = hosttest::freshFolder("bad");
    const std::string scene = folder + "/broken.ma";
    hosttest::writeFile(scene,
                        "//Maya ASCII 2024 scene\n"
                        "createNode transform -n \"a\";\n"
                        "\tsetAttr \".t\" -type \"double3\" 1 2 \"oops ;\n");
    ToolRun run = runTool({"translate", scene, "--json"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.empty());
    EXPECT_NE(run.err.find("broken.ma:3"), std::string::npos) << run.err;

    ToolRun missing = runTool({"translate", folder + "/absent.ma"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("absent.ma"), std::string::npos) << missing.err;

    ToolRun block = runTool({"inspect", folder + "/absent.block"});
    EXPECT_EQ(block.exitCode, 1);
    EXPECT_NE(block.err.find("absent.block"), std::string::npos) << block.err;
}

TEST(Translate_Errors, ProxyUnderALatticeOfInstancedGroupsIsRefusedNotEnumerated) {
    // Every level is instanced under both nodes of the level above: 2^40 paths to the proxy.
    std::string text =
        "//Maya ASCII 2024 scene\ncreateNode transform -n \"a0\";\n"
        "createNode transform -n \"b0\";\n";
    for (int k = 1; k <= 40; ++k) {
        for (const char* side : {"a", "b"}) {
            const std::string node = side + std::to_string(k);
            text += "createNode transform -n \"" + node + "\" -p \"a" + std::to_string(k - 1) +
                    "\";\nparent -s -nc -r -add \"" + node + "\" \"b" + std::to_string(k - 1) +
                    "\";\n";
        }
    }
    text += "createNode CrowdRenderProxy -n \"proxyShape\" -p \"a40\";\n";
    const std::string folder = hosttest::freshFolder("lattice");
    const std::string scene = folder + "/lattice.ma";
    hosttest::writeFile(scene, text);
    ToolRun run = runTool({"translate", scene, "--json"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.empty());
    EXPECT_NE(run.err.find("DAG paths, more than the 100000"), std::string::npos) << run.err;
}

TEST(Translate_Errors, ExtensionThatCannotBeLoadedOrLacksEntryPointsIsNamed) {
    const std::string folder = hosttest::freshFolder("extension");
    ToolRun missing = runTool({"translate", "--extension", folder + "/nothing.so"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("nothing.so"), std::string::npos) << missing.err;

    hosttest::writeFile(folder + "/garbage.so", "not a library");
    ToolRun garbage = runTool({"translate", "--extension", folder + "/garbage.so"});
    EXPECT_EQ(garbage.exitCode, 1);
    EXPECT_NE(garbage.err.find("garbage.so"), std::string::npos) << garbage.err;

    // A real library of the build that exports none of the seven entry points.
    std::string other;
    for (const auto& entry : fs::directory_iterator(fs::u8path(hosttest::binFolder()))) {
        const std::string name = entry.path().filename().u8string();
        if (name.find("mvkCore") != std::string::npos &&
            (name.find(".so") != std::string::npos || name.find(".dll") != std::string::npos)) {
            other = entry.path().u8string();
        }
    }
    ASSERT_FALSE(other.empty());
    ToolRun wrong = runTool({"translate", "--extension", other});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_NE(wrong.err.find("has no entry point Register"), std::string::npos) << wrong.err;
}

}  // namespace
