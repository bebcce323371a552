// Log records as stderr lines in the form compilers use: "scene.ma:18: warning: text" for the
// readers, "warning: text (|crowd1|proxy1)" for the extension, the level coloured on a terminal.
#pragma once

#include <string>
#include <string_view>

#include "HostLog.h"

namespace crowdproxy {

struct StderrStyle {
    bool colour = false;
    bool verbose = false;  // the source file and line of the extension's records too
    bool quiet = false;    // errors and warnings only
};

// The text with control bytes (and the two-byte forms of U+0080 to U+009F) written as \xNN, as
// the HTML page shows them, so nothing from a scene drives the terminal.
void appendVisible(std::string& out, std::string_view text);

// One record as a line, its newline included.
void appendStderrLine(std::string& out, const LogEntry& entry, const StderrStyle& style);

}  // namespace crowdproxy
