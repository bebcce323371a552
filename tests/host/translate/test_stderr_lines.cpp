// End to end: what translate prints on stderr, on a pipe and on a terminal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#if defined(__linux__)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "ToolRunner.h"

namespace {

namespace fs = std::filesystem;
using hosttest::runTool;
using hosttest::ToolRun;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

bool hasLineStarting(const std::string& text, const std::string& start) {
    for (const std::string& line : linesOf(text)) {
        if (line.compare(0, start.size(), start) == 0) {
            return true;
        }
    }
    return false;
}

// The example beside a reference that is missing: a reader's warning, the extension's messages
// of every level, and the host's.
std::string exampleWithMissingReference() {
    const std::string folder = hosttest::freshFolder("stderr");
    const fs::path examples = fs::u8path(hosttest::binFolder()) / "examples";
    fs::copy(examples, fs::u8path(folder), fs::copy_options::recursive);
    std::string text = hosttest::readFile(folder + "/crowdExample.ma");
    text.insert(text.find('\n') + 1,
                "file -rdi 1 -ns \"rig\" -rfn \"rigRN\" \"missing/rig.ma\";\n"
                "file -r -ns \"rig\" -dr 1 -rfn \"rigRN\" \"missing/rig.ma\";\n");
    hosttest::writeFile(folder + "/shot.ma", text);
    return folder + "/shot.ma";
}

TEST(Translate_Stderr, LinesAsCompilersWriteThemAndACountLast) {
    const std::string scene = exampleWithMissingReference();
    const std::string blocks = fs::path(fs::u8path(scene)).parent_path().u8string() + "/blocks";
    const ToolRun run = runTool({"translate", scene, "--blocks", blocks});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(hasLineStarting(
        run.err, scene + ":3: warning: referenced file 'missing/rig.ma' not found (tried"))
        << run.err;
    EXPECT_TRUE(hasLineStarting(run.err, "error: Redshift deformation blur is limited"));
    EXPECT_TRUE(hasLineStarting(run.err, "info: Adding shading engine skinSG"));
    EXPECT_TRUE(hasLineStarting(run.err, "crowdproxy: wrote 3 block files to " + blocks));
    EXPECT_EQ(run.err.find("[module"), std::string::npos) << "the old form";
    EXPECT_EQ(run.err.find("[QueryMaterials, "), std::string::npos) << "a place without --verbose";
    EXPECT_EQ(run.err.find('\033'), std::string::npos) << "colour on a pipe";
    const std::vector<std::string> err = linesOf(run.err);
    const std::vector<std::string> out = linesOf(run.out);
    ASSERT_FALSE(err.empty());
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), err.back());
    // The count is the JSON report's.
    const ToolRun json = runTool({"translate", scene, "--json"});
    const size_t errors = json.out.find("\"error\": ", json.out.find("\"problems\""));
    const size_t warnings = json.out.find("\"warning\": ", errors);
    ASSERT_NE(warnings, std::string::npos) << json.out;
    const int e = std::stoi(json.out.substr(errors + 9));
    const int w = std::stoi(json.out.substr(warnings + 11));
    const std::string expected = std::to_string(e) + (e == 1 ? " error, " : " errors, ") +
                                 std::to_string(w) + (w == 1 ? " warning" : " warnings");
    EXPECT_EQ(err.back(), expected);
}

TEST(Translate_Stderr, QuietAndVerbose) {
    const std::string scene = exampleWithMissingReference();
    const std::string page = fs::path(fs::u8path(scene)).parent_path().u8string() + "/page.html";
    const ToolRun quiet = runTool({"translate", scene, "-q", "--html", page});
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    for (const std::string& line : linesOf(quiet.err)) {
        EXPECT_TRUE(line.find("error: ") != std::string::npos ||
                    line.find("warning: ") != std::string::npos)
            << line;
    }
    EXPECT_TRUE(hasLineStarting(quiet.err, "error: Redshift deformation blur"));
    EXPECT_NE(quiet.out.find(" log messages (errors and warnings on stderr), "), std::string::npos)
        << quiet.out;
    EXPECT_TRUE(fs::exists(fs::u8path(page)));
    const ToolRun loud = runTool({"translate", scene, "--verbose", "--html", page});
    EXPECT_NE(loud.err.find("crowdproxy: wrote the HTML page " + page), std::string::npos);
    EXPECT_NE(loud.err.find("[QueryMaterials, "), std::string::npos) << loud.err;
    // The readers' and the host's own lines carry no source place.
    EXPECT_TRUE(hasLineStarting(loud.err, scene + ":3: warning: referenced file"));
    EXPECT_EQ(loud.err.find("[translate"), std::string::npos);
}

#if defined(__linux__)
// stderr on a pseudo-terminal (stdout to /dev/null); what the terminal got.
std::string stderrOnTerminal(const std::vector<std::string>& args, bool noColour) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        return "no pseudo-terminal";
    }
    const std::string slaveName = ptsname(master);
    const std::string tool = hosttest::toolPath();
    std::vector<std::string> argv = {tool};
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t child = fork();
    if (child == 0) {
        const int slave = open(slaveName.c_str(), O_RDWR | O_NOCTTY);
        const int null = open("/dev/null", O_WRONLY);
        if (slave < 0 || null < 0) {
            _exit(127);
        }
        dup2(null, 1);
        dup2(slave, 2);
        close(master);
        if (noColour) {
            setenv("NO_COLOR", "1", 1);
        } else {
            unsetenv("NO_COLOR");
        }
        std::vector<char*> raw;
        for (std::string& a : argv) {
            raw.push_back(&a[0]);
        }
        raw.push_back(nullptr);
        execv(tool.c_str(), raw.data());
        _exit(127);
    }
    std::string got;
    char buffer[4096];
    // The terminal's end reads until the tool's end is closed (EIO on Linux).
    for (;;) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        got.append(buffer, static_cast<size_t>(n));
    }
    int status = 0;
    waitpid(child, &status, 0);
    close(master);
    return got;
}

TEST(Translate_Stderr, ColoursOnATerminalOnlyAndNotWithNoColor) {
    const std::vector<std::string> args = {"translate", exampleWithMissingReference()};
    const std::string coloured = stderrOnTerminal(args, false);
    EXPECT_NE(coloured.find("\033[1;31merror\033[0m: Redshift deformation blur"), std::string::npos)
        << coloured;
    EXPECT_NE(coloured.find("\033[1;35mwarning\033[0m: "), std::string::npos);
    const std::string plain = stderrOnTerminal(args, true);
    EXPECT_NE(plain.find("error: Redshift deformation blur"), std::string::npos) << plain;
    EXPECT_EQ(plain.find('\033'), std::string::npos);
}
#endif

}  // namespace
