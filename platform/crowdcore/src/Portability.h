#pragma once

#include <string>

namespace mvk {
namespace portability {

// Reads a whole file in binary mode. False with a reason (from the system) when it cannot.
bool readWholeFile(const std::string& path, std::string& contents, std::string& reason);

}  // namespace portability
}  // namespace mvk
