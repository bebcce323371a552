// The values options take, read from their text: frame ranges, counts, folder mappings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace crowdproxy {

// START:END[:STEP], END >= START, STEP > 0 (default 1): START, START + STEP, ... up to END.
bool parseFrameRange(const std::string& text, std::vector<double>& frames, std::string& error);
// Decimal digits only, up to 4294967295.
bool parseUnsigned32(const std::string& text, uint32_t& value);
// A relative TO of --map made absolute from the current folder; others as they are.
std::string mappedFolder(const std::string& to);

}  // namespace crowdproxy
