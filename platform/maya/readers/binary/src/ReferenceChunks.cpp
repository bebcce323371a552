// Decodes the reference chunks of a .mb file and their edit records.

#include "ReferenceChunks.h"

#include "ChunkWalker.h"

namespace mayabinary::detail {

namespace {

using mayaascii::detail::RawToken;
using mayaascii::detail::TokenKind;

// Texts after the kind of each record kind whose size is its texts; -1 otherwise.
int textsOf(uint32_t kind) {
    switch (kind) {
        case 0:  // parent: node, new parent, flags
        case 2:  // setAttr: node, attribute, arguments
        case 3:  // disconnectAttr: source, destination, flags
        case 4:  // deleteAttr: node, attribute, flags
            return 3;
        case 1:  // addAttr: node, long name, short name, arguments
            return 4;
        case 8:  // lock: node, attribute
        case 9:  // unlock
            return 2;
        default:
            return -1;
    }
}

void pushText(std::vector<RawToken>& out, std::string_view text) {
    RawToken token;
    token.kind = TokenKind::String;
    token.text = std::string(text);
    out.push_back(std::move(token));
}

void pushNumber(std::vector<RawToken>& out, uint32_t number) {
    RawToken token;
    token.kind = TokenKind::Number;
    token.number = number;
    token.text = std::to_string(number);
    out.push_back(std::move(token));
}

}  // namespace

bool decodeReferenceChunk(std::string_view data, bool withDepth, ReferenceChunk& out,
                          std::string& why) {
    Cursor c(data);
    out = ReferenceChunk();
    if (withDepth)
        out.depth = c.u32();
    out.path = std::string(c.cstr());
    out.namespaceName = std::string(c.cstr());
    c.u8();
    out.deferred = c.u8() != 0;
    out.referenceNode = std::string(c.cstr());
    if (!c.ok()) {
        why =
            "the reference is cut short: path, namespace, load state and reference node "
            "are not all there";
        return false;
    }
    // The file type is the last text; the -op options come before it.
    std::string_view rest = data.substr(c.position());
    while (!rest.empty() && rest.back() == '\0')
        rest.remove_suffix(1);
    const size_t nul = rest.rfind('\0');
    out.type = std::string(nul == std::string_view::npos ? rest : rest.substr(nul + 1));
    return true;
}

namespace {

// Reads records, and decides where an unknown one ends: at the first place from which the rest
// of the value reads as known records, ending exactly where the value does.
class EditsDecoder {
  public:
    EditsDecoder(std::string_view value, uint64_t maxBytes) : value_(value), maxBytes_(maxBytes) {}

    bool decode(std::vector<RawToken>& out, std::string& why);

  private:
    enum class Read { kDone, kUnknown, kCut };
    // One record; out may be null (a trial read). On kUnknown the kind is pushed, nothing more.
    Read record(Cursor& c, std::vector<RawToken>* out) const;
    // Whether the records left of this group, the groups left of this section and the sections
    // after it read from c to the end of the value.
    bool restReads(Cursor c, uint32_t records, uint32_t groups, int section) const;
    // Where the record after an unknown one starting at start begins; 0 for nowhere.
    size_t resume(size_t start, uint32_t records, uint32_t groups, int section) const;

    std::string_view value_;
    uint64_t maxBytes_;
    mutable uint64_t trialBudget_ = uint64_t{64} << 20;
};

EditsDecoder::Read EditsDecoder::record(Cursor& c, std::vector<RawToken>* out) const {
    const uint32_t kind = c.u32();
    if (!c.ok())
        return Read::kCut;
    std::vector<RawToken> scratch;
    std::vector<RawToken>& into = out != nullptr ? *out : scratch;
    const size_t start = into.size();
    pushNumber(into, kind);
    auto texts = [&](uint32_t n) {
        for (uint32_t t = 0; t < n && c.ok(); ++t)
            pushText(into, c.cstr());
    };
    if (kind == 5) {
        // Placeholder connections: the form, then six texts for form 0, four for the others.
        const uint32_t form = c.u32();
        if (out == nullptr && form > 4)
            return Read::kUnknown;  // a trial read takes no unknown form for a record
        pushNumber(into, form);
        texts(form == 0 ? 6 : 4);
    } else if (kind == 7) {
        // Relationships and curve keys: a kind, a node, then two counted lists of texts.
        texts(2);
        for (int list = 0; list < 2 && c.ok(); ++list) {
            const uint32_t n = c.u32();
            if (n > c.remaining()) {
                into.resize(start);
                return Read::kCut;  // every text takes a byte at least
            }
            pushNumber(into, n);
            texts(n);
        }
    } else if (textsOf(kind) >= 0) {
        texts(static_cast<uint32_t>(textsOf(kind)));
    } else {
        into.resize(start + 1);
        return Read::kUnknown;
    }
    if (!c.ok()) {
        into.resize(start);
        return Read::kCut;
    }
    return Read::kDone;
}

bool EditsDecoder::restReads(Cursor c, uint32_t records, uint32_t groups, int section) const {
    for (;;) {
        for (; records > 0; --records) {
            const size_t before = c.position();
            if (record(c, nullptr) != Read::kDone)
                return false;
            // Trial reads of a damaged value could each read all of it: they share a budget.
            const uint64_t used = c.position() - before;
            if (used >= trialBudget_) {
                trialBudget_ = 0;
                return false;
            }
            trialBudget_ -= used;
        }
        if (groups > 0) {
            --groups;
            c.cstr();
            records = c.u32();
        } else if (section == 0) {
            section = 1;
            groups = c.u32();
        } else {
            return c.ok() && c.atEnd();
        }
        if (!c.ok() || records > c.remaining() / 4 || groups > c.remaining() / 4)
            return false;
    }
}

size_t EditsDecoder::resume(size_t start, uint32_t records, uint32_t groups, int section) const {
    for (size_t at = start + 4; at < value_.size() && trialBudget_ > 0; ++at) {
        Cursor c(value_);
        c.skip(at);
        if (restReads(c, records, groups, section))
            return at;
    }
    return 0;
}

bool EditsDecoder::decode(std::vector<RawToken>& out, std::string& why) {
    Cursor c(value_);
    const std::string_view owner = c.cstr();
    if (!c.ok()) {
        why = "the reference edits name no owner";
        return false;
    }
    pushText(out, owner);
    for (int section = 0; section < 2; ++section) {
        // Every count is bounded by the bytes left: a record takes at least four.
        const uint32_t groups = c.u32();
        for (uint32_t g = 0; g < groups && c.ok(); ++g) {
            const std::string_view node = c.cstr();
            const uint32_t edits = c.u32();
            if (!c.ok())
                break;
            pushText(out, node);
            pushNumber(out, edits);
            for (uint32_t e = 0; e < edits && c.ok(); ++e) {
                // As long as the ASCII reader keeps a reference node's edits, no longer (nor
                // past what the shot's memory budget leaves).
                if (out.size() * sizeof(RawToken) + c.position() > maxBytes_) {
                    out.clear();
                    why = maxBytes_ == mayaascii::detail::kMaxEditBytes
                              ? "reference edits longer than 256 MiB are not kept"
                              : "reference edits longer than the " + std::to_string(maxBytes_) +
                                    " bytes the memory budget leaves are not kept";
                    return false;
                }
                const size_t start = c.position();
                const Read read = record(c, &out);
                if (read == Read::kDone)
                    continue;
                // A record of a kind not known, or a relationship record not laid out as
                // expected: the applier counts it as not applied, the records after it still
                // count. Other records cut short are the value's end.
                Cursor kindAt(value_.substr(start));
                const uint32_t kind = kindAt.u32();
                const size_t next = read == Read::kUnknown || kind == 7
                                        ? resume(start, edits - e - 1, groups - g - 1, section)
                                        : 0;
                if (next == 0 && read == Read::kUnknown) {
                    why = "reference edit kind " + out.back().text +
                          " is not known and no end of it leaves the rest readable; it and the "
                          "edits after it are not read";
                    out.pop_back();
                    return false;
                }
                if (next == 0) {
                    why =
                        "the reference edits are cut short; only the edits before the cut "
                        "are read";
                    return false;
                }
                if (read == Read::kCut)
                    pushNumber(out, kind);
                c = Cursor(value_);
                c.skip(next);
            }
        }
        if (!c.ok()) {
            why = "the reference edits are cut short; only the edits before the cut are read";
            return false;
        }
    }
    return true;
}

}  // namespace

bool decodeReferenceEdits(std::string_view value, std::vector<RawToken>& out, std::string& why,
                          uint64_t maxBytes) {
    return EditsDecoder(value, maxBytes).decode(out, why);
}

}  // namespace mayabinary::detail
