#pragma once

// File reading shared by the crowd core's sources, the same on every platform.

#include <cstdint>
#include <string>

namespace mvk {
namespace portability {

// Far more than any character file needs; /dev/zero or a sparse file named by mistake is
// refused instead of filling memory.
constexpr uint64_t kMaxCharacterFileBytes = uint64_t(64) << 20;

// Reads a whole character file in binary mode. False with a reason when it cannot: not a
// regular file, larger than kMaxCharacterFileBytes, or the system's reason.
bool readWholeFile(const std::string& path, std::string& contents, std::string& reason);

}  // namespace portability
}  // namespace mvk
