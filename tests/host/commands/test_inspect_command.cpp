// End to end: `crowdproxy inspect` on several block files, whole and damaged.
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

TEST(InspectCommand, SeveralFilesInTurnADamagedOneFailsWithoutHidingTheOthers) {
    const std::string folder = hosttest::freshFolder("inspect");
    ASSERT_EQ(runTool({"translate", "--blocks", folder, "-q"}).exitCode, 0);
    const std::string march = folder + "/0__crowdMarch_crowdMarchShape.block";
    const std::string plaza = folder + "/1__crowdPlaza_crowdPlazaShape.block";
    const std::string whole = hosttest::readFile(plaza);
    hosttest::writeFile(folder + "/cut.block", whole.substr(0, whole.size() / 2));

    const ToolRun listing = runTool({"inspect", march, folder + "/cut.block", plaza});
    EXPECT_EQ(listing.exitCode, 1);
    EXPECT_NE(listing.out.find("Block " + march + ": "), std::string::npos);
    EXPECT_NE(listing.out.find("Block " + plaza + ": "), std::string::npos);
    EXPECT_EQ(listing.out.find("cut.block"), std::string::npos) << "a damaged block listed";
    EXPECT_NE(listing.err.find("cut.block: damaged block"), std::string::npos) << listing.err;

    const ToolRun json = runTool({"inspect", "--json", march, plaza});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    std::istringstream lines(json.out);
    std::vector<std::string> files;
    for (std::string line; std::getline(lines, line);) {
        const Json object = Json::parse(line);
        files.push_back(object["file"]);
        EXPECT_GT(object["blockSize"].get<int>(), 0);
    }
    EXPECT_EQ(files, (std::vector<std::string>{march, plaza}));
}

// A file name with control bytes cannot drive the terminal, whether its block is listed, damaged
// or missing.
TEST(InspectCommand, ControlBytesOfAFileNameAreWrittenAsHex) {
    const std::string folder = hosttest::freshFolder("inspect-escape");
    ASSERT_EQ(runTool({"translate", "--blocks", folder, "-q"}).exitCode, 0);
    const std::string whole = hosttest::readFile(folder + "/0__crowdMarch_crowdMarchShape.block");
#ifdef _WIN32
    // Windows file names cannot hold bytes below 0x20.
    const std::string name = "b\x7F";
    const std::string shown = folder + "/b\\x7F";
#else
    const std::string name = "b\033[2J";
    const std::string shown = folder + "/b\\x1B[2J";
#endif
    hosttest::writeFile(folder + "/" + name + ".block", whole);
    hosttest::writeFile(folder + "/" + name + "cut.block", whole.substr(0, 10));
    const struct {
        std::string file;
        int exitCode;
        std::string says;
    } rows[] = {
        {name + ".block", 0, "Block " + shown + ".block: "},
        {name + "cut.block", 1, "crowdproxy: " + shown + "cut.block: damaged block"},
        {name + "gone.block", 1, "crowdproxy: cannot read block file " + shown + "gone.block: "},
    };
    for (const auto& row : rows) {
        const ToolRun run = runTool({"inspect", folder + "/" + row.file});
        EXPECT_EQ(run.exitCode, row.exitCode) << row.says;
        EXPECT_EQ((run.out + run.err).find(row.says), 0u) << run.out << run.err;
        EXPECT_EQ((run.out + run.err).find(name[1]), std::string::npos) << row.says;
    }
}

}  // namespace
