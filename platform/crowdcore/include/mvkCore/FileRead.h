// Reading outside files without trusting them: only regular files, never more than a limit,
// every read checked. Ours alone (the real crowd core reads its files its own way); the host
// reads its block files through it too.
#pragma once

#include <mvkCore/Export.h>

#include <cstdint>
#include <string>

namespace mvk {

enum class FileKind { Missing, Regular, Folder, Fifo, Device, Socket, Other };

// What the path names, asked by name only: nothing is opened, so nothing can block. A link is
// followed. On Missing (or a failure to ask), reason carries the system's reason.
MVK_CORE_API FileKind fileKind(const std::string& utf8Path, std::string* reason = nullptr);

// "a folder", "a FIFO", "a device", "a socket", "not a regular file".
MVK_CORE_API const char* fileKindName(FileKind kind);

// Whether the path names a regular file, asked by name as fileKind does. When not, reason says
// why in readRegularFile's words ("it is a FIFO, not a regular file", or the system's reason).
MVK_CORE_API bool isRegularFile(const std::string& utf8Path, std::string& reason);

// Reads a whole regular file of at most maxBytes. A folder, FIFO, device or socket is refused
// without waiting on it, a larger file is refused before it is read; reason then says why
// ("it is a FIFO, not a regular file", "it is N bytes, more than the 64 MiB limit", or the
// system's reason).
MVK_CORE_API bool readRegularFile(const std::string& utf8Path, uint64_t maxBytes,
                                  std::string& contents, std::string& reason);

// Up to n first bytes of a regular file, opened as readRegularFile opens it (fewer when the file
// is shorter); false with reason when it cannot be read, and for a read that would wait.
MVK_CORE_API bool readFileStart(const std::string& utf8Path, size_t n, std::string& start,
                                std::string& reason);

// "64 MiB", "1 GiB", "1536 bytes": limits as messages show them.
MVK_CORE_API std::string byteCountText(uint64_t bytes);

}  // namespace mvk
