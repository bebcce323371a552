#pragma once

// The binary reader for a file whose names and references a reference scope handles.

#include <maya/MObject.h>
#include <mayabinary/MayaBinaryReader.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ChunkSource.h"

namespace mayaascii::detail {
class FileScope;
}

namespace mayabinary::detail {

// An id of no table met in one file: its warning (SIZE_MAX when left out) and its nodes.
struct UnknownTypeId {
    size_t warning = SIZE_MAX;
    uint64_t offset = 0;
    bool taken = false;  // a guess named its type
    std::vector<MObject> nodes;
};

// Gives the nodes of each unknown id a guess recognises their type and says so in the id's
// warning; when the file then holds no node of a guessed type (guessedNodes counts those it
// made), the other ids' warnings say such nodes may hide behind them.
void applyTypeGuesses(const TypeGuesses& guesses, const std::string& file, size_t& guessedNodes,
                      std::map<uint32_t, UnknownTypeId>& unknown,
                      std::vector<Diagnostic>& warnings);

ReadResult readBinary(ChunkSource& source, const std::string& name,
                      const NodeTypeTable& plugInTypes, mayaascii::detail::FileScope* scope,
                      const TypeGuesses& guesses = {});
// The same for a file on disk (or its bytes, read already); a file that cannot be opened is the
// result's error.
ReadResult readBinaryFile(const std::string& path, const NodeTypeTable& plugInTypes,
                          mayaascii::detail::FileScope* scope, const TypeGuesses& guesses = {},
                          const std::string* bytes = nullptr);

}  // namespace mayabinary::detail
