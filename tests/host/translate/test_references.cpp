// End to end: a shot assembled from referenced files (tests/data/references), found through
// --map and --search-path, and the "files" key of the report.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ToolRunner.h"

namespace {

using hosttest::runTool;
using hosttest::ToolRun;
using Json = nlohmann::ordered_json;

const std::string kData = std::string(MVK_TEST_DATA_DIR) + "/references";

Json translateShot(const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"translate", kData + "/shot.ma", "--json", "--camera",
                                     "cam:shotCam"};
    args.insert(args.end(), extra.begin(), extra.end());
    const ToolRun run = runTool(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    Json json = Json::parse(run.out, nullptr, false);
    EXPECT_FALSE(json.is_discarded()) << run.out << run.err;
    return json;
}

const Json* procedural(const Json& report, const std::string& node) {
    for (const Json& entry : report["procedurals"]) {
        if (entry["node"] == node) {
            return &entry;
        }
    }
    ADD_FAILURE() << "no procedural for " << node;
    return nullptr;
}

TEST(References, ShotTranslatesItsReferencedProxiesWithTheShotsEdits) {
    const Json report = translateShot({"--map", "//studio/proj=" + kData});
    EXPECT_EQ(report["camera"], "|shotGroup|cam:rig|cam:shotCam|cam:shotCamShape");
    ASSERT_EQ(report["procedurals"].size(), 2u);
    const Json* a = procedural(report, "|crowdA:crowd|crowdA:crowdShape");
    const Json* b = procedural(report, "|crowdB:crowd|crowdB:crowdShape");
    ASSERT_TRUE(a && b);
    EXPECT_EQ((*a)["params"]["cacheName"], "march_shotA");
    EXPECT_EQ((*b)["params"]["cacheName"], "march_v001");
    EXPECT_EQ((*a)["params"]["frame"], 3.0);  // driven by the shot's control
    EXPECT_EQ((*a)["params"]["geometryTag"], 7);
    EXPECT_EQ((*b)["params"]["proxyShadingEngine"].get<std::string>().rfind("shotSG<", 0), 0u);
    // The rig is moved by the parent edit and driven through its placeholder: 42 along x.
    const Json position = (*a)["params"]["cameraLocalPosition"];
    EXPECT_EQ(position, Json::array({32.0, 143.0, 850.0}));
    // The character file named by its studio path is read through the same mapping.
    for (const Json& record : report["log"]) {
        EXPECT_EQ(record["text"].get<std::string>().find("Cannot load character file"),
                  std::string::npos)
            << record["text"];
    }
}

TEST(References, RelativeMapTargetIsTakenFromWhereTheToolRuns) {
    const std::string here =
        std::filesystem::relative(std::filesystem::u8path(kData)).generic_u8string();
    ASSERT_FALSE(here.empty());
    const Json report = translateShot({"--map", "//studio/proj=" + here});
    EXPECT_EQ(report["camera"], "|shotGroup|cam:rig|cam:shotCam|cam:shotCamShape");
    EXPECT_EQ(report["files"][1]["loaded"], true) << report["files"][1].dump();
    EXPECT_TRUE(
        std::filesystem::u8path(report["files"][1]["resolved"].get<std::string>()).is_absolute())
        << report["files"][1].dump();
    for (const Json& record : report["log"]) {
        EXPECT_EQ(record["text"].get<std::string>().find("Cannot load character file"),
                  std::string::npos)
            << record["text"];
    }
}

// //studio/proj/assets/cameraRig.ma is found as DIR/assets/cameraRig.ma, and the character files
// written below //studio/proj/characters as DIR/characters/...; unfound, a UNC path keeps both
// slashes in its message.
TEST(References, ASearchFolderHoldsAnyTrailingPartOfAWrittenPath) {
    const auto characterMessages = [](const Json& report) {
        std::vector<std::string> texts;
        for (const Json& record : report["log"]) {
            const std::string text = record["text"];
            if (text.find("Cannot load character file") != std::string::npos) {
                texts.push_back(text);
            }
        }
        return texts;
    };
    const Json found = translateShot({"--search-path", kData});
    EXPECT_EQ(found["files"][1]["resolved"], kData + "/assets/cameraRig.ma");
    EXPECT_TRUE(characterMessages(found).empty());
    const Json missed = translateShot({});
    const std::vector<std::string> texts = characterMessages(missed);
    ASSERT_FALSE(texts.empty());
    for (const std::string& text : texts) {
        EXPECT_NE(text.find("\"//studio/proj/characters/"), std::string::npos) << text;
    }
}

TEST(References, FilesKeyListsEveryFileInLoadOrder) {
    const Json report = translateShot({"--search-path", kData + "/assets"});
    const Json& files = report["files"];
    ASSERT_EQ(files.size(), 13u) << files.dump(1);
    EXPECT_EQ(files[0], Json::parse(R"({"path": ")" + kData + R"(/shot.ma", "resolved": ")" +
                                    kData + R"(/shot.ma", "namespace": "", "loaded": true})"));
    EXPECT_EQ(files[1]["path"], "//studio/proj/assets/cameraRig.ma");
    EXPECT_EQ(files[1]["resolved"], kData + "/assets/cameraRig.ma");  // by name, in the search path
    EXPECT_EQ(files[1]["namespace"], "cam");
    EXPECT_EQ(files[5]["namespace"], "set:props");
    EXPECT_EQ(files[6], Json::parse(R"({"path": "assets/background.ma", "resolved": null,
        "namespace": "bg", "loaded": false, "reason": "unloaded"})"));
    EXPECT_EQ(files[7]["reason"], "not found");
    EXPECT_EQ(files[7]["resolved"], nullptr);
    // A Maya binary file is read by the binary reader: this one is damaged after its head.
    EXPECT_EQ(files[8]["resolved"], kData + "/assets/legacy.mb");
    EXPECT_NE(files[8]["reason"].get<std::string>().find("legacy.mb: byte 12: chunk"),
              std::string::npos)
        << files[8];
    EXPECT_EQ(files[11]["reason"], "reference cycle");
    for (const Json& file : files) {
        EXPECT_EQ(file.size(), file.contains("reason") ? 5u : 4u) << file.dump();
    }
}

TEST(References, SummaryListsTheReferencesAfterTheScene) {
    const ToolRun run =
        runTool({"translate", kData + "/shot.ma", "--map", "//studio/proj=" + kData});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\nReferences   cam: " + kData + "/assets/cameraRig.ma\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("             gone: assets/gone.ma (not loaded: not found)\n"),
              std::string::npos)
        << run.out;
}

TEST(References, SceneCommandFindsReferencesThroughTheSameOptions) {
    const std::vector<std::vector<std::string>> ways = {
        {}, {"--map", "//studio/proj=" + kData}, {"--search-path", kData + "/assets"}};
    for (size_t w = 0; w < ways.size(); ++w) {
        std::vector<std::string> args = {"scene", kData + "/shot.ma", "--json"};
        args.insert(args.end(), ways[w].begin(), ways[w].end());
        const ToolRun run = runTool(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const Json listed = Json::parse(run.out);
        bool rig = false;
        for (const Json& node : listed["nodes"]) {
            rig = rig || node["name"] == "cam:shotCam";
        }
        EXPECT_EQ(rig, w > 0) << w;
    }
}

TEST(References, MapAndSearchPathNeedValues) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"translate", "--map", "=x"},
          std::vector<std::string>{"translate", "--map", "nothing"},
          std::vector<std::string>{"translate", "--search-path", ""},
          std::vector<std::string>{"translate", "--search-path"},
          std::vector<std::string>{"scene", kData + "/shot.ma", "--map", "nothing"},
          std::vector<std::string>{"scene", kData + "/shot.ma", "--search-path", ""}}) {
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.exitCode, 2) << args[1] << " " << (args.size() > 2 ? args[2] : "");
    }
    const ToolRun help = runTool({"translate", "--help"});
    EXPECT_NE(help.out.find("--search-path DIR"), std::string::npos);
    EXPECT_NE(help.out.find("--map FROM=TO"), std::string::npos);
}

}  // namespace
