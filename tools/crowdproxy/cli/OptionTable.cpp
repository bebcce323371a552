// Every command and option of crowdproxy, with what each does to the options and its help.
#include "OptionTable.h"

#include "OptionValues.h"

namespace crowdproxy {

namespace {

constexpr unsigned kReading = kForTranslate | kForScene;
constexpr unsigned kAll = kForTranslate | kForInspect | kForScene;

SceneInputOptions& sceneInput(ParsedCommandLine& parsed, Command command) {
    if (command == Command::Scene) {
        return parsed.scene;
    }
    return parsed.translate;
}

bool setJson(ParsedCommandLine& parsed, Command command, const std::string&, std::string&) {
    if (command == Command::Inspect) {
        parsed.inspect.json = true;
    } else {
        sceneInput(parsed, command).json = true;
    }
    return true;
}

bool setCamera(ParsedCommandLine& parsed, Command, const std::string& value, std::string&) {
    parsed.translate.camera = value;
    parsed.translate.cameraGiven = true;
    return true;
}

bool setTime(ParsedCommandLine& parsed, Command command, const std::string& value,
             std::string& error) {
    SceneInputOptions& options = sceneInput(parsed, command);
    if (!parseFrame(value, options.time)) {
        error = "--time needs a finite number (a frame), not \"" + value + "\"";
        return false;
    }
    options.timeGiven = true;
    return true;
}

bool setFrames(ParsedCommandLine& parsed, Command, const std::string& value, std::string& error) {
    return parseFrameRange(value, parsed.translate.frames, error);
}

// "--name needs a folder" rather than an empty name that would mean the current folder.
bool nonEmpty(const std::string& value, const char* name, const char* what, std::string& error) {
    if (value.empty()) {
        error = std::string(name) + " needs " + what;
        return false;
    }
    return true;
}

bool setBlocks(ParsedCommandLine& parsed, Command, const std::string& value, std::string& error) {
    if (!nonEmpty(value, "--blocks", "a folder", error)) {
        return false;
    }
    parsed.translate.blocksDir = value;
    return true;
}

bool setHtml(ParsedCommandLine& parsed, Command, const std::string& value, std::string& error) {
    if (!nonEmpty(value, "--html", "a file", error)) {
        return false;
    }
    parsed.translate.htmlFile = value;
    return true;
}

bool setSearchPath(ParsedCommandLine& parsed, Command command, const std::string& value,
                   std::string& error) {
    if (!nonEmpty(value, "--search-path", "a folder", error)) {
        return false;
    }
    sceneInput(parsed, command).searchPaths.push_back(value);
    return true;
}

bool setMap(ParsedCommandLine& parsed, Command command, const std::string& value,
            std::string& error) {
    const size_t equals = value.find('=');
    if (equals == std::string::npos || equals == 0) {
        error = "--map needs FROM=TO with a non-empty FROM, not \"" + value + "\"";
        return false;
    }
    sceneInput(parsed, command)
        .mappings.emplace_back(value.substr(0, equals), mappedFolder(value.substr(equals + 1)));
    return true;
}

bool setLogLevel(ParsedCommandLine& parsed, Command, const std::string& value, std::string& error) {
    if (value != "0" && value != "1" && value != "2") {
        error = "--log-level must be 0, 1 or 2, not \"" + value + "\"";
        return false;
    }
    parsed.translate.logLevel = value[0] - '0';
    return true;
}

bool setFailOn(ParsedCommandLine& parsed, Command, const std::string& value, std::string& error) {
    if (value != "error" && value != "warning") {
        error = "--fail-on must be error or warning, not \"" + value + "\"";
        return false;
    }
    parsed.translate.failOn = value == "error" ? 0 : 1;
    return true;
}

bool setQuiet(ParsedCommandLine& parsed, Command, const std::string&, std::string&) {
    parsed.translate.quiet = true;
    return true;
}

bool setVerbose(ParsedCommandLine& parsed, Command, const std::string&, std::string&) {
    parsed.translate.verbose = true;
    return true;
}

bool setApiVersion(ParsedCommandLine& parsed, Command, const std::string& value,
                   std::string& error) {
    if (!parseUnsigned32(value, parsed.translate.apiVersion)) {
        error = "--api-version needs an unsigned 32-bit number, not \"" + value + "\"";
        return false;
    }
    parsed.translate.apiVersionGiven = true;
    return true;
}

bool setMaxMemory(ParsedCommandLine& parsed, Command, const std::string& value,
                  std::string& error) {
    if (!parseByteCount(value, parsed.translate.maxMemory)) {
        error = "--max-memory needs a size such as 4G, 512M or 1048576, not \"" + value + "\"";
        return false;
    }
    return true;
}

bool setRepeat(ParsedCommandLine& parsed, Command, const std::string& value, std::string& error) {
    uint32_t& repeat = parsed.translate.repeat;
    if (!parseUnsigned32(value, repeat) || repeat < 1 || repeat > 1000) {
        error = "--repeat needs a number from 1 to 1000, not \"" + value + "\"";
        return false;
    }
    return true;
}

bool setNodeTypes(ParsedCommandLine& parsed, Command command, const std::string& value,
                  std::string& error) {
    if (!nonEmpty(value, "--node-types", "a file", error)) {
        return false;
    }
    sceneInput(parsed, command).nodeTypesFile = value;
    return true;
}

bool setNodeTypesOverride(ParsedCommandLine& parsed, Command command, const std::string&,
                          std::string&) {
    sceneInput(parsed, command).nodeTypesOverride = true;
    return true;
}

bool setExtension(ParsedCommandLine& parsed, Command, const std::string& value,
                  std::string& error) {
    if (!nonEmpty(value, "--extension", "a file", error)) {
        return false;
    }
    parsed.translate.extension = value;
    return true;
}

// In the order the help lists them.
const OptionDef kOptions[] = {
    {"--camera",
     nullptr,
     "NAME",
     kForTranslate,
     false,
     false,
     setCamera,
     {{kForTranslate,
       "render camera, by node name or DAG path, transform or shape (default: persp when the "
       "scene has it, else no camera)"}}},
    {"--time",
     nullptr,
     "FRAME",
     kReading,
     false,
     false,
     setTime,
     {{kReading,
       "frame in the scene's time unit (default: the scene's current time, else 1); plugs "
       "read what the scene computes then"}}},
    {"--frames",
     nullptr,
     "START:END[:STEP]",
     kForTranslate,
     false,
     true,
     setFrames,
     {{kForTranslate,
       "translate START, START+STEP, ... up to END in turn (Eval, QueryMaterials and Create "
       "each, PurgeAll after the last): one report per frame, with --json one object per "
       "line"}}},
    {"--json",
     nullptr,
     nullptr,
     kAll,
     false,
     false,
     setJson,
     {{kForTranslate, "print one JSON report on stdout; log records go into it"},
      {kForInspect, "print {\"blockSize\": N, \"params\": {...}} instead of the listing"},
      {kForScene, "print one JSON object instead of the listing"}}},
    {"--html",
     nullptr,
     "FILE",
     kForTranslate,
     false,
     false,
     setHtml,
     {{kForTranslate,
       "also write the report as one self-contained HTML page: plan and camera views of the "
       "proxies, a table per proxy, the log; with --frames every frame, a frame slider and "
       "the camera path"}}},
    {"--blocks",
     nullptr,
     "DIR",
     kForTranslate,
     false,
     false,
     setBlocks,
     {{kForTranslate,
       "write each procedural's parameter block to DIR as <index>_<node>.block (DIR is "
       "created when missing); with --frames <frame>_<index>_<node>.block"}}},
    {"--search-path",
     nullptr,
     "DIR",
     kReading,
     true,
     false,
     setSearchPath,
     {{kForTranslate,
       "also look for referenced files (and character files) in DIR, by their written path, "
       "its shorter trailing parts and then by file name (repeatable)"},
      {kForScene,
       "also look for referenced files in DIR, by their written path, its shorter trailing "
       "parts and then by file name (repeatable)"}}},
    {"--map",
     nullptr,
     "FROM=TO",
     kReading,
     true,
     false,
     setMap,
     {{kForTranslate,
       "read a referenced or character file whose path starts with FROM as starting with TO "
       "instead (repeatable; first match; a relative TO is taken from the current folder)"},
      {kForScene,
       "read a referenced file whose path starts with FROM as starting with TO instead "
       "(repeatable; first match; a relative TO is taken from the current folder), as "
       "translate does"}}},
    {"--fail-on",
     nullptr,
     "error|warning",
     kForTranslate,
     false,
     false,
     setFailOn,
     {{kForTranslate,
       "exit with status 4 when a message at this level or above was logged or a procedural "
       "failed (default: never); see README for what counts"}}},
    {"--quiet",
     "-q",
     nullptr,
     kForTranslate,
     false,
     false,
     setQuiet,
     {{kForTranslate,
       "on stderr, errors and warnings only: no info messages, no counts, no "
       "word of the files written"}}},
    {"--verbose",
     nullptr,
     nullptr,
     kForTranslate,
     false,
     false,
     setVerbose,
     {{kForTranslate,
       "on stderr, the function, source file and line of each message of the "
       "extension and the crowd core too"}}},
    {"--node-types",
     nullptr,
     "FILE",
     kReading,
     false,
     false,
     setNodeTypes,
     {{kReading,
       "node type names of plug-in ids in .mb scenes, one per line:\n0x00115C00 = "
       "aiStandardSurface"}}},
    {"--node-types-override",
     nullptr,
     nullptr,
     kReading,
     false,
     false,
     setNodeTypesOverride,
     {{kReading,
       "let the --node-types table rename ids of Maya's own node types (0x5846524D, "
       "transform), which it otherwise refuses"}}},
    {"--log-level",
     nullptr,
     "0|1|2",
     kForTranslate,
     false,
     false,
     setLogLevel,
     {{kForTranslate,
       "log threshold: 0 errors, 1 errors and warnings, 2 errors, warnings and info (default "
       "2)"}}},
    {"--api-version",
     nullptr,
     "N",
     kForTranslate,
     false,
     false,
     setApiVersion,
     {{kForTranslate, "renderer API version the core reports (default 2613)"}}},
    {"--extension",
     nullptr,
     "PATH",
     kForTranslate,
     false,
     false,
     setExtension,
     {{kForTranslate, "extension library to load (default: the one next to crowdproxy)"}}},
    {"--max-memory",
     nullptr,
     "SIZE",
     kForTranslate,
     false,
     false,
     setMaxMemory,
     {{kForTranslate,
       "refuse a scene whose files and proxies would need more memory than SIZE (4G, "
       "512M, bytes; default 2G)"}}},
    {"--repeat",
     nullptr,
     "N",
     kForTranslate,
     false,
     false,
     setRepeat,
     {{kForTranslate,
       "for debugging: run Eval, QueryMaterials and Create N times (1 to 1000, default 1) "
       "before PurgeAll, as when a plug-in translates one scene again and again; the report "
       "shows the last"}}},
    {"--help", "-h", nullptr, kAll, false, false, nullptr, {{kAll, "show this help"}}},
};

bool translateFinish(ParsedCommandLine& parsed, std::string& error) {
    if (parsed.translate.timeGiven && !parsed.translate.frames.empty()) {
        error = "--time and --frames cannot be given together";
        return false;
    }
    if (parsed.translate.failOn > parsed.translate.logLevel) {
        error = "--fail-on warning needs --log-level 1 or 2: with 0 no warning is logged";
        return false;
    }
    return true;
}

void storeTranslateScene(ParsedCommandLine& parsed, std::vector<std::string>& operands) {
    if (!operands.empty()) {
        parsed.translate.scene = operands.front();
    }
}

void storeBlockFile(ParsedCommandLine& parsed, std::vector<std::string>& operands) {
    parsed.inspect.blockFiles = operands;
}

void storeSceneFile(ParsedCommandLine& parsed, std::vector<std::string>& operands) {
    parsed.scene.scene = operands.front();
}

const CommandDef kCommands[] = {
    {"translate", kForTranslate, Command::Translate, Command::TranslateHelp, "[SCENE.ma|SCENE.mb]",
     "translate a scene (the bundled example when none is given)",
     "Reads SCENE (Maya ASCII or binary; the bundled example when none is given), loads the "
     "extension and runs Register, Eval, QueryMaterials, Create and PurgeAll on every "
     "CrowdRenderProxy node, then reports what the renderer core received.",
     "Messages go to stderr as they come, as \"scene.ma:18: warning: text\" for the readers and "
     "\"warning: text (|crowd1|proxy1)\" for the proxy the extension was working on; the "
     "last line counts the errors and warnings. Colours only on a terminal and without "
     "NO_COLOR.\n\nExit status: 0 translated (missing attributes and refused procedurals are "
     "reported), 1 an input could not be read or was refused, 2 wrong usage, 3 an output could "
     "not be written, 4 translated but --fail-on found a message at its level or a failed "
     "procedural.",
     "translate takes one scene", "the scene file name is empty", nullptr, translateFinish,
     storeTranslateScene},
    {"inspect", kForInspect, Command::Inspect, Command::InspectHelp, "BLOCKFILE...",
     "list the items of a parameter block file written by --blocks",
     "Reads each procedural parameter block with the length-checked reader and lists each "
     "item with its byte offset, size, kind, name and value. With several files, --json prints one "
     "object per line, each with the \"file\" it lists.",
     "Exit status: 0 every block is whole, 1 a file cannot be read or a block ends early or "
     "runs past its items (the message names the item and the byte offset), 2 wrong usage, 3 "
     "the listing could not be written. A damaged block does not stop the listing of the "
     "others.",
     nullptr, "the block file name is empty", "inspect needs a block file", nullptr,
     storeBlockFile},
    {"scene", kForScene, Command::Scene, Command::SceneHelp, "SCENE.ma|SCENE.mb",
     "list the nodes, values and connections a scene file gives",
     "Reads a Maya ASCII or Maya binary scene and prints what the reader built: every node "
     "(name, type, DAG parents, UUID) with the attributes the file set, in Maya's internal "
     "units (centimetres, radians; times in frames of the scene's time unit), and every "
     "connection, source first. Values are read as a plug read gives them at the scene's "
     "current time.",
     "Reader and evaluation messages go to stderr. Exit status: 0 read, 1 the scene or the "
     "node type file could not be read (the message names the file and the line or byte), 2 "
     "wrong usage, 3 the listing could not be written.",
     "scene takes one scene file", "the scene file name is empty", "scene needs a scene file",
     nullptr, storeSceneFile},
};

}  // namespace

const OptionDef* optionTable(size_t& count) {
    count = sizeof kOptions / sizeof kOptions[0];
    return kOptions;
}

const CommandDef* commandTable(size_t& count) {
    count = sizeof kCommands / sizeof kCommands[0];
    return kCommands;
}

}  // namespace crowdproxy
