// Reads a command line by the option table: options and operands, each option's value checked.
#include "CommandLine.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <locale>
#include <sstream>
#include <system_error>

#include "OptionTable.h"
#include "OptionValues.h"

namespace crowdproxy {

namespace {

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

}  // namespace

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

// A frame as block file names and reports give it: "12", "12.5", "-3".
static std::string frameName(double frame) {
    std::ostringstream name;
    name.imbue(std::locale::classic());
    name << std::setprecision(12) << frame;
    return name.str();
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
    for (size_t k = 0; k < size_t(count); ++k) {
        frames.push_back(roundedFrame(start + double(k) * step));  // no running sum: no drift
        // Frames are named by 12 significant digits: two alike would share their block files
        // and their reports.
        if (k != 0 && frames[k] == frames[k - 1]) {
            error =
                "--frames gives frames too close to tell apart by 12 significant digits "
                "(two would be frame " +
                frameName(frames[k]) + "): \"" + text + "\"";
            frames.clear();
            return false;
        }
    }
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

namespace {

bool takes(const OptionDef& option, const CommandDef& command) {
    return (option.commands & command.bit) != 0;
}

// "--name", "-n", or "--name=value" for an option with a value.
bool names(const OptionDef& option, const std::string& arg) {
    const std::string name = option.name;
    if (arg == name || (option.shortName && arg == option.shortName)) {
        return true;
    }
    return option.value && arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 &&
           arg[name.size()] == '=';
}

// The value of the option at args[i], from "--name=value" or the next argument (i advances).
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

bool parseCommand(const CommandDef& command, const std::vector<std::string>& args, size_t first,
                  ParsedCommandLine& parsed, std::string& error) {
    size_t optionCount = 0;
    const OptionDef* options = optionTable(optionCount);
    std::vector<std::string> operands;
    bool operandsOnly = false;
    for (size_t i = first; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!operandsOnly && arg == "--") {
            operandsOnly = true;
            continue;
        }
        if (!operandsOnly && arg.size() > 1 && arg[0] == '-') {
            const OptionDef* option = nullptr;
            for (size_t k = 0; k < optionCount && !option; ++k) {
                if (takes(options[k], command) && names(options[k], arg)) {
                    option = &options[k];
                }
            }
            if (!option) {
                error = "unknown option " + arg + " for " + command.name;
                return false;
            }
            if (!option->apply) {
                parsed.command = command.help;
                return true;
            }
            std::string value;
            if (option->value && !takeValue(args, i, option->name, value, error)) {
                return false;
            }
            if (!option->apply(parsed, command.run, value, error)) {
                return false;
            }
            continue;
        }
        if (command.oneOnly && !operands.empty()) {
            error = std::string(command.oneOnly) + ", got \"" + operands.front() + "\" and \"" +
                    arg + "\"";
            return false;
        }
        if (arg.empty()) {
            error = command.emptyOperand;
            return false;
        }
        operands.push_back(arg);
    }
    if (operands.empty() && command.missingOperand) {
        error = command.missingOperand;
        return false;
    }
    if (command.finish && !command.finish(parsed, error)) {
        return false;
    }
    command.storeOperands(parsed, operands);
    parsed.command = command.run;
    return true;
}

}  // namespace

bool parseCommandLine(const std::vector<std::string>& args, ParsedCommandLine& parsed,
                      std::string& error) {
    if (args.size() < 2) {
        error = "no command given";
        return false;
    }
    size_t commandCount = 0;
    const CommandDef* commands = commandTable(commandCount);
    const std::string& word = args[1];
    if (word == "--help" || word == "-h" || word == "help") {
        parsed.command = Command::MainHelp;
        if (word == "help" && args.size() > 2) {
            for (size_t k = 0; k < commandCount; ++k) {
                if (args[2] == commands[k].name) {
                    parsed.command = commands[k].help;
                    return true;
                }
            }
            error = "no help on \"" + args[2] + "\"";
            return false;
        }
        return true;
    }
    if (word == "--version") {
        parsed.command = Command::Version;
        return true;
    }
    for (size_t k = 0; k < commandCount; ++k) {
        if (word == commands[k].name) {
            return parseCommand(commands[k], args, 2, parsed, error);
        }
    }
    error = word.size() > 1 && word[0] == '-' ? "unknown option " + word
                                              : "unknown command \"" + word + "\"";
    return false;
}

}  // namespace crowdproxy
