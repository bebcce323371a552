// Command line of crowdproxy: what the user asked for, checked before anything is loaded.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace crowdproxy {

// Exit statuses other tools rely on.
enum ExitCode : int {
    kExitOk = 0,
    kExitInputError = 1,
    kExitUsage = 2,
    kExitOutputError = 3,
    // Translated, but --fail-on found a message at its level or a procedural failed.
    kExitProblems = 4
};

// What translate and scene both read a scene with.
struct SceneInputOptions {
    std::string scene;  // translate: empty for the bundled example
    bool json = false;
    double time = 1.0;
    bool timeGiven = false;
    std::string nodeTypesFile;             // names of plug-in ids in .mb
    bool nodeTypesOverride = false;        // the table may rename ids of Maya's own node types
    std::vector<std::string> searchPaths;  // --search-path DIR, in order
    std::vector<std::pair<std::string, std::string>> mappings;  // --map FROM=TO, in order
};

struct TranslateOptions : SceneInputOptions {
    std::string camera;
    bool cameraGiven = false;
    // --frames START:END[:STEP]: every frame translated in turn, in one process.
    std::vector<double> frames;
    std::string blocksDir;
    std::string htmlFile;  // empty: no HTML report
    int logLevel = 2;
    // --fail-on: exit status 4 when a record at this severity or a more severe one was logged
    // (0 error, 1 warning) or a procedural failed; -1 never.
    int failOn = -1;
    bool quiet = false;    // stderr: errors and warnings only
    bool verbose = false;  // stderr: the extension's source file and line too
    uint32_t apiVersion = 0;
    bool apiVersionGiven = false;
    std::string extension;  // empty: next to the executable
    // A scene whose proxies would need more memory than this is refused before translating.
    uint64_t maxMemory = uint64_t(2) << 30;
    // For debugging: Eval, QueryMaterials and Create run this many times before PurgeAll, as
    // when a plug-in translates one scene again and again; the report shows the last.
    uint32_t repeat = 1;
};

struct SceneOptions : SceneInputOptions {};

struct InspectOptions {
    std::vector<std::string> blockFiles;  // listed in turn
    bool json = false;
};

// More frames than this in one --frames run is a mistake, not a shot.
constexpr size_t kMaxFrames = 100000;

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

// False on wrong usage, with a one-line reason in error.
bool parseCommandLine(const std::vector<std::string>& args, ParsedCommandLine& parsed,
                      std::string& error);

// The text a help command prints (MainHelp or one of the command helps).
std::string helpText(Command help);

// "2G", "512MiB", "1048576": bytes with an optional binary suffix (K, M, G, T, with or without
// "iB"). False for anything else, zero and overflow.
bool parseByteCount(const std::string& text, uint64_t& bytes);
// A finite number, the whole text.
bool parseFrame(const std::string& text, double& value);

}  // namespace crowdproxy
