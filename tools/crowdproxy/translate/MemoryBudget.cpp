// Estimates the memory a translation will need, and writes byte counts as text.

#include "MemoryBudget.h"

// Maya
#include <maya/MFnDagNode.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <mayastub/Scene.h>

#include <cstdio>
#include <iterator>
#include <string>

namespace crowdproxy {

namespace {

// Measured on the host's own runs (bench/host): what one entry takes whatever its strings, the
// copies each of its string bytes gets (the context's record, the block, the core's copy, the
// report's reading of it), and those of its path bytes (every message about the entry names it).
constexpr uint64_t kBytesPerPath = 4096;
constexpr uint64_t kCopiesPerStringByte = 6;
constexpr uint64_t kCopiesPerPathByte = 48;
// The string attributes the extension copies into each entry's record and block.
constexpr const char* kCopiedStrings[] = {"crowdFields",       "cacheName",  "cacheFileDir",
                                          "characterFiles",    "dirmap",     "layoutFile",
                                          "shadingNamespaces", "terrainFile"};

uint64_t saturatingAdd(uint64_t a, uint64_t b) {
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

uint64_t saturatingMultiply(uint64_t a, uint64_t b) {
    return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
}

}  // namespace

MemoryNeed estimateMemoryNeed(const std::vector<MObject>& proxyNodes) {
    MemoryNeed need;
    // Made once: the lookup takes a std::string.
    static const std::vector<std::string> copiedStrings(std::begin(kCopiedStrings),
                                                        std::end(kCopiedStrings));
    for (const MObject& node : proxyNodes) {
        MStatus status;
        MFnDagNode dagNode(node, &status);
        if (!status) {
            continue;
        }
        const uint64_t paths = dagNode.instanceCount(true);
        // One path's length stands for all: instances of a node sit at similar depths.
        const uint64_t pathBytes = dagNode.fullPathName().length();
        uint64_t stringBytes = 0;
        for (const std::string& name : copiedStrings) {
            MStatus found;
            const mayastub::Value value = mayastub::getAttr(node, name, &found);
            stringBytes += found ? value.asString().size() : 0;
        }
        const uint64_t perPath = saturatingAdd(
            kBytesPerPath,
            saturatingAdd(kCopiesPerStringByte * stringBytes, kCopiesPerPathByte * pathBytes));
        need.paths = saturatingAdd(need.paths, paths);
        need.bytes = saturatingAdd(need.bytes, saturatingMultiply(paths, perPath));
        need.largest = perPath > need.largest ? perPath : need.largest;
    }
    return need;
}

std::string memoryText(uint64_t bytes) {
    char text[32];
    if (bytes >= (uint64_t(1) << 30)) {
        std::snprintf(text, sizeof text, "%.1f GiB", static_cast<double>(bytes) / (1 << 30));
    } else if (bytes >= (uint64_t(1) << 20)) {
        std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1 << 20));
    } else if (bytes >= 1024) {
        std::snprintf(text, sizeof text, "%.1f KiB", static_cast<double>(bytes) / 1024);
    } else {
        std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
    }
    return text;
}

}  // namespace crowdproxy
