// The .mb reader's references: a file referenced (FREF, FRDI) and the edits a reference node
// stores (REFE), handed to the reference scope, whose messages come back as the reader's.

#include "FileReader.h"

// reader
#include "ReferenceChunks.h"

#include <algorithm>

namespace mayabinary::detail {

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

}  // namespace mayabinary::detail
