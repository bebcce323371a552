#pragma once

// The binary reader for a file whose names and references a reference scope handles.

#include <mayabinary/MayaBinaryReader.h>

#include <string>

#include "ChunkSource.h"

namespace mayaascii::detail {
class FileScope;
}

namespace mayabinary::detail {

ReadResult readBinary(ChunkSource& source, const std::string& name,
                      const NodeTypeTable& plugInTypes, mayaascii::detail::FileScope* scope);
// The same for a file on disk; a file that cannot be opened is the result's error.
ReadResult readBinaryFile(const std::string& path, const NodeTypeTable& plugInTypes,
                          mayaascii::detail::FileScope* scope);

}  // namespace mayabinary::detail
