#pragma once

// GeneratedScene: what the benchmark scene generator wrote and where.

#include <cstdint>

namespace asciibench {

// What a scene generator wrote.
struct GeneratedScene {
    uint64_t bytes = 0;
    int proxies = 0;
    int meshes = 0;
};

}  // namespace asciibench
