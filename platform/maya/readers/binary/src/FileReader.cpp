// The .mb reader: a file's chunks turned into nodes, values, connections and references.

#include <mayabinary/MayaBinaryReader.h>

// Maya stand-in
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MTime.h>
#include <mayareaders/SceneEdits.h>
#include <mayastub/Scene.h>

// reader
#include "AttributeChunks.h"
#include "ChunkSource.h"
#include "ChunkWalker.h"
#include "ReaderEntry.h"
#include "ReferenceChunks.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

namespace mayabinary {

namespace detail {
namespace {

using mayastub::AttrType;
using mayastub::Value;

constexpr size_t kMaxWarnings = 1000;
// Groups in Maya's files nest three deep (scene, connection list, connections).
constexpr int kMaxDepth = 8;
// Chunks up to this size are read whole; larger ones are looked at by their start first.
constexpr uint64_t kReadWhole = uint64_t{1} << 20;
constexpr uint64_t kPeek = 4096;
// No value Maya writes comes near this; a bigger chunk is passed over with a warning.
constexpr uint64_t kMaxKept = uint64_t{64} << 20;

// Attributes of meshes and deformers whose values nothing reads.
const std::set<std::string> kBulkAttributes = {"vt",  "ed", "fc",   "n",    "pt",   "uvsp",
                                               "vn",  "fn", "vrts", "edge", "face", "colors",
                                               "clr", "cd", "vl",   "uvpt"};

// Time attributes of node types the stand-in does not know: their chunks hold ticks, which
// become the frame numbers a .ma file gives.
struct TimeAttribute {
    const char* nodeType;
    const char* shortName;
};
constexpr TimeAttribute kTimeAttributes[] = {
    {"renderGlobals", "fs"}, {"renderGlobals", "ef"}, {"renderGlobals", "sf"}};

std::string hexId(uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", id);
    return text;
}

std::string statusText(const MStatus& status) {
    return status == MS::kInvalidParameter ? "invalid parameter"
           : status == MS::kNotFound       ? "not found"
                                           : "failed";
}

int versionYear(const std::string& version) {
    int year = 0;
    size_t i = 0;
    while (i < version.size() && i < 4 && version[i] >= '0' && version[i] <= '9')
        year = year * 10 + (version[i++] - '0');
    if (i == 4)
        return year;
    // Maya 8.5 and older name a version ("8.5"), not a year: older than any year.
    if (i >= 1 && i <= 2 && (i == version.size() || version[i] == '.') && year <= 8)
        return 2007;
    return 0;
}

using mayaascii::detail::FileScope;
using mayaascii::detail::ReadTally;
using mayaascii::detail::ScopeNotes;

// Units of the text values a file's reference edits hold (MEL, in the file's current units).
double linearUnitFactor(const std::string& unit) {
    static const std::pair<const char*, double> kUnits[] = {
        {"mm", 0.1},    {"cm", 1.0},    {"m", 100.0},     {"km", 100000.0},    {"in", 2.54},
        {"ft", 30.48},  {"yd", 91.44},  {"mi", 160934.4}, {"millimeter", 0.1}, {"centimeter", 1},
        {"meter", 100}, {"inch", 2.54}, {"foot", 30.48}};
    for (const auto& u : kUnits)
        if (unit == u.first)
            return u.second;
    return 0;
}

class Reader {
  public:
    Reader(ChunkSource& source, const std::string& name, const NodeTypeTable& plugInTypes,
           FileScope* scope, const TypeGuesses& guesses)
        : source_(source),
          file_(name),
          plugInTypes_(plugInTypes),
          guesses_(guesses),
          scope_(scope),
          tally_(scope != nullptr ? &scope->session().tally : &ownTally_) {
        if (source_.counter == nullptr)
            source_.counter = &tally_->bytes;
    }

    ReadResult run();

  private:
    bool fail(uint64_t offset, const std::string& what);
    void warn(uint64_t offset, const std::string& what, bool info = false);
    // Names as the scene holds them, for a referenced file in its namespace.
    std::string scened(const std::string& name) const {
        return scope_ != nullptr ? scope_->mapName(name) : name;
    }
    std::string scenedPlug(const std::string& plug) const {
        return scope_ != nullptr ? scope_->mapPlug(plug) : plug;
    }
    // A node a referenced file may connect to but never change.
    bool foreign(const std::string& name) const {
        return scope_ != nullptr && scope_->isForeign(name);
    }
    bool inReference() const { return scope_ != nullptr && scope_->mapsNames(); }
    // Reference messages give the chunk they are about by a number in place of a line.
    int noteLine(uint64_t offset);
    void absorb(ScopeNotes& notes);
    bool doReference(const Chunk& chunk, std::string_view data, bool withDepth);
    void doEdits(const Chunk& chunk, std::string_view data);
    std::string where(uint64_t offset) const { return file_ + ": byte " + std::to_string(offset); }

    bool readChildren(const Chunk& group, int depth);
    bool readChunk(const Chunk& chunk, const Chunk& group);
    bool readHeader(const Chunk& chunk, std::string_view data);

    void doCreate(const Chunk& chunk, std::string_view data, uint32_t form);
    void doSelect(const Chunk& chunk, std::string_view data);
    void doParent(const Chunk& chunk, std::string_view data);
    void doAttribute(const Chunk& chunk, std::string_view data);
    void doCurve(const Chunk& chunk, std::string_view data);
    void doAddAttr(const Chunk& chunk, std::string_view data);
    void doConnect(const Chunk& chunk, std::string_view data);
    void setValue(const Chunk& chunk, const std::string& plug, const Value& value);
    std::string nodeTypeOf(uint32_t form, uint64_t offset, const std::string& nodeName);
    bool isBulk(const std::string& plug) const;
    void guessUnknownTypes();
    bool keepsRange(const std::string& plug) const;

    ChunkSource& source_;
    std::string file_;
    const NodeTypeTable& plugInTypes_;
    const TypeGuesses& guesses_;
    std::unique_ptr<ChunkWalker> walker_;
    ReadResult result_;
    size_t warningsLeftOut_ = 0;

    MObject current_;
    bool currentIsMesh_ = false;
    bool currentIsCurve_ = false;
    bool currentIsNurbsCurve_ = false;  // a curve shape, whose data may be evaluated
    std::string currentType_;
    int year_ = 0;
    double ticksPerSecond_ = 0;
    bool inTrailer_ = false;  // the header after the nodes
    bool sawNodes_ = false;
    std::map<uint32_t, UnknownTypeId> unknownIds_;
    size_t guessedTypeNodes_ = 0;  // nodes of a guess's type, however they got it
    std::set<uint32_t> unknownTags_;
    FileScope* scope_ = nullptr;
    bool currentForeign_ = false;  // the current node is the scene's: left as it is
    std::vector<uint64_t> noteOffsets_;
    double linearFactor_ = 1.0;
    ReadTally ownTally_{mayaascii::ReadLimits()};
    ReadTally* tally_;  // the shot's, or this file's own when no references are followed
};

bool Reader::fail(uint64_t offset, const std::string& what) {
    if (result_.error.empty()) {
        // A limit of the whole shot, reached here, is why a read failed.
        result_.error = tally_->stopped() ? tally_->why() : where(offset) + ": " + what;
        result_.errorOffset = offset;
    }
    return false;
}

void Reader::warn(uint64_t offset, const std::string& what, bool info) {
    if (result_.warnings.size() < kMaxWarnings) {
        result_.warnings.push_back({offset, where(offset) + ": " + what, file_, 0, info});
    } else {
        ++warningsLeftOut_;
    }
}

int Reader::noteLine(uint64_t offset) {
    noteOffsets_.push_back(offset);
    return static_cast<int>(noteOffsets_.size());
}

void Reader::absorb(ScopeNotes& notes) {
    for (const ScopeNotes::Own& note : notes.own) {
        const size_t at = static_cast<size_t>(note.line);
        warn(at >= 1 && at <= noteOffsets_.size() ? noteOffsets_[at - 1] : 0, note.what, note.info);
    }
    for (mayaascii::Diagnostic& nested : notes.nested) {
        if (result_.warnings.size() >= kMaxWarnings) {
            ++warningsLeftOut_;
            continue;
        }
        result_.warnings.push_back(
            {0, std::move(nested.text), std::move(nested.file), nested.line, nested.info});
    }
}

ReadResult Reader::run() {
    char magic[4];
    if (!source_.read(0, 4, magic)) {
        fail(0, "too short for a Maya binary file");
        return result_;
    }
    const std::string_view start(magic, 4);
    if (start != "FOR4" && start != "FOR8") {
        fail(0, "not a Maya binary file (it does not open with a FOR4 or FOR8 group)");
        return result_;
    }
    walker_ = std::make_unique<ChunkWalker>(source_, start == "FOR8");
    Chunk top;
    if (!walker_->header(0, source_.size(), "the file", top)) {
        fail(walker_->errorOffset(), walker_->error());
        return result_;
    }
    if (top.form != tagOf("Maya")) {
        fail(0, "group '" + tagText(top.tag) + "' holds '" + tagText(top.form) +
                    "', not a Maya scene");
        return result_;
    }
    if (!readChildren(top, 1))
        return result_;
    if (scope_ != nullptr && !scope_->replaying) {
        // As with a .ma file: the whole file first, then its references, then their edits.
        scope_->linearFactor = linearFactor_;
        ScopeNotes notes;
        scope_->finish(notes);
        absorb(notes);
        if (tally_->stopped()) {
            fail(source_.size(), tally_->why());
            return result_;
        }
    }

    guessUnknownTypes();

    if (top.end < source_.size())
        warn(top.end, std::to_string(source_.size() - top.end) +
                          " bytes after the scene's group are ignored");
    if (warningsLeftOut_ != 0)
        result_.warnings.push_back(
            {0, file_ + ": " + std::to_string(warningsLeftOut_) + " more warnings left out", file_,
             0, false});
    result_.ok = true;
    return result_;
}

bool Reader::readChildren(const Chunk& group, int depth) {
    const std::string inside =
        "group '" + tagText(group.form) + "' at byte " + std::to_string(group.offset);
    uint64_t at = group.childBegin;
    while (at < group.end) {
        Chunk chunk;
        if (!walker_->header(at, group.end, inside, chunk))
            return fail(walker_->errorOffset(), walker_->error());
        if (chunk.group) {
            if (depth >= kMaxDepth)
                return fail(chunk.offset,
                            "groups nested more than " + std::to_string(kMaxDepth) + " deep");
            const bool head = chunk.form == tagOf("HEAD");
            if (head)
                inTrailer_ = sawNodes_;
            else if (depth == 1)
                sawNodes_ = true;
            // Every group starts afresh: attributes belong to the node its own group creates
            // or selects.
            current_ = MObject();
            if (!readChildren(chunk, depth + 1))
                return false;
            current_ = MObject();
        } else if (!readChunk(chunk, group)) {
            return false;
        }
        if (tally_->stopped())
            return fail(chunk.offset, tally_->why());
        at = chunk.next;
    }
    if (group.cut)
        return fail(group.end, "the file ends inside group '" + tagText(group.form) + "' of " +
                                   std::to_string(group.size) + " bytes at byte " +
                                   std::to_string(group.offset));
    return true;
}

bool Reader::keepsRange(const std::string& plug) const {
    const size_t open = plug.find('[');
    mayastub::AttrInfo info;
    return open != std::string::npos && open != 0 && plug.find('.') == std::string::npos &&
           mayastub::attributeInfo(current_, plug.substr(0, open), info) && !info.dynamic &&
           info.multi && info.parent.empty();
}

bool Reader::isBulk(const std::string& plug) const {
    return currentIsMesh_ && kBulkAttributes.count(leafName(plug)) != 0;
}

bool Reader::readChunk(const Chunk& chunk, const Chunk& group) {
    const uint32_t tag = chunk.tag;
    // Geometry and other data nothing reads are passed over unseen.
    if (tag == tagOf("MESH") || tag == tagOf("ATAL") || tag == tagOf("I32#") ||
        tag == tagOf("DBL#") || tag == tagOf("FLT#") || tag == tagOf("FLGS") ||
        tag == tagOf("RELA") || tag == tagOf("BCSZ") || tag == tagOf("PLUG") ||
        tag == tagOf("INCL") || tag == tagOf("FINF") || tag == tagOf("VC3#") ||
        tag == tagOf("PT3#") || (tag == tagOf("NRBC") && !currentIsNurbsCurve_) ||
        tag == tagOf("NRBS") || tag == tagOf("LATT") || tag == tagOf("SPHR") ||
        tag == tagOf("LTTC"))
        return true;
    std::string data;
    if (chunk.size > kReadWhole) {
        if (!walker_->data(chunk, data, kPeek))
            return fail(walker_->errorOffset(), walker_->error());
        Cursor c(data);
        const std::string plug(c.cstr());
        if (c.ok() && isBulk(plug))
            return true;
        if (chunk.size > kMaxKept) {
            warn(chunk.offset, "chunk '" + tagText(tag) + "' of " + std::to_string(chunk.size) +
                                   " bytes is too large to keep; passed over");
            return true;
        }
    }
    if (!walker_->data(chunk, data))
        return fail(walker_->errorOffset(), walker_->error());
    if (group.form == tagOf("HEAD"))
        return readHeader(chunk, data);
    switch (tag) {
        case tagOf("CREA"):
            doCreate(chunk, data, group.form);
            return true;
        case tagOf("SLCT"):
            doSelect(chunk, data);
            return true;
        case tagOf("PRNT"):
            doParent(chunk, data);
            return true;
        case tagOf("ATTR"):
            doAddAttr(chunk, data);
            return true;
        case tagOf("CWFL"):
            doConnect(chunk, data);
            return true;
        case tagOf("DBLE"):
        case tagOf("DBL2"):
        case tagOf("DBL3"):
        case tagOf("FLT2"):
        case tagOf("FLT3"):
        case tagOf("MATR"):
        case tagOf("CMPD"):
        case tagOf("STR "):
        case tagOf("STR#"):
        case tagOf("CMP#"):
            doAttribute(chunk, data);
            return true;
        case tagOf("NRBC"):
            doCurve(chunk, data);
            return true;
        case tagOf("FREF"):
        case tagOf("FRDI"):
            return doReference(chunk, data, tag == tagOf("FRDI"));
        case tagOf("REFE"):
            doEdits(chunk, data);
            return true;
        default:
            if (unknownTags_.insert(tag).second)
                warn(chunk.offset, "chunks '" + tagText(tag) + "' are not read");
            return true;
    }
}

bool Reader::readHeader(const Chunk& chunk, std::string_view data) {
    if (chunk.tag == tagOf("FREF") || chunk.tag == tagOf("FRDI"))
        return doReference(chunk, data, chunk.tag == tagOf("FRDI"));
    // Header values are text, sometimes with a NUL at the end.
    std::string text(data);
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    switch (chunk.tag) {
        case tagOf("VERS"):
            result_.version = text;
            year_ = versionYear(text);
            break;
        case tagOf("TUNI"): {
            MTime::Unit unit;
            if (inReference())
                break;  // a referenced file's time unit is not the scene's
            if (mayastub::timeUnitFromString(text, unit))
                mayastub::setTimeUnit(unit);
            else
                warn(chunk.offset, "time unit '" + text + "' is not known");
            break;
        }
        case tagOf("TDUR"): {
            char* end = nullptr;
            const double v = std::strtod(text.c_str(), &end);
            if (end != text.c_str() && *end == '\0' && v > 0 && v < 1e12)
                ticksPerSecond_ = v;
            else
                warn(chunk.offset, "ticks per second '" + text + "' is not a number");
            break;
        }
        case tagOf("OBJN"):
            if (inTrailer_) {
                char* end = nullptr;
                const long long v = std::strtoll(text.c_str(), &end, 10);
                if (end != text.c_str() && *end == '\0' && v >= 0)
                    result_.objectCount = v;
            }
            break;
        case tagOf("LUNI"):
            if (const double factor = linearUnitFactor(text); factor > 0)
                linearFactor_ = factor;
            break;
        case tagOf("AUNI"):
            if (scope_ != nullptr && (text == "rad" || text == "radian"))
                scope_->angularFactor = 1.0;
            break;
        default:
            break;
    }
    return true;
}

std::string Reader::nodeTypeOf(uint32_t form, uint64_t offset, const std::string& nodeName) {
    if (auto it = plugInTypes_.find(form); it != plugInTypes_.end())
        return it->second;
    if (const char* type = builtInNodeType(form))
        return type;
    const std::string type = "unknown:" + hexId(form);
    if (unknownIds_.count(form) == 0) {
        UnknownTypeId& unknown = unknownIds_[form];
        unknown.offset = offset;
        if (result_.warnings.size() < kMaxWarnings)
            unknown.warning = result_.warnings.size();
        warn(offset, "node type id " + hexId(form) + " (node '" + nodeName +
                         "') is not known: its nodes are of type " + type +
                         "; --node-types names plug-in types");
    }
    return type;
}

void Reader::doCreate(const Chunk& chunk, std::string_view data, uint32_t form) {
    current_ = MObject();
    Cursor c(data);
    const uint8_t flags = c.u8();
    std::string name(c.cstr());
    if (!c.ok() || name.empty()) {
        warn(chunk.offset, "node group '" + tagText(form) + "' has no node name");
        return;
    }
    // From Maya 2016 on every node carries a 16-byte UUID at the end; a parent name may come
    // before it.
    const bool withUuid = year_ >= 2016 || (year_ == 0 && c.remaining() >= 16);
    std::string parent;
    if (c.remaining() > (withUuid ? 16u : 0u))
        parent = std::string(c.cstr());
    std::string uuid;
    if (withUuid) {
        const std::string_view raw = c.bytes(16);
        if (c.ok()) {
            // Four little-endian words, written as Maya writes them in .ma files.
            static const char kHex[] = "0123456789ABCDEF";
            for (int word = 0; word < 4; ++word)
                for (int b = 3; b >= 0; --b) {
                    const unsigned char v = static_cast<unsigned char>(raw[word * 4 + b]);
                    uuid += kHex[v >> 4];
                    uuid += kHex[v & 15];
                    if (uuid.size() == 8 || uuid.size() == 13 || uuid.size() == 18 ||
                        uuid.size() == 23)
                        uuid += '-';
                }
        }
    }
    if (!c.ok()) {
        warn(chunk.offset, "node '" + name + "' is cut short");
        return;
    }
    const std::string type = nodeTypeOf(form, chunk.offset, name);
    currentForeign_ = false;
    if (inReference() && (flags & 0x01) != 0 && (parent.empty() || foreign(parent))) {
        // A referenced file's shared node (persp, lightLinker1) is the scene's own one.
        MStatus found;
        const MObject existing =
            mayastub::findNode(parent.empty() ? ":" + name : scened(parent) + "|" + name, &found);
        if (found && mayastub::nodeType(existing) == type) {
            scope_->addShared(name);
            ++result_.nodesRead;
            current_ = existing;
            currentForeign_ = true;
            currentType_ = type;
            currentIsMesh_ = type == "mesh";
            currentIsCurve_ = type.compare(0, 10, "animCurveT") == 0;
            currentIsNurbsCurve_ = type == "nurbsCurve";
            return;
        }
    }
    name = scened(name);
    parent = scened(parent);
    MObject node;
    if ((flags & 0x01) != 0) {
        // A shared node merges with the one the scene already has.
        MStatus found;
        const MObject existing =
            mayastub::findNode(parent.empty() ? name : parent + "|" + name, &found);
        if (found && mayastub::nodeType(existing) == type)
            node = existing;
    }
    if (node.isNull()) {
        if (!parent.empty()) {
            MStatus found;
            mayastub::findNode(parent, &found);
            if (!found) {
                warn(chunk.offset,
                     "node " + type + " '" + name + "': no parent node named '" + parent + "'");
                return;
            }
        }
        MStatus status;
        node = mayastub::createNode(type, name, parent, &status);
        if (!status) {
            warn(chunk.offset,
                 "node " + type + " '" + name + "' could not be created: " + statusText(status));
            return;
        }
    }
    if (!uuid.empty())
        mayastub::setNodeUuid(node, uuid);
    if (auto unknown = unknownIds_.find(form); unknown != unknownIds_.end())
        unknown->second.nodes.push_back(node);
    for (const TypeGuess& guess : guesses_)
        guessedTypeNodes_ += guess.type == type ? 1 : 0;
    tally_->addNode(name.size());
    ++result_.nodesRead;
    current_ = node;
    currentType_ = type;
    currentIsMesh_ = type == "mesh";
    currentIsCurve_ = type.compare(0, 10, "animCurveT") == 0;
    currentIsNurbsCurve_ = type == "nurbsCurve";
}

void Reader::guessUnknownTypes() {
    if (!guesses_.empty())
        applyTypeGuesses(guesses_, file_, guessedTypeNodes_, unknownIds_, result_.warnings);
}

void Reader::doSelect(const Chunk& chunk, std::string_view data) {
    std::string name(data);
    while (!name.empty() && name.back() == '\0')
        name.pop_back();
    std::string why;
    currentForeign_ = foreign(name);
    current_ = mayaascii::resolveSceneNode(scened(name), why);
    if (current_.isNull()) {
        warn(chunk.offset, "select: " + why);
        return;
    }
    const std::string type = mayastub::nodeType(current_);
    currentType_ = type;
    currentIsMesh_ = type == "mesh";
    currentIsCurve_ = type.compare(0, 10, "animCurveT") == 0;
    currentIsNurbsCurve_ = type == "nurbsCurve";
}

void Reader::doParent(const Chunk& chunk, std::string_view data) {
    Cursor c(data);
    const uint8_t flags = c.u8();
    const std::string child(c.cstr());
    const std::string parent(c.cstr());
    if (!c.ok()) {
        warn(chunk.offset, "parent: chunk cut short");
        return;
    }
    if (foreign(child))
        return;  // a referenced file never moves the scene's nodes
    std::string why;
    const MObject childNode = mayaascii::resolveSceneNode(scened(child), why);
    const MObject parentNode = childNode.isNull() || parent.empty()
                                   ? MObject()
                                   : mayaascii::resolveSceneNode(scened(parent), why);
    if (childNode.isNull() || (!parent.empty() && parentNode.isNull())) {
        warn(chunk.offset, "parent: " + why);
        return;
    }
    // Instancing adds a parent; otherwise the child moves.
    const MStatus status = (flags & 0x02) != 0 ? mayastub::addParent(childNode, parentNode)
                                               : mayastub::setParent(childNode, parentNode);
    if (!status)
        warn(chunk.offset, "parent of '" + child + "' failed: " + statusText(status));
}

void Reader::setValue(const Chunk& chunk, const std::string& plug, const Value& value) {
    tally_->addValue(value);
    MStatus status = mayastub::setAttr(current_, plug, value);
    if (status)
        return;
    const mayaascii::Created created =
        mayaascii::createMissingAttributes(current_, plug, value.type(), false);
    if (created == mayaascii::Created::kFailed) {
        warn(chunk.offset, mayastub::nodeName(current_) + " has no attribute '" + plug + "'");
        return;
    }
    if (created == mayaascii::Created::kCreated)
        status = mayastub::setAttr(current_, plug, value);
    if (!status)
        warn(chunk.offset,
             "value of " + mayastub::nodeName(current_) + "." + plug + ": " + statusText(status));
}

// Kept until the file is read, as the .ma reader keeps it; dropped then unless something
// evaluates the curve.
void Reader::doCurve(const Chunk& chunk, std::string_view data) {
    std::string plug, why;
    mayastub::NurbsCurveData curve;
    if (current_.isNull() || currentForeign_)
        return;
    if (!decodeCurveChunk(data, plug, curve, why)) {
        warn(chunk.offset, "'" + plug + "': not a curve: " + why);
        return;
    }
    if (plug != "cc" && plug != "cached")
        return;
    tally_->addMemory(64 + 32 * uint64_t(curve.cvs.size()) + 8 * uint64_t(curve.knots.size()));
    if (!mayastub::setAttr(current_, plug, mayastub::Value(curve)))
        warn(chunk.offset, "'" + plug + "': the curve could not be set");
}

void Reader::doAttribute(const Chunk& chunk, std::string_view data) {
    Cursor c(data);
    const std::string plug(c.cstr());
    const uint8_t flags = c.u8();  // keyable, locked, a size given, ...
    if ((flags & 0x08) != 0)
        c.u32();  // setAttr -s: the number of elements, nothing the scene keeps
    if (!c.ok() || plug.empty()) {
        warn(chunk.offset, "chunk '" + tagText(chunk.tag) + "' names no attribute");
        return;
    }
    if (current_.isNull()) {
        warn(chunk.offset, "value for '" + plug + "' outside of any node");
        return;
    }
    if (currentForeign_)
        return;
    const bool keys = currentIsCurve_ && chunk.tag == tagOf("CMPD") &&
                      (leafName(plug) == "ktv" || leafName(plug) == "keyTimeValue");
    // As in .ma files, values set over an index range are bulk data unless the stand-in
    // defines the array for the node's type (curve keys, utility node inputs).
    if (isBulk(plug) || (plug.find(':') != std::string::npos && !keepsRange(plug)))
        return;
    DecodeContext context;
    context.ticksPerFrame =
        (ticksPerSecond_ > 0 ? ticksPerSecond_
                             : (year_ != 0 && year_ <= 2017 ? 6000.0 : 141120000.0)) /
        MTime(1.0, MTime::kSeconds).as(mayastub::timeUnit());
    mayastub::AttrInfo info;
    context.leafIsTime =
        mayastub::attributeInfo(current_, leafName(plug), info) && info.type == AttrType::kTime;
    context.keyedCurve = keys;
    bool timeAsNumber = false;
    if (!context.leafIsTime) {
        for (const TimeAttribute& t : kTimeAttributes)
            if (currentType_ == t.nodeType && leafName(plug) == t.shortName)
                timeAsNumber = context.leafIsTime = true;
    }
    std::vector<PlugValue> values;
    std::string why;
    if (!decodeAttributeChunk(chunk.tag, plug, data.substr(c.position()), context, values, why)) {
        warn(chunk.offset,
             "chunk '" + tagText(chunk.tag) + "' of " + mayastub::nodeName(current_) + ": " + why);
        return;
    }
    for (const PlugValue& v : values)
        setValue(chunk, v.plug, timeAsNumber ? Value(v.value.asDouble()) : v.value);
}

void Reader::doAddAttr(const Chunk& chunk, std::string_view data) {
    if (current_.isNull()) {
        warn(chunk.offset, "added attribute outside of any node");
        return;
    }
    if (currentForeign_)
        return;
    AddedAttribute added;
    std::string why;
    if (!decodeAddedAttribute(data, added, why, year_ != 0 && year_ <= 2008)) {
        warn(chunk.offset, why);
        return;
    }
    if (!added.known)
        warn(chunk.offset, "attribute kind '" + added.kind + "' of '" + added.attr.longName +
                               "' is not known; added without a value type");
    if (mayastub::hasAttribute(current_, added.attr.longName))
        return;
    const MStatus status = mayastub::addAttribute(current_, added.attr);
    tally_->addMemory(ReadTally::kAttributeBytes);
    if (!status)
        warn(chunk.offset, "attribute '" + added.attr.longName + "' could not be added to " +
                               mayastub::nodeName(current_) + ": " + statusText(status));
}

void Reader::doConnect(const Chunk& chunk, std::string_view data) {
    Cursor c(data);
    const uint8_t flags = c.u8();
    const std::string src = scenedPlug(std::string(c.cstr()));
    const std::string dst = scenedPlug(std::string(c.cstr()));
    if (!c.ok()) {
        warn(chunk.offset, "connection cut short");
        return;
    }
    mayastub::ConnectOptions options;
    options.nextAvailable = (flags & 0x01) != 0;
    const size_t srcDot = src.find('.');
    const size_t dstDot = dst.find('.');
    if (srcDot == std::string::npos || dstDot == std::string::npos || srcDot == 0 || dstDot == 0) {
        warn(chunk.offset, "connection '" + src + "' -> '" + dst + "' is not between plugs");
        return;
    }
    std::string why;
    const MObject srcNode = mayaascii::resolveSceneNode(src.substr(0, srcDot), why);
    const MObject dstNode =
        srcNode.isNull() ? MObject() : mayaascii::resolveSceneNode(dst.substr(0, dstDot), why);
    if (srcNode.isNull() || dstNode.isNull()) {
        warn(chunk.offset, "connection " + src + " -> " + dst + ": " + why);
        return;
    }
    tally_->addMemory(ReadTally::kConnectionBytes);
    MStatus status = mayastub::connectAttr(src, dst, options);
    if (status)
        return;
    const std::string srcPlug = src.substr(srcDot + 1);
    const std::string dstPlug = dst.substr(dstDot + 1);
    mayastub::AttrInfo known;
    AttrType type = AttrType::kMessage;
    if (mayastub::attributeInfo(srcNode, leafName(srcPlug), known) ||
        mayastub::attributeInfo(dstNode, leafName(dstPlug), known))
        type = known.type;
    const mayaascii::Created a = mayaascii::createMissingAttributes(srcNode, srcPlug, type, false);
    const mayaascii::Created b =
        a == mayaascii::Created::kFailed
            ? a
            : mayaascii::createMissingAttributes(dstNode, dstPlug, type, options.nextAvailable);
    if (a == mayaascii::Created::kFailed || b == mayaascii::Created::kFailed) {
        warn(chunk.offset, "connection " + src + " -> " + dst + ": no such attribute");
        return;
    }
    if (a == mayaascii::Created::kCreated || b == mayaascii::Created::kCreated)
        status = mayastub::connectAttr(src, dst, options);
    if (!status)
        warn(chunk.offset, "connection " + src + " -> " + dst + " failed: " + statusText(status));
}

bool Reader::doReference(const Chunk& chunk, std::string_view data, bool withDepth) {
    ReferenceChunk reference;
    std::string why;
    if (!decodeReferenceChunk(data, withDepth, reference, why))
        return fail(chunk.offset, "chunk '" + tagText(chunk.tag) + "' of " +
                                      std::to_string(chunk.size) + " bytes: " + why);
    if (scope_ == nullptr || scope_->replaying) {
        if (!withDepth)
            warn(chunk.offset, "reference '" + reference.path + "' is not followed");
        return true;
    }
    mayaascii::detail::FileStatement statement;
    statement.reference = !withDepth;
    statement.depth =
        withDepth ? static_cast<int>(std::min<uint32_t>(reference.depth, 1000000)) : 0;
    // Every FREF says deferred, as every `file -r` line says -dr 1: FRDI gives the load state.
    statement.deferred = reference.deferred;
    statement.namespaceName = reference.namespaceName;
    statement.referenceNode = reference.referenceNode;
    statement.type = reference.type;
    statement.path = reference.path;
    statement.line = noteLine(chunk.offset);
    ScopeNotes notes;
    scope_->fileStatement(statement, notes);
    absorb(notes);
    return true;
}

void Reader::doEdits(const Chunk& chunk, std::string_view data) {
    Cursor c(data);
    const std::string plug(c.cstr());
    c.u8();
    if (!c.ok() || current_.isNull() || currentForeign_ || scope_ == nullptr || scope_->replaying ||
        (plug != "ed" && plug != "edits")) {
        if (scope_ == nullptr && unknownTags_.insert(chunk.tag).second)
            warn(chunk.offset, "reference edits are not read without following references");
        return;
    }
    std::vector<mayaascii::detail::RawToken> tokens;
    std::string why;
    // Decoded within what the memory budget leaves, so the budget holds while they grow.
    const uint64_t room =
        std::min<uint64_t>(mayaascii::detail::kMaxEditBytes, tally_->memoryLeft());
    if (!decodeReferenceEdits(data.substr(c.position()), tokens, why, room)) {
        if (room < mayaascii::detail::kMaxEditBytes &&
            why.find(" bytes the memory budget leaves") != std::string::npos) {
            tally_->addMemory(room + 1);  // the budget is what stopped them
            return;
        }
        warn(chunk.offset, "edits of " + mayastub::nodeName(current_) + ": " + why);
    }
    uint64_t kept = 0;
    for (const mayaascii::detail::RawToken& token : tokens)
        kept += sizeof token + token.text.size();
    if (!tally_->addMemory(kept))
        return;
    scope_->storeEdits(mayastub::nodeName(current_), std::move(tokens), noteLine(chunk.offset));
}

}  // namespace

ReadResult readBinary(ChunkSource& source, const std::string& name,
                      const NodeTypeTable& plugInTypes, FileScope* scope,
                      const TypeGuesses& guesses) {
    return Reader(source, name, plugInTypes, scope, guesses).run();
}

ReadResult readBinaryFile(const std::string& path, const NodeTypeTable& plugInTypes,
                          FileScope* scope, const TypeGuesses& guesses, const std::string* bytes) {
    if (bytes != nullptr) {
        MemorySource held(*bytes);
        return readBinary(held, path, plugInTypes, scope, guesses);
    }
    FileSource source;
    std::string why;
    if (!source.open(path, why)) {
        ReadResult result;
        result.error = path + ": " + why;
        return result;
    }
    return readBinary(source, path, plugInTypes, scope, guesses);
}

}  // namespace detail

bool looksLikeMayaBinary(std::string_view start) {
    return start.size() >= 4 && (start.substr(0, 4) == "FOR4" || start.substr(0, 4) == "FOR8");
}

ReadResult readMayaBinaryFile(const std::string& path, const NodeTypeTable& plugInTypes,
                              const TypeGuesses& guesses) {
    return detail::readBinaryFile(path, plugInTypes, nullptr, guesses);
}

ReadResult readMayaBinaryBytes(std::string_view bytes, const std::string& nameForMessages,
                               const NodeTypeTable& plugInTypes, const TypeGuesses& guesses) {
    detail::MemorySource source(bytes);
    return detail::readBinary(source, nameForMessages, plugInTypes, nullptr, guesses);
}

}  // namespace mayabinary
