#pragma once

// Crowd core
#include <mvkCore/MvkString.h>

#include <map>

namespace mvk::redshiftplugin {

// Orders keys with the crowd core's own string order, so iteration matches what the procedural
// expects when the entries are copied into the parameter record.
struct MvkStringLess {
    bool operator()(const mvk::MvkString& a, const mvk::MvkString& b) const { return a < b; }
};

// Shading engine node name -> unique shading engine name. Both sides are made with the crowd
// core's string allocator (see makeShadingEngineString).
using ShadingEngineMap = std::map<mvk::MvkString, mvk::MvkString, MvkStringLess>;

// A key or value for ShadingEngineMap, bound to the allocator the crowd core wants for them.
inline mvk::MvkString makeShadingEngineString(const char* text) {
    return mvk::MvkString(text, mvk::getStringAllocator());
}

}  // namespace mvk::redshiftplugin
