// End to end: the built crowdproxy's answers to wrong usage and to help, by exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ToolRunner.h"

namespace {

using hosttest::runTool;
using hosttest::ToolRun;

TEST(CommandLine, WrongUsageExitsWithTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"render"},
        {"--frobnicate"},
        {"translate", "--log-level", "3"},
        {"translate", "--log-level"},
        {"translate", "--time", "soon"},
        {"translate", "--time", "inf"},
        {"translate", "--api-version", "-1"},
        {"translate", "--api-version", "99999999999"},
        {"translate", "--camera"},
        {"translate", "a.ma", "b.ma"},
        {"translate", "--blocks"},
        {"translate", "--unknown"},
        {"inspect"},
        {"inspect", "a.block", ""},
        {"inspect", "--camera", "persp", "a.block"},
    };
    for (const auto& args : cases) {
        std::string shown;
        for (const std::string& a : args) {
            shown += a + " ";
        }
        ToolRun run = runTool(args);
        EXPECT_EQ(run.exitCode, 2) << shown;
        EXPECT_FALSE(run.err.empty()) << shown;
        EXPECT_TRUE(run.out.empty()) << shown;
    }
}

TEST(CommandLine, HelpForEveryCommandAndVersion) {
    struct Case {
        std::vector<std::string> args;
        const char* expected;
    };
    const Case cases[] = {
        {{"--help"}, "Usage: crowdproxy translate"},
        {{"-h"}, "Usage: crowdproxy translate"},
        {{"translate", "--help"}, "--api-version N"},
        {{"translate", "--json", "-h"}, "--extension PATH"},
        {{"inspect", "--help"}, "Usage: crowdproxy inspect BLOCKFILE"},
        {{"help", "inspect"}, "Usage: crowdproxy inspect BLOCKFILE"},
        {{"inspect", "--help"}, "3 the listing could not be written"},
        {{"scene", "--help"}, "3 the listing could not be written"},
        {{"--version"}, "crowdproxy 0."},
    };
    for (const Case& c : cases) {
        ToolRun run = runTool(c.args);
        EXPECT_EQ(run.exitCode, 0) << c.args[0];
        EXPECT_NE(run.out.find(c.expected), std::string::npos) << run.out;
        EXPECT_TRUE(run.err.empty());
    }
}

}  // namespace
