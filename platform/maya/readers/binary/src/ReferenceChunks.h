#pragma once

// The chunks through which a .mb file references other files: FRDI (a reference's load state,
// at any depth: the .ma file's `file -rdi` lines), FREF (a reference of the file itself:
// `file -r`) and REFE (the edits a reference node stores, its dataReferenceEdits value).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The ASCII reader's reference machinery, which both readers share.
#include "References.h"

namespace mayabinary::detail {

struct ReferenceChunk {
    uint32_t depth = 1;  // FRDI only; 1 for the file's own references
    std::string path;    // as written
    std::string namespaceName;
    bool deferred = false;  // -dr 1
    std::string referenceNode;
    std::string type;  // "mayaAscii", "mayaBinary", "" when the chunk names none
};

// [u32 depth] path NUL namespace NUL, a flag byte, the deferred byte, reference node NUL, then
// padding, the -op options and the file type, each text NUL-ended. False with why when the
// fields up to the reference node are not all there.
bool decodeReferenceChunk(std::string_view data, bool withDepth, ReferenceChunk& out,
                          std::string& why);

// A REFE value (after the attribute name and flag byte): the owner, then two sections, each a
// u32 group count and per group a reference node, a u32 edit count and the edits (a u32 kind
// and NUL-ended texts; kind 5 has a u32 form first, kind 7 a u32 count before each of its two
// lists). Flattened into the tokens of the .ma form of the same edits, which the edits applier
// replays. A record of a kind not known is passed on as its kind alone, and reading goes on
// where the rest reads whole. When the value is cut short or the rest cannot be found, false
// with why and out holding the records before.
bool decodeReferenceEdits(std::string_view value, std::vector<mayaascii::detail::RawToken>& out,
                          std::string& why, uint64_t maxBytes = mayaascii::detail::kMaxEditBytes);

}  // namespace mayabinary::detail
