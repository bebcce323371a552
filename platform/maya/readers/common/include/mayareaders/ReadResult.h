#pragma once

// What reading a scene file gives back, and the options of a read, alike for both readers: the
// messages, the files read (the scene and its references) and how references are found.

#include <mayareaders/PathResolver.h>

#include <cstdint>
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

// Reads a referenced Maya binary file into scope (names, references and edits as scope says);
// bytes, when not null, are the file's bytes as read already.
using BinaryReferenceReader = std::function<ReadResult(
    const std::string& path, const std::string* bytes, detail::FileScope& scope)>;

// What reading one shot may take, the scene and every file it references together (a file
// referenced twice counts twice). Reaching one stops the read: an input error naming the files
// being read.
struct ReadLimits {
    uint64_t bytesRead = uint64_t(8) << 30;
    uint64_t nodesMade = 5000000;
    // What the readers keep (nodes, values, connections, stored edits), as they estimate it.
    uint64_t memory = uint64_t(2) << 30;
};

struct ReadOptions {
    ResolverOptions resolver;
    bool followReferences = true;
    // Without one, a referenced Maya binary file is not read (one warning).
    BinaryReferenceReader readBinary;
    ReadLimits limits;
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
    // When a limit of ReadLimits stopped the read: "bytes read", "nodes made" or "memory".
    std::string limitReached;
    // What the readers estimate they kept, for a caller's own memory budget.
    uint64_t memoryKept = 0;
};

// The file a reader is in, with the files that referenced it ("shot.ma -> set.ma"): while a
// read is under way, and after one that ended by an exception (out of memory, say); "" else.
std::string fileBeingRead();

}  // namespace mayaascii
