// What a translation would need before it starts: instanced groups multiply a proxy's DAG
// paths, and each path carries the node's strings through the extension and the report.
#pragma once

#include <maya/MObject.h>

#include <cstdint>
#include <string>
#include <vector>

namespace crowdproxy {

struct MemoryNeed {
    uint64_t paths = 0;
    uint64_t bytes = 0;    // saturates rather than wraps
    uint64_t largest = 0;  // bytes of the most costly single path
};

// A lower bound of the translation's own memory for these proxy nodes (the scene itself aside).
MemoryNeed estimateMemoryNeed(const std::vector<MObject>& proxyNodes);

// "1.8 GiB", "512.0 MiB", "900 bytes".
std::string memoryText(uint64_t bytes);

}  // namespace crowdproxy
