#pragma once

// The process's highest resident memory, for benchmarks that report it.

#include <cstdint>

namespace asciibench {

// Highest resident memory of this process so far, in bytes (0 where it cannot be told).
uint64_t peakResidentBytes();

}  // namespace asciibench
