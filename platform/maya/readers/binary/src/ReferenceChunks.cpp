#include "ReferenceChunks.h"

#include "ChunkWalker.h"

namespace mayabinary::detail {

namespace {

using mayaascii::detail::RawToken;
using mayaascii::detail::TokenKind;

// Texts after the kind of each record kind; -1 for kinds sized otherwise or not known.
int textsOf(uint32_t kind) {
    switch (kind) {
        case 0:  // parent: node, new parent, flags
        case 2:  // setAttr: node, attribute, arguments
        case 3:  // connection: source, destination, flags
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

bool decodeReferenceEdits(std::string_view value, std::vector<RawToken>& out, std::string& why) {
    Cursor c(value);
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
                // As long as the ASCII reader keeps a reference node's edits, no longer.
                if (out.size() * sizeof(RawToken) + c.position() >
                    mayaascii::detail::kMaxEditBytes) {
                    out.clear();
                    why = "reference edits longer than 256 MiB are not kept";
                    return false;
                }
                const size_t start = out.size();
                const uint32_t kind = c.u32();
                int texts = textsOf(kind);
                pushNumber(out, kind);
                if (kind == 5) {
                    const uint32_t side = c.u32();
                    pushNumber(out, side);
                    texts = side == 0 ? 6 : 4;
                }
                if (texts < 0) {
                    out.resize(start);
                    why = "reference edit kind " + std::to_string(kind) +
                          " is not known; it and the edits after it are not read";
                    return false;
                }
                for (int t = 0; t < texts; ++t)
                    pushText(out, c.cstr());
                if (!c.ok())
                    out.resize(start);
            }
        }
        if (!c.ok()) {
            why = "the reference edits are cut short; only the edits before the cut are read";
            return false;
        }
    }
    return true;
}

}  // namespace mayabinary::detail
