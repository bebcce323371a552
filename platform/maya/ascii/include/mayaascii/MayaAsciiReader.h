#pragma once

// Reads the subset of Maya ASCII (.ma) that Maya itself writes into the stand-in scene graph of
// the OpenMaya stand-in (mayastub). Nothing in a file is ever executed: no MEL is evaluated, no
// script node is run and no referenced file is opened.
//
// The reader adds to whatever scene is current; it resets nothing. A caller that wants a scene
// made of the file alone calls mayastub::resetScene() first.

#include <string>
#include <string_view>
#include <vector>

namespace mayaascii {

struct Diagnostic {
    int line = 0;      // 1-based line of the statement the message is about
    std::string text;  // "<file>:<line>: <what>"
};

struct ReadResult {
    bool ok = false;
    // When !ok: "<file>:<line>: <what went wrong>". The scene keeps what was read before the
    // failing statement.
    std::string error;
    int errorLine = 0;
    // Statements that were skipped or only partly understood; reading went on after each.
    std::vector<Diagnostic> warnings;
};

// Reads a file in binary mode, in fixed-size pieces: memory use does not grow with the data that
// nothing keeps (vertex positions, UVs, face lists).
ReadResult readMayaAsciiFile(const std::string& path);

// Reads a scene held in memory; nameForMessages stands for the file name in every message.
ReadResult readMayaAsciiText(std::string_view text, const std::string& nameForMessages);

}  // namespace mayaascii
