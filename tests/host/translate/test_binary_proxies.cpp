// A .mb shot whose proxies carry a plug-in type id nobody named: translate takes them as
// CrowdRenderProxy by their attributes and says so, or says proxies may hide behind an id.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../../maya/readers/binary/IffBuilder.h"
#include "ToolRunner.h"

namespace {

using hosttest::runTool;
using Json = nlohmann::ordered_json;

const std::string kUuid(16, '\x11');
const std::string kProxyId("\x00\x12\xA0\x00", 4);

std::string shot(bool proxyAttributes) {
    iff::Writer w;
    std::vector<std::string> attributes = {w.attr("STR ", "cacheName", iff::cstr("march"))};
    if (proxyAttributes) {
        attributes.push_back(w.attr("STR ", "characterFiles", iff::cstr("soldier.json")));
    }
    return w.scene("2024",
                   {w.node("XFRM", "crowd", "", kUuid, {}),
                    w.node(kProxyId, "crowdShape", "crowd", kUuid, attributes)},
                   2);
}

TEST(BinaryProxies, AnUnknownIdWithAProxysAttributesIsTranslated) {
    const std::string folder = hosttest::freshFolder("binary-proxies");
    hosttest::writeFile(folder + "/types.txt", "0x0012A000 = CrowdRenderProxy\n");
    const struct {
        const char* what;
        bool proxyAttributes;
        bool types;
        size_t procedurals;
        const char* warning;  // "" for none about the id
    } rows[] = {
        {"told by its attributes", true, false, 1,
         "node type id 0x0012A000 is taken as CrowdRenderProxy: its node 'crowdShape' carries "
         "characterFiles, cacheName; a --node-types file with the line '0x0012A000 = "
         "CrowdRenderProxy' makes it certain"},
        {"named by --node-types", true, true, 1, ""},
        {"too little to tell", false, false, 0,
         "node type id 0x0012A000 (node 'crowdShape') is not known: its nodes are of type "
         "unknown:0x0012A000; --node-types names plug-in types; this file yields no "
         "CrowdRenderProxy node: some may be hidden behind this id"},
    };
    for (const auto& row : rows) {
        const std::string scene = folder + "/" + (row.proxyAttributes ? "with" : "without") + ".mb";
        hosttest::writeFile(scene, shot(row.proxyAttributes));
        std::vector<std::string> args = {"translate", scene, "--json"};
        if (row.types) {
            args.insert(args.end(), {"--node-types", folder + "/types.txt"});
        }
        const hosttest::ToolRun run = runTool(args);
        ASSERT_EQ(run.exitCode, 0) << row.what << ": " << run.err;
        const Json report = Json::parse(run.out);
        ASSERT_EQ(report["procedurals"].size(), row.procedurals) << row.what;
        if (row.procedurals != 0) {
            EXPECT_EQ(report["procedurals"][0]["node"], "|crowd|crowdShape") << row.what;
        }
        std::vector<std::string> about;
        for (const Json& record : report["log"]) {
            const std::string text = record["text"];
            if (text.find("0x0012A000") != std::string::npos) {
                about.push_back(text);
            }
        }
        if (row.warning[0] == '\0') {
            EXPECT_TRUE(about.empty()) << row.what << ": " << about.front();
        } else {
            ASSERT_EQ(about.size(), 1u) << row.what;
            EXPECT_NE(about[0].find(row.warning), std::string::npos) << about[0];
        }
    }
}

}  // namespace
