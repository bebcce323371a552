// The option table read by the parser and written out as help.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/OptionTable.h"

namespace {

using namespace crowdproxy;

std::vector<std::string> withProgram(std::vector<std::string> args) {
    args.insert(args.begin(), "crowdproxy");
    return args;
}

TEST(CommandLine, WrongUsageNamesTheReason) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{}, "no command given"},
        {{"render"}, "unknown command \"render\""},
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"help", "render"}, "no help on \"render\""},
        {{"translate", "--camera"}, "option --camera needs a value"},
        {{"translate", "--log-level", "3"}, "--log-level must be 0, 1 or 2, not \"3\""},
        {{"translate", "--time", "inf"}, "--time needs a finite number (a frame), not \"inf\""},
        {{"translate", "a.ma", "b.ma"}, "translate takes one scene, got \"a.ma\" and \"b.ma\""},
        {{"translate", ""}, "the scene file name is empty"},
        {{"translate", "--blocks="}, "--blocks needs a folder"},
        {{"translate", "--json=yes"}, "unknown option --json=yes for translate"},
        {{"translate", "--time", "1", "--frames", "1:2"},
         "--time and --frames cannot be given together"},
        {{"translate", "--frames", "2:1"},
         "--frames needs END >= START and a STEP above 0, not \"2:1\""},
        {{"translate", "--frames", "100000:100000.0000001:0.00000001"},
         "--frames gives frames too close to tell apart by 12 significant digits (two would be "
         "frame 100000): \"100000:100000.0000001:0.00000001\""},
        {{"translate", "--repeat", "1001"}, "--repeat needs a number from 1 to 1000, not \"1001\""},
        {{"translate", "--max-memory", "0"},
         "--max-memory needs a size such as 4G, 512M or 1048576, not \"0\""},
        {{"translate", "--api-version", "4294967296"},
         "--api-version needs an unsigned 32-bit number, not \"4294967296\""},
        {{"translate", "--map", "=/x"}, "--map needs FROM=TO with a non-empty FROM, not \"=/x\""},
        {{"scene", "a.ma", "--frames", "1:2"}, "unknown option --frames for scene"},
        {{"scene"}, "scene needs a scene file"},
        {{"scene", "a.ma", "b.ma"}, "scene takes one scene file, got \"a.ma\" and \"b.ma\""},
        {{"inspect"}, "inspect needs a block file"},
        {{"inspect", "--camera", "persp", "a.block"}, "unknown option --camera for inspect"},
    };
    for (const Case& c : cases) {
        ParsedCommandLine parsed;
        std::string error;
        EXPECT_FALSE(parseCommandLine(withProgram(c.args), parsed, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

TEST(CommandLine, ValuesReachTheCommandThatTookThem) {
    ParsedCommandLine parsed;
    std::string error;
    ASSERT_TRUE(parseCommandLine(
        withProgram({"translate", "--camera=cam1", "--search-path", "a", "--search-path=b", "--map",
                     "/p=/q", "--frames", "1:2:0.5", "--json", "--", "-odd.ma"}),
        parsed, error))
        << error;
    const TranslateOptions& t = parsed.translate;
    EXPECT_EQ(parsed.command, Command::Translate);
    EXPECT_EQ(t.scene, "-odd.ma");
    EXPECT_EQ(t.camera, "cam1");
    EXPECT_TRUE(t.cameraGiven);
    EXPECT_TRUE(t.json);
    EXPECT_EQ(t.searchPaths, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(t.mappings.size(), 1u);
    EXPECT_EQ(t.mappings[0].second, "/q");
    EXPECT_EQ(t.frames, (std::vector<double>{1, 1.5, 2}));
    EXPECT_TRUE(parsed.scene.searchPaths.empty());

    ASSERT_TRUE(parseCommandLine(
        withProgram({"scene", "s.mb", "--time", "3", "--node-types", "t.txt", "--json"}), parsed,
        error));
    EXPECT_EQ(parsed.command, Command::Scene);
    EXPECT_EQ(parsed.scene.scene, "s.mb");
    EXPECT_EQ(parsed.scene.time, 3);
    EXPECT_TRUE(parsed.scene.timeGiven && parsed.scene.json);
    EXPECT_EQ(parsed.scene.nodeTypesFile, "t.txt");
    EXPECT_FALSE(parsed.translate.timeGiven);
}

TEST(CommandLine, HelpWinsUnlessItComesAfterTheOperandsMark) {
    struct Case {
        std::vector<std::string> args;
        Command command;
    };
    const Case cases[] = {
        {{"-h"}, Command::MainHelp},
        {{"help"}, Command::MainHelp},
        {{"help", "scene"}, Command::SceneHelp},
        {{"translate", "--time", "1", "--frames", "1:2", "--help"}, Command::TranslateHelp},
        {{"inspect", "-h"}, Command::InspectHelp},
        {{"translate", "--", "--help"}, Command::Translate},
        {{"translate", "--camera", "--help"}, Command::Translate},
    };
    for (const Case& c : cases) {
        ParsedCommandLine parsed;
        std::string error;
        EXPECT_TRUE(parseCommandLine(withProgram(c.args), parsed, error)) << error;
        EXPECT_EQ(parsed.command, c.command) << c.args.back();
    }
}

// Every option shows in the help and synopsis of exactly the commands that take it, and every
// line fits a terminal.
TEST(CommandLine, HelpIsWrittenFromTheTable) {
    size_t optionCount = 0, commandCount = 0;
    const OptionDef* options = optionTable(optionCount);
    const CommandDef* commands = commandTable(commandCount);
    const std::string mainHelp = helpText(Command::MainHelp);
    for (size_t c = 0; c < commandCount; ++c) {
        const std::string help = helpText(commands[c].help);
        const std::string usage = help.substr(0, help.find("\n\n"));
        EXPECT_NE(mainHelp.find(std::string("crowdproxy ") + commands[c].name + " "),
                  std::string::npos);
        for (size_t o = 0; o < optionCount; ++o) {
            const bool takes = (options[o].commands & commands[c].bit) != 0;
            const std::string listed =
                std::string("  ") +
                (options[o].shortName ? std::string(options[o].shortName) + ", " : "") +
                options[o].name;
            EXPECT_EQ(help.find(listed) != std::string::npos, takes)
                << commands[c].name << " " << options[o].name;
            if (options[o].apply) {
                EXPECT_EQ(usage.find(std::string(options[o].name) +
                                     (options[o].value ? " " : "]")) != std::string::npos,
                          takes)
                    << commands[c].name << " " << options[o].name;
            }
        }
        std::istringstream lines(help + mainHelp);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_LE(line.size(), 80u) << line;
        }
    }
}

// Words separated by single spaces, for layouts that wrap differently.
std::string words(const std::string& text) {
    std::istringstream in(text);
    std::string out;
    for (std::string word; in >> word;) {
        out += (out.empty() ? "" : " ") + word;
    }
    return out;
}

TEST(CommandLine, ReadmeSynopsisIsTheHelpsSynopsis) {
    std::ifstream file(MVK_SOURCE_DIR "/README.md");
    ASSERT_TRUE(file) << "README.md beside the sources";
    std::string synopsis;
    bool inside = false;
    for (std::string line; std::getline(file, line);) {
        inside = inside || line.rfind("    crowdproxy translate ", 0) == 0;
        if (inside) {
            synopsis += line + "\n";
            if (line == "    crowdproxy --help | --version") {
                break;
            }
        }
    }
    const std::string help = helpText(Command::MainHelp);
    const std::string usage = help.substr(0, help.find("--version") + 9);
    EXPECT_EQ(words(synopsis), words(usage.substr(usage.find("crowdproxy"))));
}

}  // namespace
