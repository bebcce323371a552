#pragma once

// Reads the subset of Maya ASCII (.ma) that Maya itself writes into the stand-in scene graph of
// the OpenMaya stand-in (mayastub). Nothing in a file is ever executed: no MEL is evaluated and no
// script node is run. readMayaAsciiFile follows file references (opened for reading only);
// readMayaAsciiText never opens a file.
//
// The reader adds to whatever scene is current; it resets nothing. A caller that wants a scene
// made of the file alone calls mayastub::resetScene() first.

#include <mayaascii/PathResolver.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mayaascii {

namespace detail {
class FileScope;
}

struct Diagnostic {
    int line = 0;       // 1-based line of the statement the message is about
    std::string text;   // "<file>:<line>: <what>"
    std::string file;   // the file the line is in; "" for the file read itself
    bool info = false;  // worth knowing, nothing is wrong (an unloaded reference)
};

// One file of a scene: the scene itself, then every reference in load order.
struct FileRecord {
    std::string path;           // as written in the referencing file (the scene: as given)
    std::string resolved;       // the file opened, or that would have been; "" when none found
    std::string namespaceName;  // "cam", "shot:crowd"; "" for the scene
    std::string referenceNode;  // "camRN"; "" for the scene
    bool loaded = false;
    std::string reason;  // why it was not loaded (or not read to its end)
};

struct ReadResult;

// Reads a referenced Maya binary file into scope (names, references and edits as scope says).
using BinaryReferenceReader =
    std::function<ReadResult(const std::string& path, detail::FileScope& scope)>;

struct ReadOptions {
    ResolverOptions resolver;
    bool followReferences = true;
    // Without one, a referenced Maya binary file is not read (one warning).
    BinaryReferenceReader readBinary;
};

struct ReadResult {
    bool ok = false;
    // When !ok: "<file>:<line>: <what went wrong>". The scene keeps what was read before the
    // failing statement.
    std::string error;
    int errorLine = 0;
    // Statements that were skipped or only partly understood; reading went on after each.
    std::vector<Diagnostic> warnings;
    std::vector<FileRecord> files;
};

// Reads a file in binary mode, in fixed-size pieces: memory use does not grow with the data that
// nothing keeps (vertex positions, UVs, face lists).
ReadResult readMayaAsciiFile(const std::string& path);
ReadResult readMayaAsciiFile(const std::string& path, const ReadOptions& options);

// Reads a scene held in memory; nameForMessages stands for the file name in every message.
ReadResult readMayaAsciiText(std::string_view text, const std::string& nameForMessages);

}  // namespace mayaascii
