// crowdproxy scene on Maya ASCII and binary files: the listing of what a reader built, its JSON
// form, --node-types and --time, and the errors a user sees.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ToolRunner.h"

namespace {

using hosttest::runTool;
using hosttest::ToolRun;
using Json = nlohmann::json;

std::string realScene(const std::string& file) {
    return std::string(MVK_TEST_DATA_DIR) + "/binary/real/" + file;
}

Json sceneJson(const std::vector<std::string>& args, ToolRun* runOut = nullptr) {
    std::vector<std::string> all = {"scene"};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back("--json");
    ToolRun run = runTool(all);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    if (runOut)
        *runOut = run;
    return Json::parse(run.out);
}

const Json* nodeNamed(const Json& scene, const std::string& name) {
    for (const Json& node : scene["nodes"])
        if (node["name"] == name)
            return &node;
    return nullptr;
}

TEST(SceneCommand, TwinFilesListTheSameNodesAndConnections) {
    const Json ma = sceneJson({realScene("MayaSceneKit__sphere.ma")});
    const Json mb = sceneJson({realScene("MayaSceneKit__sphere.mb")});
    EXPECT_EQ(ma["format"], "mayaAscii");
    EXPECT_EQ(mb["format"], "mayaBinary");
    for (const char* key : {"timeUnit", "time", "connections"})
        EXPECT_EQ(ma[key], mb[key]) << key;
    ASSERT_EQ(ma["nodes"].size(), mb["nodes"].size());
    for (size_t i = 0; i < ma["nodes"].size(); ++i) {
        const Json& a = ma["nodes"][i];
        const Json& b = mb["nodes"][i];
        EXPECT_EQ(a["name"], b["name"]);
        EXPECT_EQ(a["type"], b["type"]) << a["name"];
        EXPECT_EQ(a["parents"], b["parents"]) << a["name"];
        // The node editor's own node is made anew at every save.
        if (a["name"] != "MayaNodeEditorSavedTabsInfo") {
            EXPECT_EQ(a["uuid"], b["uuid"]) << a["name"];
        }
    }
    const Json* persp = nodeNamed(mb, "persp");
    ASSERT_NE(persp, nullptr);
    EXPECT_EQ((*persp)["uuid"], "97D44983-42C6-68B1-0C0B-6CA5DEEBF0CD");
    EXPECT_EQ((*persp)["attributes"]["translate"], Json::parse("[28.0, 21.0, 28.0]"));
    EXPECT_EQ((*persp)["attributes"]["visibility"], false);
    // Radians, whatever unit the file's header names.
    EXPECT_NEAR((*persp)["attributes"]["rotate"][1].get<double>(), 0.7853981633974479, 1e-12);
    const Json* shape = nodeNamed(mb, "perspShape");
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ((*shape)["parents"], Json::parse(R"(["|persp"])"));
}

TEST(SceneCommand, NodeTypesNamePlugInIdsElseOneWarningEach) {
    const std::string scene =
        realScene("BabylonJS__Maya_Samples_sourceModels_BabylonMaterialAttributes_Default.mb");
    ToolRun run;
    Json out = sceneJson({scene}, &run);
    EXPECT_EQ((*nodeNamed(out, "defaultArnoldRenderOptions"))["type"], "unknown:0x00115C00");
    size_t warnings = 0;
    for (size_t at = 0; (at = run.err.find("node type id 0x00115C00", at)) != std::string::npos;
         ++at)
        ++warnings;
    EXPECT_EQ(warnings, 1u) << run.err;

    const std::string types = hosttest::freshFolder("scene-types") + "/types.txt";
    hosttest::writeFile(types, "# Arnold\n0x00115C00 = aiOptions\n");
    out = sceneJson({scene, "--node-types", types}, &run);
    EXPECT_EQ((*nodeNamed(out, "defaultArnoldRenderOptions"))["type"], "aiOptions");
    EXPECT_EQ(run.err.find("0x00115C00"), std::string::npos) << run.err;
}

TEST(SceneCommand, TimeEvaluatesAnimatedPlugs) {
    const std::string scene =
        realScene("BabylonJS__Maya_Samples_sourceModels_SimpleAnim_SimpleAnim.mb");
    const Json first = sceneJson({scene, "--time", "1"});
    const Json later = sceneJson({scene, "--time", "10"});
    EXPECT_EQ(later["time"], 10.0);
    const Json& a = (*nodeNamed(first, "pCube1"))["attributes"];
    const Json& b = (*nodeNamed(later, "pCube1"))["attributes"];
    ASSERT_TRUE(b.contains("translateZ"));
    EXPECT_NE(a["translateZ"], b["translateZ"]);
    // A plug the stand-in cannot compute keeps its stored value, and the listing says so once,
    // as the error translate logs it as.
    const std::string folder = hosttest::freshFolder("scene-expression");
    const std::string expression = folder + "/expression.ma";
    hosttest::writeFile(expression,
                        "createNode transform -n \"t\";\n"
                        "\tsetAttr \".tx\" 7;\n"
                        "createNode expression -n \"expression1\";\n"
                        "\tsetAttr \".ixp\" -type \"string\" \".O[0] = `currentTime -q`;\";\n"
                        "connectAttr \"expression1.out[0]\" \"t.tx\";\n");
    ToolRun run;
    const Json listed = sceneJson({expression}, &run);
    EXPECT_EQ((*nodeNamed(listed, "t"))["attributes"]["translateX"], 7.0);
    EXPECT_EQ(run.err, expression +
                           ": error: expression1: \"`currentTime -q`\" on line 1 cannot be "
                           "evaluated: its outputs keep their stored values\n");
}

TEST(SceneCommand, UsageAndInputErrors) {
    const std::string folder = hosttest::freshFolder("scene-errors");
    const std::string cut = folder + "/cut.mb";
    hosttest::writeFile(cut,
                        hosttest::readFile(realScene("MayaSceneKit__sphere.mb")).substr(0, 3000));
    const std::string badTypes = folder + "/bad.txt";
    hosttest::writeFile(badTypes, "aiOptions\n");
    const std::string ownTypes = folder + "/own.txt";
    hosttest::writeFile(ownTypes,
                        "0x0012A000 = a\n0x0012A000 = b\n0x5846524D = CrowdRenderProxy\n");
    const std::string sphere = realScene("MayaSceneKit__sphere.mb");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;  // in stderr
    };
    const Case cases[] = {
        {{"scene"}, 2, "scene needs a scene file"},
        {{"scene", sphere, "--frames", "1:2"}, 2, "unknown option --frames for scene"},
        {{"scene", sphere, "--time", "x"}, 2, "--time needs a finite number"},
        {{"scene", sphere, sphere}, 2, "scene takes one scene file"},
        {{"scene", folder + "/missing.mb"}, 1, "cannot read scene " + folder + "/missing.mb"},
        {{"scene", folder}, 1, "not a regular file"},
        {{"scene", cut},
         1,
         "cut.mb: byte 2984: chunk 'DBLE' of 13 bytes runs past the end of the file"},
        {{"scene", sphere, "--node-types", badTypes},
         1,
         "bad.txt:1: expected '0xXXXXXXXX = typeName', not 'aiOptions'"},
        {{"scene", sphere, "--node-types", ownTypes},
         1,
         "own.txt:3: 0x5846524D is Maya's own id of 'transform', not 'CrowdRenderProxy' "
         "(--node-types-override lets the table rename Maya's own ids)"},
        {{"scene", sphere, "--node-types", ownTypes, "--node-types-override"},
         0,
         ownTypes +
             ":2: warning: 0x0012A000 is given again (line 1 named it 'a'; this line wins)\n" +
             ownTypes +
             ":3: warning: 0x5846524D = CrowdRenderProxy replaces Maya's own 'transform'\n"},
    };
    for (const Case& c : cases) {
        const ToolRun run = runTool(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.message << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        if (c.exitCode == 1) {
            EXPECT_TRUE(run.out.empty()) << run.out;
        }
    }
    const ToolRun help = runTool({"scene", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Usage: crowdproxy scene"), std::string::npos);
}

TEST(SceneCommand, TranslateReadsBinaryScenes) {
    const ToolRun run = runTool({"translate", realScene("MayaSceneKit__skin.mb"), "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Json report = Json::parse(run.out);
    EXPECT_EQ(report["timeUnit"], "ntscf");
    EXPECT_EQ(report["camera"], "|persp|perspShape");
    EXPECT_TRUE(report["procedurals"].empty());
}

// Both commands print a reader's messages alike, in the compilers' form, at one level (a
// reference the scene leaves unloaded is an info, not a warning), with the scene's control bytes
// written as \xNN.
TEST(SceneCommand, ReaderWarningsAsTranslatePrintsThemEscaped) {
    const std::string scene = hosttest::freshFolder("escape") + "/esc.ma";
    hosttest::writeFile(scene,
                        "//Maya ASCII 2024 scene\n"
                        "file -rdi 1 -ns \"bg\" -dr 1 -rfn \"bgRN\" \"bg.ma\";\n"
                        "file -r -ns \"bg\" -dr 1 -rfn \"bgRN\" \"bg.ma\";\n"
                        "createNode transform -n \"t\";\n"
                        "connectAttr \"a\033[2J\b.t\" \"t.tx\";\n");
    for (const char* command : {"scene", "translate"}) {
        const ToolRun run = runTool({command, scene});
        EXPECT_EQ(run.exitCode, 0) << command;
        EXPECT_EQ(run.err.find(scene +
                               ":5: warning: connectAttr a\\x1B[2J\\x08.t t.tx: no node "
                               "named 'a\\x1B[2J\\x08'\n" +
                               scene +
                               ":3: info: reference 'bg.ma' (bgRN) is unloaded in this "
                               "scene; not read\n"),
                  0u)
            << command << "\n"
            << run.err;
        EXPECT_EQ(run.err.find('\033'), std::string::npos) << command;
    }
}

}  // namespace

namespace {

// A --search-path that is no folder (a typo, a file) finds nothing: both commands say so once
// each, as a warning, and read the scene all the same.
TEST(SceneCommand, SearchPathsThatAreNoFoldersAreWarnedAboutByBothCommands) {
    const std::string folder = hosttest::freshFolder("search-paths");
    const std::string scene = folder + "/s.ma";
    hosttest::writeFile(scene, "//Maya ASCII 2024 scene\ncreateNode transform -n \"t\";\n");
    const std::string gone = folder + "/gone";
    const std::vector<std::string> paths = {"--search-path", gone,  "--search-path", scene,
                                            "--search-path", folder};
    for (const char* command : {"scene", "translate"}) {
        std::vector<std::string> args = {command, scene};
        args.insert(args.end(), paths.begin(), paths.end());
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.exitCode, 0) << command << run.err;
        EXPECT_EQ(run.err.find("warning: --search-path " + gone +
                               " does not exist: nothing is looked for there\n"
                               "warning: --search-path " +
                               scene + " is not a folder: nothing is looked for there\n"),
                  0u)
            << command << "\n"
            << run.err;
        EXPECT_EQ(run.err.find("--search-path " + folder + " "), std::string::npos) << run.err;
    }
}

}  // namespace

namespace {

// Thirty levels of groups, each instanced under both groups of the level above: 2^30 DAG paths
// to the deepest nodes. Each parent is listed by its first path, made alone.
TEST(SceneCommand, InstancedGroupsAreListedByTheirFirstPathWithoutEnumeratingTheRest) {
    std::string scene =
        "//Maya ASCII 2024 scene\ncreateNode transform -n \"a0\";\n"
        "createNode transform -n \"b0\";\n";
    std::string firstPath = "|a0";
    for (int i = 1; i <= 30; ++i) {
        const std::string n = std::to_string(i), up = std::to_string(i - 1);
        scene += "createNode transform -n \"a" + n + "\" -p \"a" + up + "\";\n";
        scene += "createNode transform -n \"b" + n + "\" -p \"a" + up + "\";\n";
        scene += "parent -add -r \"a" + n + "\" \"b" + up + "\";\n";
        scene += "parent -add -r \"b" + n + "\" \"b" + up + "\";\n";
        if (i < 30) {
            firstPath += "|a" + n;
        }
    }
    const std::string file = hosttest::freshFolder("lattice") + "/lattice.ma";
    hosttest::writeFile(file, scene);
    const ToolRun run = hosttest::runToolWithin(60, {"scene", file, "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Json listed = Json::parse(run.out);
    const Json* deepest = nodeNamed(listed, "b30");
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ((*deepest)["parents"][0], firstPath);
}

}  // namespace
