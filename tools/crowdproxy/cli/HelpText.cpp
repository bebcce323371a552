// The help of crowdproxy and of each command, written from the option table.
#include <string>
#include <vector>

#include "CommandLine.h"
#include "OptionTable.h"

namespace crowdproxy {

namespace {

constexpr size_t kWidth = 80;
// An option name longer than this puts its text on the next line.
constexpr size_t kLongestInline = 20;

// Words of text filled into lines of kWidth: the first starts at column of the line out ends
// in (after a label, say), the others after indent spaces; "\n" ends a line early.
void fill(std::string& out, const std::string& text, size_t column, size_t indent) {
    const size_t lineStart = out.rfind('\n') == std::string::npos ? 0 : out.rfind('\n') + 1;
    if (out.size() - lineStart < column) {
        out.append(column - (out.size() - lineStart), ' ');
    }
    bool lineEmpty = true;
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == '\n' || text[at] == ' ') {
            if (text[at] == '\n') {
                out += '\n';
                out.append(indent, ' ');
                column = indent;
                lineEmpty = true;
            }
            ++at;
            continue;
        }
        size_t end = at;
        while (end < text.size() && text[end] != ' ' && text[end] != '\n') {
            ++end;
        }
        const size_t length = end - at;
        if (!lineEmpty && column + 1 + length > kWidth) {
            out += '\n';
            out.append(indent, ' ');
            column = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            out += ' ';
            ++column;
        }
        out.append(text, at, length);
        column += length;
        lineEmpty = false;
        at = end;
    }
    out += '\n';
}

std::string label(const OptionDef& option) {
    std::string text = option.shortName ? std::string(option.shortName) + ", " : std::string();
    text += option.name;
    if (option.value) {
        text += std::string(" ") + option.value;
    }
    return text;
}

const char* helpFor(const OptionDef& option, unsigned bit) {
    for (const OptionHelp& help : option.help) {
        if (help.text && (help.commands & bit)) {
            return help.text;
        }
    }
    return "";
}

// "[SCENE] [--camera NAME] [--time FRAME | --frames RANGE] ...", one item per bracket.
std::vector<std::string> synopsisItems(const CommandDef& command) {
    size_t count = 0;
    const OptionDef* options = optionTable(count);
    std::vector<std::string> items{command.operand};
    for (size_t k = 0; k < count; ++k) {
        const OptionDef& option = options[k];
        if (!(option.commands & command.bit) || !option.apply) {
            continue;
        }
        std::string text = option.shortName ? std::string(option.shortName) + "|" : std::string();
        text += option.name;
        if (option.value) {
            text += std::string(" ") + option.value;
        }
        if (option.orPrevious && items.size() > 1) {
            items.back().insert(items.back().size() - 1, " | " + text);
        } else {
            items.push_back("[" + text + "]");
        }
        if (option.repeatable) {
            items.back() += "...";
        }
    }
    return items;
}

void synopsis(std::string& out, const char* lead, const CommandDef& command) {
    const std::string start = std::string(lead) + "crowdproxy " + command.name + " ";
    out += start;
    size_t column = start.size();
    bool first = true;
    for (const std::string& item : synopsisItems(command)) {
        if (!first && column + 1 + item.size() > kWidth) {
            out += '\n';
            out.append(start.size(), ' ');
            column = start.size();
            first = true;
        }
        if (!first) {
            out += ' ';
            ++column;
        }
        out += item;
        column += item.size();
        first = false;
    }
    out += '\n';
}

std::string commandHelp(const CommandDef& command) {
    size_t count = 0;
    const OptionDef* options = optionTable(count);
    size_t widest = 0;
    for (size_t k = 0; k < count; ++k) {
        const size_t length = label(options[k]).size();
        if ((options[k].commands & command.bit) && length <= kLongestInline && length > widest) {
            widest = length;
        }
    }
    const size_t textColumn = 2 + widest + 2;
    std::string out;
    synopsis(out, "Usage: ", command);
    out += '\n';
    fill(out, command.about, 0, 0);
    out += "\nOptions:\n";
    for (size_t k = 0; k < count; ++k) {
        const OptionDef& option = options[k];
        if (!(option.commands & command.bit)) {
            continue;
        }
        const std::string name = label(option);
        out += "  " + name;
        if (name.size() > kLongestInline) {
            out += '\n';
            fill(out, helpFor(option, command.bit), textColumn, textColumn);
        } else {
            fill(out, helpFor(option, command.bit), textColumn, textColumn);
        }
    }
    out += '\n';
    fill(out, command.footer, 0, 0);
    return out;
}

std::string mainHelp() {
    size_t count = 0;
    const CommandDef* commands = commandTable(count);
    std::string out;
    for (size_t k = 0; k < count; ++k) {
        synopsis(out, k == 0 ? "Usage: " : "       ", commands[k]);
    }
    out += "       crowdproxy --help | --version\n\n";
    fill(out,
         "Plays the renderer's plug-in for crowd render proxies without Maya or a renderer: "
         "loads the extension, translates a Maya ASCII or binary scene and reports what the "
         "procedural of every proxy node would receive.",
         0, 0);
    out += "\nCommands:\n";
    for (size_t k = 0; k < count; ++k) {
        std::string name = commands[k].name;
        name.resize(12, ' ');
        out += "  " + name + commands[k].summary + "\n";
    }
    out += "\nRun 'crowdproxy COMMAND --help' for the options of a command.\n";
    fill(out,
         "Exit status: 0 done, 1 an input could not be read, 2 wrong usage, 3 an output could "
         "not be written, 4 translate --fail-on found a problem.",
         0, 0);
    return out;
}

}  // namespace

std::string helpText(Command help) {
    size_t count = 0;
    const CommandDef* commands = commandTable(count);
    for (size_t k = 0; k < count; ++k) {
        if (commands[k].help == help) {
            return commandHelp(commands[k]);
        }
    }
    return mainHelp();
}

}  // namespace crowdproxy
