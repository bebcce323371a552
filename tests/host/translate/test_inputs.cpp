// The files each procedural will read, after --map: listed per proxy with whether they exist, a
// missing one a warning naming the proxy; in the JSON report, the summary and the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ToolRunner.h"

namespace {

using hosttest::runTool;
using Json = nlohmann::ordered_json;

// Everything written below //farm/proj, as a farm's scenes name it. "laid" reads a layout and a
// terrain; "plain" names them with layout off, so reads neither.
const char* const kScene = R"(//Maya ASCII 2024 scene
requires maya "2024";
currentUnit -l centimeter -a degree -t film;
createNode transform -n "laid";
createNode CrowdRenderProxy -n "laidShape" -p "laid";
	addAttr -ci true -ln "characterFiles" -dt "string";
	addAttr -ci true -ln "cacheFileDir" -dt "string";
	addAttr -ci true -ln "enableLayout" -at "bool";
	addAttr -ci true -ln "layoutFile" -dt "string";
	addAttr -ci true -ln "terrainFile" -dt "string";
	setAttr ".characterFiles" -type "string" "//farm/proj/chars/soldier.json; //farm/proj/chars/gone.json";
	setAttr ".cacheFileDir" -type "string" "//farm/proj/caches/shot";
	setAttr ".enableLayout" yes;
	setAttr ".layoutFile" -type "string" "//farm/proj/layouts/square.layout";
	setAttr ".terrainFile" -type "string" "//farm/proj/terrain/ground.obj";
createNode transform -n "plain";
createNode CrowdRenderProxy -n "plainShape" -p "plain";
	addAttr -ci true -ln "cacheFileDir" -dt "string";
	addAttr -ci true -ln "layoutFile" -dt "string";
	setAttr ".cacheFileDir" -type "string" "caches/local";
	setAttr ".layoutFile" -type "string" "//farm/proj/layouts/square.layout";
)";

struct Site {
    std::string scene;
    std::string studio;  // what //farm/proj stands for here
};

const Site& site() {
    static const Site made = [] {
        Site s;
        const std::string folder = hosttest::freshFolder("inputs");
        s.scene = folder + "/shot.ma";
        s.studio = folder + "/studio";
        hosttest::writeFile(s.scene, kScene);
        std::filesystem::create_directories(std::filesystem::u8path(s.studio + "/chars"));
        std::filesystem::create_directories(std::filesystem::u8path(s.studio + "/caches/shot"));
        std::filesystem::create_directories(std::filesystem::u8path(s.studio + "/layouts"));
        std::filesystem::create_directories(std::filesystem::u8path(folder + "/caches/local"));
        hosttest::writeFile(s.studio + "/chars/soldier.json",
                            R"({"character": "soldier", "shadingGroups": ["skin"]})");
        hosttest::writeFile(s.studio + "/layouts/square.layout", "layout");
        return s;
    }();
    return made;
}

TEST(ProceduralInputs, EachFileWithWhetherItExistsAfterTheMap) {
    const Site& s = site();
    const std::string folder = std::filesystem::u8path(s.scene).parent_path().generic_u8string();
    struct Row {
        const char* what;
        std::vector<std::string> options;
        std::vector<std::vector<Json>> inputs;  // per procedural: kind, path, exists
    };
    // A search folder given relative to where the tool runs: what it finds is still named from
    // the root, as the report's "resolved" files are.
    std::error_code ec;
    const std::string relative = std::filesystem::relative(std::filesystem::u8path(s.studio),
                                                           std::filesystem::current_path(), ec)
                                     .generic_u8string();
    std::vector<Row> rows = {
        {"mapped",
         {"--map", "//farm/proj=" + s.studio},
         {{{"characterFile", s.studio + "/chars/soldier.json", true},
           {"characterFile", s.studio + "/chars/gone.json", false},
           {"cacheFolder", s.studio + "/caches/shot", true},
           {"layoutFile", s.studio + "/layouts/square.layout", true},
           {"terrainFile", s.studio + "/terrain/ground.obj", false}},
          {{"cacheFolder", folder + "/caches/local", true}}}},
        {"not mapped: the farm's paths as written, none there",
         {},
         {{{"characterFile", "//farm/proj/chars/soldier.json", false},
           {"characterFile", "//farm/proj/chars/gone.json", false},
           {"cacheFolder", "//farm/proj/caches/shot", false},
           {"layoutFile", "//farm/proj/layouts/square.layout", false},
           {"terrainFile", "//farm/proj/terrain/ground.obj", false}},
          {{"cacheFolder", folder + "/caches/local", true}}}},
    };
    if (!relative.empty()) {
        rows.push_back({"found through a relative search folder",
                        {"--search-path", relative},
                        {{{"characterFile", s.studio + "/chars/soldier.json", true},
                          {"characterFile", "//farm/proj/chars/gone.json", false},
                          {"cacheFolder", s.studio + "/caches/shot", true},
                          {"layoutFile", s.studio + "/layouts/square.layout", true},
                          {"terrainFile", "//farm/proj/terrain/ground.obj", false}},
                         {{"cacheFolder", folder + "/caches/local", true}}}});
    }
    const char* const nodes[] = {"|laid|laidShape", "|plain|plainShape"};
    for (const Row& row : rows) {
        std::vector<std::string> args = {"translate", s.scene, "--json"};
        args.insert(args.end(), row.options.begin(), row.options.end());
        const hosttest::ToolRun run = runTool(args);
        ASSERT_EQ(run.exitCode, 0) << row.what << ": " << run.err;
        const Json report = Json::parse(run.out);
        ASSERT_EQ(report["procedurals"].size(), 2u) << row.what;
        std::vector<std::pair<std::string, std::string>> missing;  // (path, node)
        for (size_t p = 0; p < 2; ++p) {
            const Json& inputs = report["procedurals"][p]["inputs"];
            ASSERT_EQ(inputs.size(), row.inputs[p].size()) << row.what << ": " << inputs.dump();
            for (size_t i = 0; i < inputs.size(); ++i) {
                EXPECT_EQ(inputs[i]["kind"], row.inputs[p][i][0]) << row.what;
                // Windows writes its own separators; a UNC path keeps its two slashes.
                std::string path = inputs[i]["path"];
                std::replace(path.begin(), path.end(), '\\', '/');
                std::string expected = row.inputs[p][i][1];
                std::replace(expected.begin(), expected.end(), '\\', '/');
                EXPECT_EQ(path, expected) << row.what;
                EXPECT_EQ(inputs[i]["exists"], row.inputs[p][i][2]) << row.what;
                if (!row.inputs[p][i][2].get<bool>()) {
                    missing.emplace_back(inputs[i]["written"], nodes[p]);
                }
            }
        }
        // One warning per missing one, about its proxy.
        std::vector<std::pair<std::string, std::string>> warned;
        for (const Json& record : report["log"]) {
            const std::string text = record["text"];
            if (text.find("that the procedural will read does not exist") == std::string::npos) {
                continue;
            }
            EXPECT_EQ(record["severity"], 1) << text;
            for (const auto& m : missing) {
                if (text.find("\"" + m.first + "\"") != std::string::npos) {
                    warned.emplace_back(m.first, record.value("node", ""));
                }
            }
        }
        EXPECT_EQ(warned, missing) << row.what;
    }
    if (relative.empty()) {
        GTEST_SKIP() << "relative search folder not tried: the scratch folder is on another drive";
    }
}

TEST(ProceduralInputs, SummaryAndPageListThemUnderTheirProxy) {
    const Site& s = site();
    const std::string page = hosttest::freshFolder("inputs-page") + "/page.html";
    const hosttest::ToolRun run =
        runTool({"translate", s.scene, "--map", "//farm/proj=" + s.studio, "--html", page});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Windows writes its own separators.
    std::string out = run.out;
    std::replace(out.begin(), out.end(), '\\', '/');
    const std::string laid = out.substr(out.find("] |laid|laidShape"));
    const std::string summary = laid.substr(0, laid.find("] |plain|plainShape"));
    for (const char* line :
         {"character file ", "chars/soldier.json\n", "chars/gone.json  MISSING\n", "caches/shot\n",
          "layouts/square.layout\n", "terrain/ground.obj  MISSING\n"}) {
        EXPECT_NE(summary.find(line), std::string::npos) << line << " in\n" << summary;
    }
    std::string html = hosttest::readFile(page);
    std::replace(html.begin(), html.end(), '\\', '/');
    const size_t article = html.find("data-node=\"|laid|laidShape\"");
    ASSERT_NE(article, std::string::npos);
    const std::string part = html.substr(article, html.find("</article>", article) - article);
    EXPECT_NE(part.find("Files it will read"), std::string::npos);
    EXPECT_NE(part.find("chars/gone.json <strong>missing</strong>"), std::string::npos) << part;
}

}  // namespace
