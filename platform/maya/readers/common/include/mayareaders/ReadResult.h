#pragma once

// What reading a scene file gives back, and the options of a read, alike for both readers: the
// messages, the files read (the scene and its references) and how references are found.

#include <mayareaders/PathResolver.h>

#include <functional>
#include <string>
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

}  // namespace mayaascii
