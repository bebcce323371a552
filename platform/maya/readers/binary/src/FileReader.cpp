// The .mb reader: a file's groups walked and each chunk handed to what reads it, the header's
// values, the reader's messages, and the entry points.

#include "FileReader.h"

// Maya stand-in
#include <maya/MTime.h>

#include <cstdio>
#include <cstdlib>

namespace mayabinary {

namespace detail {
namespace {

// Groups in Maya's files nest three deep (scene, connection list, connections).
constexpr int kMaxDepth = 8;
// Chunks up to this size are read whole; larger ones are looked at by their start first.
constexpr uint64_t kReadWhole = uint64_t{1} << 20;
constexpr uint64_t kPeek = 4096;
// No value Maya writes comes near this; a bigger chunk is passed over with a warning.
constexpr uint64_t kMaxKept = uint64_t{64} << 20;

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

}  // namespace

std::string statusText(const MStatus& status) {
    return status == MS::kInvalidParameter ? "invalid parameter"
           : status == MS::kNotFound       ? "not found"
                                           : "failed";
}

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
