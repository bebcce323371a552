#pragma once

// Writes Maya ASCII scenes the way Maya lays them out. A mesh-heavy one: mostly mesh data in
// ranged setAttr chunks (vertices, edges, normals, UVs, face lists), plus a number of crowd
// proxies with every attribute the extension reads, each under a transform and with a mesh on a
// shading engine. A rig-heavy one: tens of thousands of short statements.

#include "GeneratedScene.h"

#include <cstdint>
#include <string>

namespace asciibench {

// Writes until the file holds at least targetBytes; false when the file cannot be written.
bool writeMeshHeavyScene(const std::string& path, uint64_t targetBytes, int proxyCount,
                         GeneratedScene& written);

// An animator's scene: characters of joints, controls with NURBS shapes and animation curves,
// constraints, and skinned meshes with per-vertex weights and per-vertex-face colours, written
// as Maya does in tens of thousands of short statements. written.meshes counts the characters.
bool writeRigHeavyScene(const std::string& path, uint64_t targetBytes, GeneratedScene& written);

}  // namespace asciibench
