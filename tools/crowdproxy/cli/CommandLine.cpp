#include "Cli.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace crowdproxy {

namespace {

// A relative TO of --map names a folder where the tool runs, as --search-path does; left as it
// is, each referencing file's folder would be put in front of it. "$PROJ/..." is expanded later.
std::string mappedFolder(const std::string& to) {
    const bool rooted =
        !to.empty() &&
        (to[0] == '/' || to[0] == '\\' || to[0] == '$' ||
         (to.size() >= 2 && to[1] == ':' && std::isalpha(static_cast<unsigned char>(to[0]))));
    if (to.empty() || rooted) {
        return to;
    }
    std::error_code ec;
    const std::filesystem::path absolute =
        std::filesystem::absolute(std::filesystem::u8path(to), ec);
    return ec ? to : absolute.generic_u8string();
}

// A frame rounded to the 12 significant digits its block files are named with, so that 1:2:0.1
// reports 1.7 where START + 7 STEP is 1.7000000000000002. Exact powers of ten only (to 1e22).
double roundedFrame(double frame) {
    if (frame == 0) {
        return frame;
    }
    const int exponent = 11 - static_cast<int>(std::floor(std::log10(std::fabs(frame))));
    if (exponent > 22 || exponent < -22) {
        return frame;
    }
    double scale = 1;
    for (int i = 0; i < std::abs(exponent); ++i) {
        scale *= 10;
    }
    return exponent >= 0 ? std::round(frame * scale) / scale : std::round(frame / scale) * scale;
}

// START:END[:STEP], END >= START, STEP > 0 (default 1): START, START + STEP, ... up to END.
bool parseFrameRange(const std::string& text, std::vector<double>& frames, std::string& error) {
    const size_t colon = text.find(':');
    const size_t second = colon == std::string::npos ? colon : text.find(':', colon + 1);
    double start = 0, end = 0, step = 1;
    const std::string middle =
        colon == std::string::npos
            ? std::string()
            : text.substr(colon + 1, second == std::string::npos ? second : second - colon - 1);
    if (colon == std::string::npos || !parseFrame(text.substr(0, colon), start) ||
        !parseFrame(middle, end) ||
        (second != std::string::npos && !parseFrame(text.substr(second + 1), step))) {
        error = "--frames needs START:END[:STEP] with finite numbers, not \"" + text + "\"";
        return false;
    }
    if (!(step > 0) || end < start) {
        error = "--frames needs END >= START and a STEP above 0, not \"" + text + "\"";
        return false;
    }
    const double count = std::floor((end - start) / step + 1e-9) + 1;
    if (!(count <= double(kMaxFrames))) {
        error =
            "--frames gives more than " + std::to_string(kMaxFrames) + " frames: \"" + text + "\"";
        return false;
    }
    frames.clear();
    for (size_t k = 0; k < size_t(count); ++k)
        frames.push_back(roundedFrame(start + double(k) * step));  // no running sum: no drift
    return true;
}

bool parseUnsigned32(const std::string& text, uint32_t& value) {
    if (text.empty() || text.size() > 10) {
        return false;
    }
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v > 0xFFFFFFFFull) {
        return false;
    }
    value = static_cast<uint32_t>(v);
    return true;
}

}  // namespace

bool parseByteCount(const std::string& text, uint64_t& bytes) {
    size_t digits = 0;
    uint64_t value = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        const uint64_t digit = static_cast<uint64_t>(text[digits] - '0');
        if (value > (UINT64_MAX - digit) / 10) {
            return false;
        }
        value = value * 10 + digit;
        ++digits;
    }
    std::string suffix = text.substr(digits);
    for (char& c : suffix) {
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    if (suffix.size() == 3 && suffix.compare(1, 2, "IB") == 0) {
        suffix.resize(1);
    }
    int shift = -1;
    if (suffix.empty() || suffix == "B") {
        shift = 0;
    } else if (suffix.size() == 1) {
        const std::string units = "KMGT";
        const size_t at = units.find(suffix[0]);
        shift = at == std::string::npos ? -1 : 10 * static_cast<int>(at + 1);
    }
    if (digits == 0 || shift < 0 || value == 0 || value > (UINT64_MAX >> shift)) {
        return false;
    }
    bytes = value << shift;
    return true;
}

namespace {

bool parseTranslate(const std::vector<std::string>& args, size_t first, ParsedCommandLine& parsed,
                    std::string& error) {
    TranslateOptions& options = parsed.translate;
    bool sceneGiven = false;
    bool positionalOnly = false;
    for (size_t i = first; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string value;
        if (!positionalOnly && isHelpOption(arg)) {
            parsed.command = Command::TranslateHelp;
            return true;
        }
        if (!positionalOnly && arg == "--") {
            positionalOnly = true;
        } else if (!positionalOnly && arg == "--json") {
            options.json = true;
        } else if (!positionalOnly && optionMatches(arg, "--camera")) {
            if (!takeValue(args, i, "--camera", value, error)) {
                return false;
            }
            options.camera = value;
            options.cameraGiven = true;
        } else if (!positionalOnly && optionMatches(arg, "--time")) {
            if (!takeFrame(args, i, "--time", options.time, error)) {
                return false;
            }
            options.timeGiven = true;
        } else if (!positionalOnly && optionMatches(arg, "--frames")) {
            if (!takeValue(args, i, "--frames", value, error) ||
                !parseFrameRange(value, options.frames, error)) {
                return false;
            }
        } else if (!positionalOnly && optionMatches(arg, "--blocks")) {
            if (!takeNonEmpty(args, i, "--blocks", "a folder", value, error)) {
                return false;
            }
            options.blocksDir = value;
        } else if (!positionalOnly && optionMatches(arg, "--html")) {
            if (!takeNonEmpty(args, i, "--html", "a file", value, error)) {
                return false;
            }
            options.htmlFile = value;
        } else if (!positionalOnly && optionMatches(arg, "--search-path")) {
            if (!takeNonEmpty(args, i, "--search-path", "a folder", value, error)) {
                return false;
            }
            options.searchPaths.push_back(value);
        } else if (!positionalOnly && optionMatches(arg, "--map")) {
            if (!takeMapping(args, i, options.mappings, error)) {
                return false;
            }
        } else if (!positionalOnly && optionMatches(arg, "--log-level")) {
            if (!takeValue(args, i, "--log-level", value, error)) {
                return false;
            }
            if (value != "0" && value != "1" && value != "2") {
                error = "--log-level must be 0, 1 or 2, not \"" + value + "\"";
                return false;
            }
            options.logLevel = value[0] - '0';
        } else if (!positionalOnly && optionMatches(arg, "--api-version")) {
            if (!takeValue(args, i, "--api-version", value, error)) {
                return false;
            }
            if (!parseUnsigned32(value, options.apiVersion)) {
                error = "--api-version needs an unsigned 32-bit number, not \"" + value + "\"";
                return false;
            }
            options.apiVersionGiven = true;
        } else if (!positionalOnly && optionMatches(arg, "--max-memory")) {
            if (!takeValue(args, i, "--max-memory", value, error)) {
                return false;
            }
            if (!parseByteCount(value, options.maxMemory)) {
                error =
                    "--max-memory needs a size such as 4G, 512M or 1048576, not \"" + value + "\"";
                return false;
            }
        } else if (!positionalOnly && optionMatches(arg, "--repeat")) {
            if (!takeValue(args, i, "--repeat", value, error)) {
                return false;
            }
            if (!parseUnsigned32(value, options.repeat) || options.repeat < 1 ||
                options.repeat > 1000) {
                error = "--repeat needs a number from 1 to 1000, not \"" + value + "\"";
                return false;
            }
        } else if (!positionalOnly && optionMatches(arg, "--node-types")) {
            if (!takeNonEmpty(args, i, "--node-types", "a file", value, error)) {
                return false;
            }
            options.nodeTypesFile = value;
        } else if (!positionalOnly && optionMatches(arg, "--extension")) {
            if (!takeNonEmpty(args, i, "--extension", "a file", value, error)) {
                return false;
            }
            options.extension = value;
        } else if (!positionalOnly && arg.size() > 1 && arg[0] == '-') {
            error = "unknown option " + arg + " for translate";
            return false;
        } else if (!takePositional(arg, "translate takes one scene", "the scene file name is empty",
                                   options.scene, sceneGiven, error)) {
            return false;
        }
    }
    if (options.timeGiven && !options.frames.empty()) {
        error = "--time and --frames cannot be given together";
        return false;
    }
    parsed.command = Command::Translate;
    return true;
}

bool parseInspect(const std::vector<std::string>& args, size_t first, ParsedCommandLine& parsed,
                  std::string& error) {
    InspectOptions& options = parsed.inspect;
    bool fileGiven = false;
    bool positionalOnly = false;
    for (size_t i = first; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!positionalOnly && isHelpOption(arg)) {
            parsed.command = Command::InspectHelp;
            return true;
        }
        if (!positionalOnly && arg == "--") {
            positionalOnly = true;
        } else if (!positionalOnly && arg == "--json") {
            options.json = true;
        } else if (!positionalOnly && arg.size() > 1 && arg[0] == '-') {
            error = "unknown option " + arg + " for inspect";
            return false;
        } else if (!takePositional(arg, "inspect takes one block file",
                                   "the block file name is empty", options.blockFile, fileGiven,
                                   error)) {
            return false;
        }
    }
    if (!fileGiven) {
        error = "inspect needs a block file";
        return false;
    }
    parsed.command = Command::Inspect;
    return true;
}

}  // namespace

// Accepts "--name value" and "--name=value"; advances i past what it used.
bool takeValue(const std::vector<std::string>& args, size_t& i, const std::string& name,
               std::string& value, std::string& error) {
    const std::string& arg = args[i];
    if (arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 &&
        arg[name.size()] == '=') {
        value = arg.substr(name.size() + 1);
        return true;
    }
    if (i + 1 >= args.size()) {
        error = "option " + name + " needs a value";
        return false;
    }
    value = args[++i];
    return true;
}

bool takeFrame(const std::vector<std::string>& args, size_t& i, const std::string& name,
               double& frame, std::string& error) {
    std::string value;
    if (!takeValue(args, i, name, value, error)) {
        return false;
    }
    if (!parseFrame(value, frame)) {
        error = name + " needs a finite number (a frame), not \"" + value + "\"";
        return false;
    }
    return true;
}

bool takeNonEmpty(const std::vector<std::string>& args, size_t& i, const std::string& name,
                  const char* what, std::string& value, std::string& error) {
    if (!takeValue(args, i, name, value, error)) {
        return false;
    }
    if (value.empty()) {
        error = name + " needs " + what;
        return false;
    }
    return true;
}

bool takeMapping(const std::vector<std::string>& args, size_t& i,
                 std::vector<std::pair<std::string, std::string>>& mappings, std::string& error) {
    std::string value;
    if (!takeValue(args, i, "--map", value, error)) {
        return false;
    }
    const size_t equals = value.find('=');
    if (equals == std::string::npos || equals == 0) {
        error = "--map needs FROM=TO with a non-empty FROM, not \"" + value + "\"";
        return false;
    }
    mappings.emplace_back(value.substr(0, equals), mappedFolder(value.substr(equals + 1)));
    return true;
}

bool takePositional(const std::string& arg, const char* oneOnly, const char* emptyName,
                    std::string& stored, bool& given, std::string& error) {
    if (given) {
        error = std::string(oneOnly) + ", got \"" + stored + "\" and \"" + arg + "\"";
        return false;
    }
    if (arg.empty()) {
        error = emptyName;
        return false;
    }
    stored = arg;
    given = true;
    return true;
}

bool isHelpOption(const std::string& arg) {
    return arg == "--help" || arg == "-h";
}

bool optionMatches(const std::string& arg, const std::string& name) {
    return arg == name || (arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 &&
                           arg[name.size()] == '=');
}

bool parseFrame(const std::string& text, double& value) {
    if (text.empty()) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v)) {
        return false;
    }
    value = v;
    return true;
}

bool parseCommandLine(const std::vector<std::string>& args, ParsedCommandLine& parsed,
                      std::string& error) {
    if (args.size() < 2) {
        error = "no command given";
        return false;
    }
    const std::string& command = args[1];
    if (isHelpOption(command) || command == "help") {
        if (command == "help" && args.size() > 2) {
            if (args[2] == "translate") {
                parsed.command = Command::TranslateHelp;
                return true;
            }
            if (args[2] == "inspect") {
                parsed.command = Command::InspectHelp;
                return true;
            }
            if (args[2] == "scene") {
                parsed.command = Command::SceneHelp;
                return true;
            }
            error = "no help on \"" + args[2] + "\"";
            return false;
        }
        parsed.command = Command::MainHelp;
        return true;
    }
    if (command == "--version") {
        parsed.command = Command::Version;
        return true;
    }
    if (command == "translate") {
        return parseTranslate(args, 2, parsed, error);
    }
    if (command == "inspect") {
        return parseInspect(args, 2, parsed, error);
    }
    if (command == "scene") {
        return parseSceneArguments(args, 2, parsed, error);
    }
    error = command.size() > 1 && command[0] == '-' ? "unknown option " + command
                                                    : "unknown command \"" + command + "\"";
    return false;
}

const char* mainHelpText() {
    return "Usage: crowdproxy translate [SCENE.ma|SCENE.mb] [options]\n"
           "       crowdproxy inspect BLOCKFILE [--json]\n"
           "       crowdproxy scene SCENE.ma|SCENE.mb [--json] [--time FRAME] [--node-types FILE]\n"
           "                        [--search-path DIR]... [--map FROM=TO]...\n"
           "       crowdproxy --help | --version\n"
           "\n"
           "Plays the renderer's plug-in for crowd render proxies without Maya or a renderer:\n"
           "loads the extension, translates a Maya ASCII or binary scene and reports what the\n"
           "procedural of every proxy node would receive.\n"
           "\n"
           "Commands:\n"
           "  translate   translate a scene (the bundled example when none is given)\n"
           "  inspect     list the items of a parameter block file written by --blocks\n"
           "  scene       list the nodes, values and connections a scene file gives\n"
           "\n"
           "Run 'crowdproxy COMMAND --help' for the options of a command.\n"
           "Exit status: 0 done, 1 an input could not be read, 2 wrong usage, 3 an output could\n"
           "not be written.\n";
}

const char* translateHelpText() {
    return "Usage: crowdproxy translate [SCENE.ma|SCENE.mb] [--camera NAME]\n"
           "                            [--time FRAME | --frames START:END[:STEP]]\n"
           "                            [--json] [--blocks DIR] [--html FILE] [--search-path "
           "DIR]...\n"
           "                            [--map FROM=TO]... [--log-level 0|1|2]\n"
           "                            [--api-version N] [--extension PATH] [--node-types FILE]\n"
           "                            [--max-memory SIZE]\n"
           "\n"
           "Reads SCENE (Maya ASCII or binary; the bundled example when none is given), loads\n"
           "the extension and runs Register, Eval, QueryMaterials, Create and PurgeAll on every\n"
           "CrowdRenderProxy node, then reports what the renderer core received.\n"
           "\n"
           "Options:\n"
           "  --camera NAME      render camera, by node name or DAG path, transform or shape\n"
           "                     (default: persp when the scene has it, else no camera)\n"
           "  --time FRAME       frame in the scene's time unit (default: the scene's current\n"
           "                     time, else 1); plugs read what the scene computes then\n"
           "  --frames START:END[:STEP]\n"
           "                     translate START, START+STEP, ... up to END in turn (Eval,\n"
           "                     QueryMaterials and Create each, PurgeAll after the last): one\n"
           "                     report per frame, with --json one object per line\n"
           "  --json             print one JSON report on stdout; log records go into it\n"
           "  --blocks DIR       write each procedural's parameter block to DIR as\n"
           "                     <index>_<node>.block (DIR is created when missing); with\n"
           "                     --frames <frame>_<index>_<node>.block\n"
           "  --html FILE        also write the report as one self-contained HTML page: plan and\n"
           "                     camera views of the proxies, a table per proxy, the log;\n"
           "                     with --frames every frame, a frame slider and the camera path\n"
           "  --search-path DIR  also look for referenced files (and character files) in DIR,\n"
           "                     by their written path and then by file name (repeatable)\n"
           "  --map FROM=TO      read a referenced or character file whose path starts with\n"
           "                     FROM as starting with TO instead (repeatable; first match;\n"
           "                     a relative TO is taken from the current folder)\n"
           "  --log-level L      log threshold: 0 serious, 1 missing data, 2 progress (default 2)\n"
           "  --api-version N    renderer API version the core reports (default 2613)\n"
           "  --extension PATH   extension library to load (default: the one next to crowdproxy)\n"
           "  --node-types FILE  node type names of plug-in ids in .mb scenes, one per line:\n"
           "                     0x00115C00 = aiStandardSurface\n"
           "  --max-memory SIZE  refuse a scene whose proxies would need more memory than SIZE\n"
           "                     (4G, 512M, bytes; default 2G)\n"
           "  -h, --help         show this help\n"
           "\n"
           "Exit status: 0 translated (missing attributes and refused procedurals are reported),\n"
           "1 an input could not be read or was refused, 2 wrong usage, 3 an output could not\n"
           "be written.\n";
}

const char* inspectHelpText() {
    return "Usage: crowdproxy inspect BLOCKFILE [--json]\n"
           "\n"
           "Reads a procedural parameter block with the length-checked reader and lists each\n"
           "item with its byte offset, size, name and value.\n"
           "\n"
           "Options:\n"
           "  --json       print {\"blockSize\": N, \"params\": {...}} instead of the listing\n"
           "  -h, --help   show this help\n"
           "\n"
           "Exit status: 0 the block is whole, 1 the file cannot be read or the block ends early\n"
           "or runs past its items (the message names the item and the byte offset), 2 wrong\n"
           "usage, 3 the listing could not be written.\n";
}

}  // namespace crowdproxy
