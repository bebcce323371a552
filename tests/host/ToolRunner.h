// Runs the built crowdproxy the way a user's shell would, capturing what it prints.
#pragma once

#include <string>
#include <vector>

namespace hosttest {

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// crowdproxy beside this test executable (both land in <build>/bin).
std::string toolPath();
// Folder of the test executable, where the bundled example was copied too.
std::string binFolder();

// Arguments are quoted for the platform's shell; stdout and stderr go to files and are read back.
ToolRun runTool(const std::vector<std::string>& args);
// The same, stopped after the given number of seconds where the system can (exit code 124 then),
// so that a hang fails the test instead of stalling the run.
ToolRun runToolWithin(int seconds, const std::vector<std::string>& args);
constexpr int kTimedOut = 124;

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
// This process's own folder under the system's temporary folder; everything below goes in it.
std::string processFolder();
// A fresh empty folder in processFolder().
std::string freshFolder(const std::string& name);

}  // namespace hosttest
