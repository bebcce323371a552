// The log records echoed on stderr, one line each as compilers write them, escaped and coloured.

#include "StderrLog.h"

#include "AppendInt.h"
#include "Levels.h"

namespace crowdproxy {

namespace {

void appendHexByte(std::string& out, unsigned char c) {
    static const char kDigits[] = "0123456789ABCDEF";
    out += "\\x";
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
}

bool fromReader(const LogEntry& entry) {
    return entry.function == "readMayaAsciiFile" || entry.function == "readMayaBinaryFile" ||
           entry.function == "loadNodeTypes" || entry.function == "evaluate";
}

// The host's own notes (camera, leaks after PurgeAll) carry no place worth showing.
bool fromHost(const LogEntry& entry) {
    return entry.file == "crowdproxy";
}

void appendLevel(std::string& out, int severity, bool colour) {
    static const char* const kColours[] = {"\033[1;31m", "\033[1;35m", "\033[1;36m"};
    const Level level = levelOf(severity);
    if (colour) {
        out += kColours[level];
    }
    out += levelName(level);
    if (colour) {
        out += "\033[0m";
    }
    out += ": ";
}

}  // namespace

void appendVisible(std::string& out, std::string_view text) {
    size_t plain = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool c1 = c == 0xC2 && i + 1 < text.size() &&
                        static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if (c >= 0x20 && c != 0x7F && !c1) {
            continue;
        }
        out.append(text.data() + plain, i - plain);
        appendHexByte(out, c);
        if (c1) {
            appendHexByte(out, static_cast<unsigned char>(text[++i]));
        }
        plain = i + 1;
    }
    out.append(text.data() + plain, text.size() - plain);
}

void appendStderrLine(std::string& out, const LogEntry& entry, const StderrStyle& style) {
    std::string_view text = entry.text;
    if (fromReader(entry) && !entry.file.empty()) {
        // The reader's texts begin with their place already ("file:line: " or "file: "); it is
        // written once, in front. Otherwise the record's file and line are the place.
        size_t placeEnd = std::string_view::npos;
        if (text.compare(0, entry.file.size(), entry.file) == 0) {
            size_t at = entry.file.size();
            if (at < text.size() && text[at] == ':' && at + 1 < text.size() &&
                text[at + 1] >= '0' && text[at + 1] <= '9') {
                ++at;
                while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
                    ++at;
                }
            }
            if (text.compare(at, 2, ": ") == 0) {
                placeEnd = at;
            }
        }
        if (placeEnd != std::string_view::npos) {
            appendVisible(out, text.substr(0, placeEnd));
            text.remove_prefix(placeEnd + 2);
        } else {
            appendVisible(out, entry.file);
            if (entry.line > 0) {
                out += ':';
                appendInt(out, entry.line);
            }
        }
        out += ": ";
    }
    appendLevel(out, entry.severity, style.colour);
    appendVisible(out, text);
    if (!entry.node.empty()) {
        out += " (";
        appendVisible(out, entry.node);
        out += ')';
    }
    if (style.verbose && !fromReader(entry) && !fromHost(entry)) {
        out += " [";
        appendVisible(out, entry.function);
        if (!entry.file.empty()) {
            out += ", ";
            appendVisible(out, entry.file);
            out += ':';
            appendInt(out, entry.line);
        }
        out += ']';
    }
    out += '\n';
}

}  // namespace crowdproxy
