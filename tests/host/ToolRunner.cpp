// Runs the crowdproxy tool for the host tests, each case in folders of its own.

#include "ToolRunner.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

#include "system/Platform.h"

#include <gtest/gtest.h>

#ifndef CROWDPROXY_FILE_NAME
#define CROWDPROXY_FILE_NAME "crowdproxy"
#endif

namespace hosttest {

namespace fs = std::filesystem;

std::string binFolder() {
    return crowdproxy::executableFolder();
}

std::string toolPath() {
    return (fs::u8path(binFolder()) / CROWDPROXY_FILE_NAME).u8string();
}

namespace {

std::string quote(const std::string& arg) {
#if defined(_WIN32)
    // CommandLineToArgvW rules: backslashes are literal unless they precede a quote.
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            out.append(backslashes * 2 + 1, '\\');
        } else {
            out.append(backslashes, '\\');
        }
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    return out + "\"";
#else
    std::string out = "'";
    for (char c : arg) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
#endif
}

int counter = 0;

// ctest runs the cases as parallel processes: each one keeps to folders of its own.
const std::string& processToken() {
    static const std::string token = [] {
        std::random_device random;
        uint64_t value =
            (static_cast<uint64_t>(random()) << 32) ^ random() ^
            static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        return std::to_string(value);
    }();
    return token;
}

}  // namespace

std::string readFile(const std::string& path) {
    std::ifstream in(fs::u8path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(fs::u8path(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string processFolder() {
    return (fs::temp_directory_path() / ("crowdproxy_test_" + processToken())).u8string();
}

namespace {

// Leaves nothing behind in the temporary folder.
class ScratchCleanup : public ::testing::Environment {
  public:
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(fs::u8path(processFolder()), ec);
    }
};
const auto* const kCleanup = ::testing::AddGlobalTestEnvironment(new ScratchCleanup);

}  // namespace

std::string freshFolder(const std::string& name) {
    fs::path folder = fs::u8path(processFolder()) / name;
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    return folder.u8string();
}

namespace {

ToolRun runCommand(const std::string& prefix, const std::vector<std::string>& args) {
    fs::path scratch = fs::u8path(processFolder()) / "runs";
    fs::create_directories(scratch);
    std::string stem = std::to_string(++counter);
    std::string outFile = (scratch / (stem + ".out")).u8string();
    std::string errFile = (scratch / (stem + ".err")).u8string();
    std::string command = prefix + quote(toolPath());
    for (const std::string& arg : args) {
        command += " " + quote(arg);
    }
    command += " >" + quote(outFile) + " 2>" + quote(errFile);
    ToolRun run;
#if defined(_WIN32)
    // cmd /c drops the outermost quotes of a command that starts with one. Under wine, on a
    // loaded machine, the command interpreter now and then fails to start the tool at all (-1,
    // or 9009: "not recognized"); the tool itself never exits so, and the run is made again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        run.exitCode = std::system(("\"" + command + "\"").c_str());
        if (run.exitCode != -1 && run.exitCode != 9009) {
            break;
        }
    }
#else
    int status = std::system(command.c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    run.out = readFile(outFile);
    run.err = readFile(errFile);
    return run;
}

}  // namespace

ToolRun runTool(const std::vector<std::string>& args) {
    return runCommand("", args);
}

ToolRun runToolWithin(int seconds, const std::vector<std::string>& args) {
#if defined(_WIN32)
    (void)seconds;
    return runCommand("", args);
#else
    // coreutils' timeout: TERM at the limit, KILL a little later should TERM be ignored.
    return runCommand("timeout -k 5 " + std::to_string(seconds) + " ", args);
#endif
}

}  // namespace hosttest
