// Follows a scene's references: resolving, loading once, depth and count limits, the chain.

#include "References.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <mayastub/CurveData.h>

#include "ByteSource.h"
#include "ReferenceEdits.h"

namespace mayaascii {

namespace detail {

namespace {

namespace fs = std::filesystem;

// Deeper than any production nesting; a chain this long is a runaway, not a shot.
constexpr size_t kMaxDepth = 32;
// Diamonds of references that reference the same files again multiply; stop well before that
// becomes a hang.
constexpr size_t kMaxReferencesRead = 20000;

std::string quote(const std::string& text) {
    return "'" + text + "'";
}

std::string triedText(const std::vector<std::string>& tried) {
    std::string text;
    const size_t shown = tried.size() < 8 ? tried.size() : 8;
    for (size_t i = 0; i < shown; ++i) {
        text += (i == 0 ? "" : ", ") + quote(shownPath(tried[i]));
    }
    if (shown < tried.size()) {
        text += " and " + std::to_string(tried.size() - shown) + " more";
    }
    return text;
}

// Maya names a reference without namespace or prefix after its file.

std::string baseNameOf(const std::string& written) {
    std::string name = fs::u8path(written).stem().u8string();
    std::string out;
    for (char c : name) {
        out += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
    }
    if (out.empty() || std::isdigit(static_cast<unsigned char>(out[0])) != 0) {
        out = "_" + out;
    }
    return out;
}

std::string chainText(const std::vector<std::string>& chain) {
    std::string text;
    for (const std::string& link : chain) {
        text += (text.empty() ? "" : " -> ") + shownPath(link);
    }
    return text;
}

// What fileBeingRead() answers.
std::string& markedFiles() {
    static std::string files;
    return files;
}

}  // namespace

std::string shownPath(const std::string& path) {
    constexpr size_t kHead = 160;
    constexpr size_t kTail = 60;
    if (path.size() <= kHead + kTail + 3) {
        return path;
    }
    // Cut between characters, not inside one.
    size_t head = kHead;
    while (head > 0 && (static_cast<unsigned char>(path[head]) & 0xC0) == 0x80) {
        --head;
    }
    size_t tail = path.size() - kTail;
    while (tail < path.size() && (static_cast<unsigned char>(path[tail]) & 0xC0) == 0x80) {
        ++tail;
    }
    return path.substr(0, head) + "..." + path.substr(tail);
}

bool ReadTally::stop(const char* limit, const std::string& what) {
    if (why_.empty()) {
        limit_ = limit;
        const std::string where = chain != nullptr && !chain->empty()
                                      ? "reading stops in " + shownPath(chain->back()) +
                                            " (files being read: " + chainText(*chain) + ")"
                                      : "reading stops";
        why_ = where + ": " + what;
    }
    return false;
}

bool ReadTally::bytesPassed() {
    return stop("bytes read", "the shot's files come to more than " +
                                  std::to_string(limits_.bytesRead) +
                                  " bytes read, the limit for one shot");
}

bool ReadTally::addNode(size_t nameBytes) {
    ++nodes_;
    if (nodes_ > limits_.nodesMade) {
        return stop("nodes made", "the shot's files make more than " +
                                      std::to_string(limits_.nodesMade) +
                                      " nodes, the limit for one shot");
    }
    return addMemory(kNodeBytes + 2 * nameBytes);
}

bool ReadTally::memoryPassed() {
    return stop("memory", "the shot's files need more than " + std::to_string(limits_.memory) +
                              " bytes of memory to hold");
}

uint64_t ReadTally::keptBytes(const mayastub::Value& value) {
    uint64_t bytes = 64;
    if (value.type() == mayastub::AttrType::kString) {
        bytes += value.asString().size();
    } else if (value.type() == mayastub::AttrType::kStringArray) {
        for (const std::string& item : value.asStringArray()) {
            bytes += sizeof(std::string) + item.size();
        }
    }
    return bytes;
}

ReadingMark::ReadingMark(const std::vector<std::string>& chain)
    : previous_(markedFiles()), exceptions_(std::uncaught_exceptions()) {
    markedFiles() = chainText(chain);
}

ReadingMark::~ReadingMark() {
    if (std::uncaught_exceptions() <= exceptions_) {
        markedFiles().swap(previous_);
    }
}

bool startsLikeBinaryBytes(std::string_view start) {
    return start.size() >= 4 && start.compare(0, 3, "FOR") == 0 &&
           (start[3] == '4' || start[3] == '8');
}

bool startsLikeMayaScene(std::string_view start) {
    if (start.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        start.remove_prefix(3);
    }
    return startsLikeBinaryBytes(start) || start.compare(0, 12, "//Maya ASCII") == 0;
}

// Maya binary files are IFF: "FOR4" or "FOR8" first.
bool startsLikeBinary(const std::string& path) {
    std::string head;
    return readFileStart(path, 4, head) && startsLikeBinaryBytes(head);
}

std::string identityOf(const std::string& path) {
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(fs::u8path(path), ec);
    return ec ? fs::u8path(path).lexically_normal().generic_u8string()
              : canonical.generic_u8string();
}

std::string folderOf(const std::string& path) {
    return fs::u8path(path).parent_path().generic_u8string();
}

ReadResult readText(ReferenceSession& session, ByteSource& source,
                    const std::string& nameForMessages, size_t chunk, FileScope* scope) {
    if (session.readText)
        return session.readText(source, nameForMessages, chunk, scope);
    ReadResult result;
    result.error = nameForMessages + ": no reader of Maya ASCII statements at hand";
    return result;
}

ReferenceSession::ReferenceSession(const ReadOptions& options)
    : resolver(options.resolver), readBinary(options.readBinary), tally(options.limits) {
    tally.chain = &readingShown;
}

void ReferenceSession::openScene(const std::string& path) {
    FileRecord scene;
    scene.path = path;
    scene.resolved = absolutePath(path);
    scene.loaded = true;
    files.push_back(scene);
    reading.push_back(identityOf(path));
    readingShown.push_back(path);
}

void ReferenceSession::closeScene(ReadResult& result) {
    if (tally.stopped()) {
        result.ok = false;
        result.error = tally.why();
        result.limitReached = tally.limitReached();
    }
    // Connections from every file are in: only now is it known which curves anything reads.
    mayastub::dropUnreadCurveData();
    if (!result.ok) {
        files[0].reason = result.error;
    }
    result.memoryKept = tally.memory();
    result.files = std::move(files);
}

FileScope::FileScope(ReferenceSession& session, std::string file)
    : session_(session), file_(std::move(file)), folder_(folderOf(file_)) {}

FileScope::FileScope(ReferenceSession& session, const FileScope& parent, std::string file,
                     std::string namespaceName, std::string renamePrefix)
    : session_(session),
      parent_(&parent),
      file_(std::move(file)),
      folder_(folderOf(file_)),
      namespace_(std::move(namespaceName)),
      renamePrefix_(std::move(renamePrefix)),
      maps_(true) {
    while (!namespace_.empty() && namespace_.front() == ':') {
        namespace_.erase(0, 1);
    }
    while (!namespace_.empty() && namespace_.back() == ':') {
        namespace_.pop_back();
    }
    fullNamespace_ = parent.fullNamespace_;
    if (!namespace_.empty()) {
        fullNamespace_ += (fullNamespace_.empty() ? "" : ":") + namespace_;
    }
}

std::string FileScope::mapComponent(const std::string& name) const {
    if (name.empty() || name[0] == ':') {
        return name;  // the root namespace, whoever wrote it
    }
    if (shared_.count(name) != 0) {
        return ":" + name;
    }
    std::string mapped = name;
    if (!namespace_.empty()) {
        mapped = namespace_ + ":" + name;
    } else if (!renamePrefix_.empty()) {
        mapped = renamePrefix_ + "_" + name;
    }
    return parent_ != nullptr && parent_->maps_ ? parent_->mapComponent(mapped) : mapped;
}

std::string FileScope::mapName(const std::string& written) const {
    if (!maps_ || written.empty()) {
        return written;
    }
    if (written.find('|') == std::string::npos) {
        return mapComponent(written);
    }
    std::string out;
    size_t start = 0;
    for (;;) {
        const size_t bar = written.find('|', start);
        const std::string part =
            written.substr(start, bar == std::string::npos ? bar : bar - start);
        std::string mapped = part.empty() ? part : mapComponent(part);
        if (!mapped.empty() && mapped[0] == ':' && !out.empty()) {
            mapped.erase(0, 1);  // a root name inside a path needs no mark
        }
        out += mapped;
        if (bar == std::string::npos) {
            break;
        }
        out += '|';
        start = bar + 1;
    }
    return out;
}

std::string FileScope::mapPlug(const std::string& written) const {
    if (!maps_) {
        return written;
    }
    const size_t dot = written.find('.');
    if (dot == std::string::npos) {
        return mapName(written);
    }
    return mapName(written.substr(0, dot)) + written.substr(dot);
}

bool FileScope::isForeign(const std::string& written) const {
    if (!maps_ || written.empty()) {
        return false;
    }
    const size_t bar = written.find('|', 1);
    std::string first =
        written[0] == '|'
            ? written.substr(1, bar == std::string::npos ? std::string::npos : bar - 1)
            : written.substr(0, written.find('|'));
    return first.empty() || first[0] == ':' || shared_.count(first) != 0;
}

void FileScope::fileStatement(const FileStatement& statement, ScopeNotes&) {
    const std::string nodeName = mapName(statement.referenceNode.empty() ? statement.namespaceName
                                                                         : statement.referenceNode);
    if (!statement.reference) {
        if (statement.depth > 0 && !nodeName.empty()) {
            // The scene's own lines come first and win over those of the files it references.
            session_.deferredByNode.emplace(nodeName, statement.deferred);
        }
        return;
    }
    // As Maya does, a file is read whole before its references: the scene's shared nodes
    // (persp, lightLinker1) exist by then, and so do the placeholders its edits name.
    pending_.push_back(statement);
}

void FileScope::load(const FileStatement& statement, ScopeNotes& notes) {
    const std::string nodeName = mapName(statement.referenceNode.empty() ? statement.namespaceName
                                                                         : statement.referenceNode);
    std::string ownNamespace = statement.namespaceName;
    std::string prefix = ownNamespace.empty() ? statement.renamePrefix : std::string();
    if (ownNamespace.empty() && prefix.empty()) {
        ownNamespace = baseNameOf(statement.path);
    }
    FileRecord record;
    record.path = statement.path;
    record.referenceNode = nodeName;
    record.namespaceName = fullNamespace_;
    if (!ownNamespace.empty() && ownNamespace != ":") {
        record.namespaceName += (record.namespaceName.empty() ? "" : ":") + ownNamespace;
    }
    const std::string label = "reference " + quote(shownPath(statement.path)) +
                              (nodeName.empty() ? "" : " (" + nodeName + ")");
    auto refuse = [&](const std::string& reason, const std::string& what, bool info) {
        record.loaded = false;
        record.reason = reason;
        session_.files.push_back(record);
        notes.own.push_back(ScopeNotes::Own{what, info, statement.line});
    };

    const auto state = session_.deferredByNode.find(nodeName);
    const bool deferred =
        state != session_.deferredByNode.end() ? state->second : statement.deferred;
    if (deferred) {
        refuse("unloaded", label + " is unloaded in this scene; not read", true);
        return;
    }
    if (statement.path.empty()) {
        refuse("no path", label + " names no file; not read", false);
        return;
    }
    if (record.namespaceName.size() + prefix.size() > kMaxNamespaceBytes) {
        refuse("namespace too long",
               label + ": its namespace would be longer than " +
                   std::to_string(kMaxNamespaceBytes) + " bytes; not read",
               false);
        return;
    }
    const Resolution resolution = session_.resolver.resolve(statement.path, folder_);
    if (resolution.found.empty()) {
        refuse("not found",
               "referenced file " + quote(shownPath(statement.path)) + " not found " +
                   (resolution.tooLong
                        ? "(its path is longer than " + std::to_string(kMaxResolvedPathBytes) +
                              " bytes once mapped and expanded)"
                        : "(tried " + triedText(resolution.tried) + ")") +
                   "; not read",
               false);
        return;
    }
    record.resolved = absolutePath(resolution.found);
    const std::string shown = quote(shownPath(resolution.found));
    const std::string identity = identityOf(resolution.found);
    for (const std::string& open : session_.reading) {
        if (open == identity) {
            refuse("reference cycle",
                   "reference cycle: " + chainText(session_.readingShown) + " -> " +
                       shownPath(resolution.found) + "; " + quote(shownPath(statement.path)) +
                       " is not followed",
                   false);
            return;
        }
    }
    // The files being read are the scene and the references above this one.
    if (session_.reading.size() > kMaxDepth) {
        refuse("nested too deep",
               label + " is nested more than " + std::to_string(kMaxDepth) +
                   " references deep; not read",
               false);
        return;
    }
    if (session_.referencesRead >= kMaxReferencesRead) {
        refuse("too many references",
               label + ": more than " + std::to_string(kMaxReferencesRead) +
                   " references read for this scene; not read",
               false);
        return;
    }
    // A file read before is parsed again from its bytes; a small one is read whole, once.
    std::shared_ptr<const std::string> bytes;
    FileSource source;
    std::string head;
    if (const auto held = session_.held.find(identity); held != session_.held.end()) {
        bytes = held->second;
        head = bytes->substr(0, 16);
    } else {
        std::string why;
        if (!source.open(resolution.found, why)) {
            refuse("unreadable: " + why,
                   "referenced file " + shown + " cannot be opened: " + why + "; not read", false);
            return;
        }
        if (source.size() <= kMaxHeldFileBytes) {
            auto whole = std::make_shared<std::string>();
            if (!readWholeFile(source.file(), kMaxHeldFileBytes, *whole, why)) {
                refuse("unreadable: " + why,
                       "referenced file " + shown + " cannot be read: " + why + "; not read",
                       false);
                return;
            }
            // Held for the rest of the read: it counts as memory kept.
            session_.tally.addMemory(whole->size());
            session_.held.emplace(identity, whole);
            bytes = whole;
            head = bytes->substr(0, 16);
        } else if (!readFileStart(resolution.found, 16, head)) {
            refuse("unreadable", "referenced file " + shown + " cannot be read; not read", false);
            return;
        }
    }
    if (head.rfind("\x1f\x8b", 0) == 0) {
        refuse("gzip-compressed",
               "referenced file " + shown +
                   " is gzip-compressed, not a Maya scene; decompress it first; not read",
               false);
        return;
    }
    if (!startsLikeMayaScene(head)) {
        refuse("not a Maya scene",
               "referenced file " + shown +
                   " is not a Maya scene (it opens neither with '//Maya ASCII' nor with a FOR4 "
                   "or FOR8 group); not read",
               false);
        return;
    }
    const bool binary = startsLikeBinaryBytes(head);
    if (binary && !session_.readBinary) {
        refuse("Maya binary file",
               "referenced file " + shown +
                   " is a Maya binary file, which this reader does not read; not read",
               false);
        return;
    }
    ++session_.referencesRead;
    record.loaded = true;
    const size_t index = session_.files.size();
    session_.files.push_back(record);

    FileScope child(session_, *this, resolution.found, ownNamespace == ":" ? "" : ownNamespace,
                    prefix);
    session_.reading.push_back(identity);
    session_.readingShown.push_back(resolution.found);
    ReadResult read;
    {
        const ReadingMark mark(session_.readingShown);
        if (binary) {
            read = session_.readBinary(resolution.found, bytes.get(), child);
        } else if (bytes) {
            MemorySource memory(*bytes);
            read = readText(session_, memory, resolution.found, Lexer::kDefaultChunk, &child);
        } else {
            read = readText(session_, source, resolution.found, Lexer::kDefaultChunk, &child);
        }
    }
    session_.reading.pop_back();
    session_.readingShown.pop_back();
    for (Diagnostic& warning : read.warnings) {
        notes.nested.push_back(std::move(warning));
    }
    if (!read.ok) {
        // A limit of the whole shot is the outermost read's error, said once there.
        if (!session_.tally.stopped()) {
            Diagnostic failure;
            failure.line = read.errorLine;
            failure.text = read.error + "; the rest of this referenced file is not read";
            failure.file = resolution.found;
            notes.nested.push_back(std::move(failure));
        }
        session_.files[index].reason = session_.tally.stopped() ? session_.tally.why() : read.error;
    }
    loaded_.push_back(Loaded{nodeName, resolution.found});
}

void FileScope::storeEdits(const std::string& referenceNode, std::vector<RawToken> tokens,
                           int line) {
    StoredEdits& stored = edits_[referenceNode];
    stored.tokens = std::move(tokens);
    stored.line = line;
}

void FileScope::finish(ScopeNotes& notes) {
    std::vector<FileStatement> pending;
    pending.swap(pending_);
    for (const FileStatement& statement : pending) {
        load(statement, notes);
    }
    // Every reference is in before any edit: an edit may connect two of them.
    for (const Loaded& reference : loaded_) {
        const auto it = edits_.find(reference.referenceNode);
        if (it != edits_.end()) {
            applyReferenceEdits(it->second.tokens, it->second.line, reference.referenceNode, *this,
                                notes);
        }
    }
}

}  // namespace detail

std::string fileBeingRead() {
    return detail::markedFiles();
}

}  // namespace mayaascii
