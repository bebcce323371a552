// Every message given while the extension works on one proxy names that proxy: on its JSON log
// record, in the proxy's part of the summary and of the HTML page. The example, and a scene whose
// proxies each fail in their own way (one of them instanced twice).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "ToolRunner.h"

namespace {

using hosttest::runTool;
using Json = nlohmann::ordered_json;

const char* const kMarch = "|crowdMarch|crowdMarchShape";
const char* const kPlaza = "|crowdPlaza|crowdPlazaShape";
const char* const kBackground = "|crowdBackground|crowdBackgroundShape";
const char* const kLost = "|lost|lostShape";
const char* const kBlurred = "|blurred|blurredShape";
const char* const kLeft = "|left|scriptedShape";
const char* const kRight = "|right|scriptedShape";

// A character file that is not there, more motion blur samples than instancing allows, a frame
// driven by an expression that cannot be evaluated (on a proxy instanced under two parents).
const char* const kThreeFailures = R"(//Maya ASCII 2024 scene
requires maya "2024";
currentUnit -l centimeter -a degree -t film;
createNode transform -n "persp";
createNode camera -n "perspShape" -p "persp";
createNode transform -n "lost";
createNode CrowdRenderProxy -n "lostShape" -p "lost";
	addAttr -ci true -ln "characterFiles" -dt "string";
	setAttr ".characterFiles" -type "string" "nowhere/ghost.json";
createNode transform -n "blurred";
createNode CrowdRenderProxy -n "blurredShape" -p "blurred";
	addAttr -ci true -ln "instancingEnabled" -at "bool";
	addAttr -ci true -ln "motionBlur" -at "bool";
	addAttr -ci true -ln "motionBlurSamples" -at "long";
	setAttr ".instancingEnabled" yes;
	setAttr ".motionBlur" yes;
	setAttr ".motionBlurSamples" 5;
createNode transform -n "left";
createNode transform -n "right";
createNode CrowdRenderProxy -n "scriptedShape" -p "left";
	addAttr -ci true -ln "frame" -at "float";
parent -s -nc -r -add "|left|scriptedShape" "right";
createNode expression -n "frameScript";
	setAttr ".ixp" -type "string" ".O[0] = frame + rand(10);";
connectAttr "frameScript.out[0]" "|left|scriptedShape.frame";
)";

const std::string& threeFailures() {
    static const std::string path = [] {
        const std::string scene = hosttest::freshFolder("attribution") + "/threeFailures.ma";
        hosttest::writeFile(scene, kThreeFailures);
        return scene;
    }();
    return path;
}

struct Expected {
    const char* text;  // a part of the record's text
    const char* node;  // "" for a record about no proxy
};

struct Case {
    const char* what;
    bool example;  // else the scene of three failures
    std::vector<std::string> options;
    std::vector<Expected> records;  // every record of the log, in order
};

std::vector<Case> cases() {
    const char* const blur = "deformation blur is limited to 3 samples";
    const char* const engine = "Adding shading engine";
    const char* const missing = "node attribute not found";
    const char* const noCamera = "Could not fetch a camera";
    return {
        {"example",
         true,
         {},
         {{blur, kMarch},
          {missing, kBackground},
          {missing, kBackground},
          {missing, kBackground},
          {missing, kBackground},
          {missing, kBackground},
          {engine, kMarch},
          {engine, kMarch},
          {engine, kMarch},
          {engine, kPlaza},
          {engine, kPlaza},
          {engine, kPlaza},
          {engine, kPlaza},
          {engine, kPlaza},
          {engine, kPlaza},
          {engine, kBackground},
          {engine, kBackground},
          {engine, kBackground},
          // The example ships no caches, layouts or terrains.
          {"caches/march", kMarch},
          {"caches/plaza", kPlaza},
          {"layouts/plaza.layout", kPlaza},
          {"terrain/plaza_ground.obj", kPlaza}}},
        {"example without a camera",
         true,
         {"--camera", "nope", "--log-level", "0"},
         {{"Camera nope matches no node", ""},
          {blur, kMarch},
          {noCamera, kMarch},
          {noCamera, kPlaza},
          {noCamera, kBackground}}},
        {"three failures",
         false,
         {"--log-level", "0"},
         {{blur, kBlurred}, {"rand(10)", kLeft}, {"Cannot load character file", kLost}}},
        {"three failures without a camera, the instance too",
         false,
         {"--log-level", "0", "--camera", "nope"},
         {{"Camera nope matches no node", ""},
          {blur, kBlurred},
          {"rand(10)", kLeft},
          {"Cannot load character file", kLost},
          {noCamera, kLost},
          {noCamera, kBlurred},
          {noCamera, kLeft},
          {noCamera, kRight}}},
    };
}

std::vector<std::string> commandFor(const Case& c, std::vector<std::string> extra) {
    std::vector<std::string> args = {"translate"};
    if (!c.example) {
        args.push_back(threeFailures());
    }
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

TEST(Attribution, EachLogRecordNamesTheProxyItAroseFor) {
    for (const Case& c : cases()) {
        const hosttest::ToolRun run = runTool(commandFor(c, {"--json"}));
        ASSERT_EQ(run.exitCode, 0) << c.what << ": " << run.err;
        const Json report = Json::parse(run.out);
        const Json& log = report["log"];
        ASSERT_EQ(log.size(), c.records.size()) << c.what << ": " << log.dump(1);
        for (size_t i = 0; i < log.size(); ++i) {
            const std::string text = log[i]["text"];
            EXPECT_NE(text.find(c.records[i].text), std::string::npos) << c.what << " " << i;
            const std::string node = log[i].contains("node") ? log[i]["node"] : "";
            EXPECT_EQ(node, c.records[i].node) << c.what << ": " << text;
        }
    }
}

// The summary's part of a proxy: from its "[i] path" line to the next blank line.
std::string summaryPart(const std::string& summary, size_t index, const char* node) {
    const std::string head = "[" + std::to_string(index) + "] " + node + "\n";
    const size_t begin = summary.find(head);
    if (begin == std::string::npos) {
        return "";
    }
    return summary.substr(begin, summary.find("\n\n", begin) - begin);
}

// The page's part of a proxy: its article.
std::string pagePart(const std::string& page, const char* node) {
    const size_t begin = page.find(std::string("data-node=\"") + node + "\"");
    if (begin == std::string::npos) {
        return "";
    }
    return page.substr(begin, page.find("</article>", begin) - begin);
}

TEST(Attribution, SummaryAndPageListEachMessageUnderItsProxy) {
    for (const Case& c : cases()) {
        const std::string page = hosttest::freshFolder("attribution-page") + "/page.html";
        const hosttest::ToolRun run = runTool(commandFor(c, {"--html", page}));
        ASSERT_EQ(run.exitCode, 0) << c.what << ": " << run.err;
        const std::string html = hosttest::readFile(page);
        const std::vector<const char*> nodes =
            c.example ? std::vector<const char*>{kMarch, kPlaza, kBackground}
                      : std::vector<const char*>{kLost, kBlurred, kLeft, kRight};
        size_t unnamed = 0;
        std::set<std::pair<std::string, std::string>> owned;  // (text, node)
        for (const Expected& record : c.records) {
            unnamed += record.node[0] == '\0' ? 1 : 0;
            owned.emplace(record.text, record.node);
        }
        for (const Expected& record : c.records) {
            for (size_t i = 0; i < nodes.size(); ++i) {
                const bool own = owned.count({record.text, nodes[i]}) != 0;
                const std::string where =
                    std::string(c.what) + ": " + record.text + " under " + nodes[i];
                EXPECT_EQ(summaryPart(run.out, i, nodes[i]).find(record.text) != std::string::npos,
                          own)
                    << where;
                EXPECT_EQ(pagePart(html, nodes[i]).find(record.text) != std::string::npos, own)
                    << where << " on the page";
            }
        }
        EXPECT_NE(run.out.find(", " + std::to_string(unnamed) + " naming no proxy node"),
                  std::string::npos)
            << c.what << ":\n"
            << run.out;
    }
}

}  // namespace
