#pragma once

// File references as the reader meets them. Each file read has a FileScope: how the names it
// writes become names in the one scene (its namespace or rename prefix, nested in those of the
// files that referenced it), which of its `file -r` statements were followed, and the edits its
// reference nodes carry. One ReferenceSession spans a whole scene: the resolver, the files read
// in load order, the files being read (a cycle is refused) and the load state the scene's
// `file -rdi` lines give each reference.

#include <mayareaders/PathResolver.h>
#include <mayareaders/ReadResult.h>

#include <mayastub/Scene.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ByteSource.h"
#include "Lexer.h"

namespace mayaascii::detail {

// A reference node's stored edits are kept up to this many bytes (tokens and their texts).
constexpr size_t kMaxEditBytes = size_t(256) << 20;
// A reference's whole namespace ("set:props:lamp", or its rename prefixes) is at most this long.
constexpr size_t kMaxNamespaceBytes = 1024;
// A referenced file up to this size is read whole, once: a file referenced again is parsed from
// those bytes, not read from disk again.
constexpr uint64_t kMaxHeldFileBytes = uint64_t(64) << 20;

// What a whole shot has taken so far, the scene and its references together, against the
// read's limits. Once one is passed every reader stops at its next statement or chunk.
class ReadTally {
  public:
    explicit ReadTally(const ReadLimits& limits) : limits_(limits) {
        bytes.limit = limits.bytesRead;
    }
    // What every source of the read counts its bytes into.
    ByteCounter bytes;
    bool addNode(size_t nameBytes);
    // Inline: every value a reader keeps passes here.
    bool addMemory(uint64_t bytes) {
        memory_ += bytes;
        return memory_ <= limits_.memory ? why_.empty() : memoryPassed();
    }
    bool addValue(const mayastub::Value& value) {
        const mayastub::AttrType type = value.type();
        return addMemory(type == mayastub::AttrType::kString ||
                                 type == mayastub::AttrType::kStringArray
                             ? keptBytes(value)
                             : 64);
    }
    // A node, a connection, an added attribute as the stand-in keeps them, about.
    static constexpr uint64_t kNodeBytes = 512;
    static constexpr uint64_t kConnectionBytes = 192;
    static constexpr uint64_t kAttributeBytes = 256;
    static uint64_t keptBytes(const mayastub::Value& value);

    bool stopped() { return !why_.empty() || (bytes.read > bytes.limit && !bytesPassed()); }
    // "reading stops in c.ma (files being read: a.ma -> b.ma -> c.ma): ..."
    const std::string& why() const { return why_; }
    const std::string& limitReached() const { return limit_; }
    uint64_t memory() const { return memory_; }
    uint64_t memoryLeft() const { return memory_ < limits_.memory ? limits_.memory - memory_ : 0; }
    // The files being read, outermost first, for the message; null: none known.
    const std::vector<std::string>* chain = nullptr;

  private:
    bool stop(const char* limit, const std::string& what);
    bool bytesPassed();
    bool memoryPassed();

    ReadLimits limits_;
    uint64_t nodes_ = 0;
    uint64_t memory_ = 0;
    std::string why_;
    std::string limit_;
};

// Names the files being read for fileBeingRead() while it lives; left set when an exception
// ends the read, so that whoever catches it can say where reading was.
class ReadingMark {
  public:
    explicit ReadingMark(const std::vector<std::string>& chain);
    ~ReadingMark();
    ReadingMark(const ReadingMark&) = delete;
    ReadingMark& operator=(const ReadingMark&) = delete;

  private:
    std::string previous_;
    int exceptions_;
};

// A path for a message: long ones keep their start and end around "...".
std::string shownPath(const std::string& path);

// One token of a stored value, detached from the lexer.
struct RawToken {
    TokenKind kind = TokenKind::Word;
    std::string text;
    double number = 0.0;
    int line = 0;
};

// What a `file` statement says about a reference.
struct FileStatement {
    bool reference = false;  // -r: the reference itself
    int depth = 0;           // -rdi N: the load state of a reference, before any is loaded
    bool deferred = false;   // -dr 1
    std::string namespaceName;
    std::string referenceNode;
    std::string renamePrefix;
    std::string type;  // "mayaAscii", "mayaBinary", ...
    std::string path;  // as written
    int line = 0;
};

// Messages for the reader to pass on: its own (what only) and those of the files it read.
struct ScopeNotes {
    struct Own {
        std::string what;
        bool info = false;
        int line = 0;  // 0: the statement being read
    };
    std::vector<Own> own;
    std::vector<Diagnostic> nested;
};

class ReferenceSession;
class FileScope;

// Reads Maya ASCII statements from a source into a scope (null: as the scene itself). The ASCII
// reader hands itself to a session this way, so that these pieces need no reader of their own.
using TextReader = ReadResult (*)(ByteSource& source, const std::string& nameForMessages,
                                  size_t chunk, FileScope* scope);

class FileScope {
  public:
    // The scene itself: its names are the scene's names.
    FileScope(ReferenceSession& session, std::string file);
    // A referenced file, its names in `namespaceName` (or given `renamePrefix`) inside parent's.
    FileScope(ReferenceSession& session, const FileScope& parent, std::string file,
              std::string namespaceName, std::string renamePrefix);

    // False for the scene itself, whose names are used as written.
    bool mapsNames() const { return maps_; }
    // A node name or DAG path as this file wrote it, as the scene holds it.
    std::string mapName(const std::string& written) const;
    // "node.attr" likewise.
    std::string mapPlug(const std::string& written) const;
    // A node outside this file (the root namespace's, or a shared one merged with the scene's):
    // a referenced file may connect to it but never change it.
    bool isForeign(const std::string& written) const;
    // A shared node (createNode -s) of this file that is the scene's node of that name.
    void addShared(const std::string& name) { shared_.insert(name); }

    // A `file` statement: a load state, or a reference to follow when the file ends.
    void fileStatement(const FileStatement& statement, ScopeNotes& notes);
    // The edits a reference node of this file carries (its scene name).
    void storeEdits(const std::string& referenceNode, std::vector<RawToken> tokens, int line);
    // At the end of the file: reads its references, then replays their stored edits, in order.
    void finish(ScopeNotes& notes);

    const std::string& file() const { return file_; }
    ReferenceSession& session() const { return session_; }
    // True while stored edits are replayed through the reader: nothing is stored or replayed then.
    bool replaying = false;
    const std::string& fullNamespace() const { return fullNamespace_; }

    // The units the file's values are in when it ends, for replaying its edits.
    double linearFactor = 1.0;
    double angularFactor = 3.14159265358979323846 / 180.0;

  private:
    std::string mapComponent(const std::string& name) const;
    void load(const FileStatement& statement, ScopeNotes& notes);

    struct Loaded {
        std::string referenceNode;  // scene name
        std::string file;           // the file read
    };
    struct StoredEdits {
        std::vector<RawToken> tokens;
        int line = 0;
    };

    ReferenceSession& session_;
    const FileScope* parent_ = nullptr;
    std::string file_;
    std::string folder_;
    std::string namespace_;     // own part, "" for none
    std::string renamePrefix_;  // own part, "" for none
    std::string fullNamespace_;
    bool maps_ = false;
    std::set<std::string> shared_;
    std::vector<FileStatement> pending_;
    std::vector<Loaded> loaded_;
    std::map<std::string, StoredEdits> edits_;
};

class ReferenceSession {
  public:
    explicit ReferenceSession(const ReadOptions& options);

    // The outermost scene: the first file record, and the first file being read.
    void openScene(const std::string& path);
    // Hands the files to the outermost read's result, with the scene's failure if it failed.
    void closeScene(ReadResult& result);

    PathResolver resolver;
    BinaryReferenceReader readBinary;
    // Set by the ASCII reader (attachAsciiReader); without it no ASCII file or edit is read.
    TextReader readText = nullptr;
    std::vector<FileRecord> files;
    std::vector<std::string> reading;       // identities of the files being read, outermost first
    std::vector<std::string> readingShown;  // the same as they were found, for messages
    std::map<std::string, bool> deferredByNode;  // scene name of a reference node -> unloaded
    size_t referencesRead = 0;
    ReadTally tally;
    // The bytes of the referenced files read whole so far, by identity.
    std::map<std::string, std::shared_ptr<const std::string>> held;
};

// Reads through the session's text reader; a failure when none was attached.
ReadResult readText(ReferenceSession& session, ByteSource& source,
                    const std::string& nameForMessages, size_t chunk, FileScope* scope);

// The folder a file is in ("" for a bare name: the working directory).
std::string folderOf(const std::string& path);
// One identity per file however it was reached ("a/../b.ma", a link).
std::string identityOf(const std::string& path);
// Whether a file opens as a Maya binary file does, whatever its name says.
bool startsLikeBinary(const std::string& path);
bool startsLikeBinaryBytes(std::string_view start);
// Whether bytes open a Maya scene of either format: "//Maya ASCII" (after a byte order mark) or
// an IFF FOR4 or FOR8 group.
bool startsLikeMayaScene(std::string_view start);

}  // namespace mayaascii::detail
