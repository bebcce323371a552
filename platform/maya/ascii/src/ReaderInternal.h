#pragma once

// Entry into the reader for tests that need small input pieces (chunk boundaries everywhere).

#include <mayaascii/MayaAsciiReader.h>

#include <cstddef>
#include <string>

#include "ByteSource.h"

namespace mayaascii::detail {

// At most this many warnings are kept; one more says how many were left out.
constexpr size_t kMaxWarnings = 1000;

ReadResult readFromSource(ByteSource& source, const std::string& nameForMessages, size_t chunk);

}  // namespace mayaascii::detail
