#pragma once

// Writes a Maya ASCII scene the way Maya lays one out: mostly mesh data in ranged setAttr
// chunks (vertices, edges, normals, UVs, face lists), plus a number of crowd proxies with every
// attribute the extension reads, each under a transform and with a mesh on a shading engine.

#include <cstdint>
#include <string>

namespace asciibench {

struct GeneratedScene {
    uint64_t bytes = 0;
    int proxies = 0;
    int meshes = 0;
};

// Writes until the file holds at least targetBytes; false when the file cannot be written.
bool writeMeshHeavyScene(const std::string& path, uint64_t targetBytes, int proxyCount,
                         GeneratedScene& written);

}  // namespace asciibench
