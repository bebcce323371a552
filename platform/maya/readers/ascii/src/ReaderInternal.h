#pragma once

// Entry into the reader for tests that need small input pieces (chunk boundaries everywhere).

#include <mayaascii/MayaAsciiReader.h>

#include <cstddef>
#include <string>

#include "ByteSource.h"

namespace mayaascii::detail {

// At most this many warnings are kept; one more says how many were left out.
constexpr size_t kMaxWarnings = 1000;

class FileScope;

ReadResult readFromSource(ByteSource& source, const std::string& nameForMessages, size_t chunk);
// The same for a file whose names and references scope handles (see References.h).
ReadResult readFromSource(ByteSource& source, const std::string& nameForMessages, size_t chunk,
                          FileScope* scope);

}  // namespace mayaascii::detail
