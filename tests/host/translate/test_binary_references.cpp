// End to end: a Maya binary shot whose crowd lives in a referenced .ma asset, found through
// --search-path, with the shot's edit on the referenced proxy.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../../maya/readers/binary/IffBuilder.h"
#include "ToolRunner.h"

namespace {

using hosttest::runTool;
using hosttest::ToolRun;
using iff::be;
using iff::cstr;
using Json = nlohmann::ordered_json;

const std::string kData = std::string(MVK_TEST_DATA_DIR) + "/references";

std::string fields(const std::string& path, const std::string& ns, bool deferred,
                   const std::string& node) {
    return cstr(path) + cstr(ns) + std::string(1, '\1') + std::string(1, deferred ? '\1' : '\0') +
           cstr(node) + std::string(2, '\0') + cstr("v=0;") + cstr("mayaAscii");
}

std::string binaryShot() {
    const iff::Writer w;
    const std::string uuid(16, '\x22');
    const std::string edits = be(2, 4) + cstr("|crowd:crowd|crowd:crowdShape") + cstr("cacheName") +
                              cstr(" -type \"string\" \"march_mb\"");
    const std::string value =
        cstr("crowdRN") + be(0, 4) + be(1, 4) + cstr("crowdRN") + be(1, 4) + edits;
    return w.scene(
        "2024",
        {w.group(
             "FRDI",
             {w.chunk("FRDI", be(1, 4) + fields("assets/crowdAsset.ma", "crowd", false, "crowdRN") +
                                  std::string(3, '\0'))}),
         w.group("FREF", {w.chunk("FREF", fields("assets/crowdAsset.ma", "crowd", true, "crowdRN") +
                                              std::string(12, '\0'))}),
         w.node("REFN", "crowdRN", "", uuid, {w.attr("REFE", "ed", value)})},
        1);
}

TEST(BinaryShotReferences, TranslatesTheReferencedCrowdWithTheShotsEdit) {
    const std::filesystem::path folder = std::filesystem::u8path(hosttest::processFolder());
    std::filesystem::create_directories(folder);
    const std::string shot = (folder / "binaryShot.mb").u8string();
    hosttest::writeFile(shot, binaryShot());
    const ToolRun run = runTool({"translate", shot, "--json", "--search-path", kData});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Json report = Json::parse(run.out, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << run.out;
    ASSERT_EQ(report["files"].size(), 2u) << report["files"].dump(1);
    EXPECT_EQ(report["files"][1],
              Json::parse(R"({"path": "assets/crowdAsset.ma", "resolved": ")" + kData +
                          R"(/assets/crowdAsset.ma", "namespace": "crowd", "loaded": true})"));
    ASSERT_EQ(report["procedurals"].size(), 1u);
    const Json& proxy = report["procedurals"][0];
    EXPECT_EQ(proxy["node"], "|crowd:crowd|crowd:crowdShape");
    EXPECT_EQ(proxy["params"]["cacheName"], "march_mb");
}

}  // namespace
