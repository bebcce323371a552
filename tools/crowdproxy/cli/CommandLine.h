// Command line of crowdproxy: what the user asked for, checked before anything is loaded.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "SceneCommand.h"

namespace crowdproxy {

// Exit statuses other tools rely on.
enum ExitCode : int { kExitOk = 0, kExitInputError = 1, kExitUsage = 2, kExitOutputError = 3 };

struct TranslateOptions {
    std::string scene;  // empty: the bundled example
    std::string camera;
    bool cameraGiven = false;
    double time = 1.0;
    bool timeGiven = false;
    // --frames START:END[:STEP]: every frame translated in turn, in one process.
    std::vector<double> frames;
    bool json = false;
    std::string blocksDir;
    std::string htmlFile;  // empty: no HTML report
    std::vector<std::string> searchPaths;
    std::vector<std::pair<std::string, std::string>> mappings;  // --map FROM=TO, in order
    int logLevel = 2;
    uint32_t apiVersion = 0;
    bool apiVersionGiven = false;
    std::string extension;      // empty: next to the executable
    std::string nodeTypesFile;  // names of plug-in node type ids in .mb scenes
    // A scene whose proxies would need more memory than this is refused before translating.
    uint64_t maxMemory = uint64_t(2) << 30;
    // Debugging (not in --help): Eval, QueryMaterials and Create run this many times before
    // PurgeAll, as when a plug-in translates one scene again and again; the report shows the last.
    uint32_t repeat = 1;
};

// More frames than this in one --frames run is a mistake, not a shot.
constexpr size_t kMaxFrames = 100000;

struct InspectOptions {
    std::string blockFile;
    bool json = false;
};

enum class Command {
    MainHelp,
    Version,
    TranslateHelp,
    InspectHelp,
    SceneHelp,
    Translate,
    Inspect,
    Scene
};

struct ParsedCommandLine {
    Command command = Command::MainHelp;
    TranslateOptions translate;
    InspectOptions inspect;
    SceneOptions scene;
};

// "2G", "512MiB", "1048576": bytes with an optional binary suffix (K, M, G, T, with or without
// "iB"). False for anything else, zero and overflow.
bool parseByteCount(const std::string& text, uint64_t& bytes);

// False on wrong usage, with a one-line reason in error.
bool parseCommandLine(const std::vector<std::string>& args, ParsedCommandLine& parsed,
                      std::string& error);

// For the parsers of each command: "--name value" and "--name=value" (i advances past what was
// used), and a frame number.
bool optionMatches(const std::string& arg, const std::string& name);
bool takeValue(const std::vector<std::string>& args, size_t& i, const std::string& name,
               std::string& value, std::string& error);
bool parseFrame(const std::string& text, double& value);
// "--name FRAME", a finite frame number.
bool takeFrame(const std::vector<std::string>& args, size_t& i, const std::string& name,
               double& frame, std::string& error);
// "--name VALUE" with a VALUE that is not empty; otherwise "--name needs " + what.
bool takeNonEmpty(const std::vector<std::string>& args, size_t& i, const std::string& name,
                  const char* what, std::string& value, std::string& error);
// "--map FROM=TO" appended to mappings (a relative TO made absolute from the current folder).
bool takeMapping(const std::vector<std::string>& args, size_t& i,
                 std::vector<std::pair<std::string, std::string>>& mappings, std::string& error);
// The one positional argument of a command, refused when empty or when one came already
// (oneOnly: "inspect takes one block file").
bool takePositional(const std::string& arg, const char* oneOnly, const char* emptyName,
                    std::string& stored, bool& given, std::string& error);
bool isHelpOption(const std::string& arg);

const char* mainHelpText();
const char* translateHelpText();
const char* inspectHelpText();

}  // namespace crowdproxy
