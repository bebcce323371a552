#pragma once

// What the attribute chunks of a node group hold: the plug they set, and values decoded by the
// chunk's tag and the attribute's type.

#include <mayastub/Scene.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ChunkWalker.h"

namespace mayabinary::detail {

// A plug path with at most one index range ("wl[0:381].w", "ktv[0:5]").
struct PlugRange {
    std::string before;  // up to and including '['
    std::string after;   // from ']' on
    int64_t first = 0;
    int64_t last = -1;  // last < first: no range
    bool ranged() const { return last >= first; }
    uint64_t count() const { return ranged() ? static_cast<uint64_t>(last - first) + 1 : 1; }
    std::string element(int64_t index) const;
};

// False when the path's range is malformed or reversed.
bool parsePlugRange(const std::string& path, PlugRange& out);
// The last attribute name of a plug path, without indices ("w" for "wl[0].w[3]").
std::string leafName(const std::string& path);

// One value for one plug.
struct PlugValue {
    std::string plug;
    mayastub::Value value;
};

struct DecodeContext {
    double ticksPerFrame = 0;  // of the scene's time unit
    // Time attributes hold ticks; everything else is in Maya's internal units.
    bool leafIsTime = false;
    bool keyedCurve = false;  // animation curve keys: ticks and values, kept as (frame, value)
};

// Decodes a DBLE, DBL2, DBL3, FLT2, FLT3, MATR, CMPD, STR , STR# or CMP# chunk's payload (what
// follows the name and the flags byte) for a plug path. False with why for payloads that do not
// have the size their tag and range call for; true with nothing in out for forms that are read
// but not kept.
bool decodeAttributeChunk(uint32_t tag, const std::string& plug, std::string_view payload,
                          const DecodeContext& context, std::vector<PlugValue>& out,
                          std::string& why);

// An added attribute (ATTR chunk).
struct AddedAttribute {
    mayastub::AttrDecl attr;
    bool known = false;  // a kind this reader understands
    std::string kind;    // the chunk's kind code ("aBOL", ...)
};
// Maya 2008 and older wrote two bytes of flags, later Mayas four.
bool decodeAddedAttribute(std::string_view data, AddedAttribute& out, std::string& why,
                          bool shortFlags = false);

// A curve shape's data chunk (NRBC): the plug it sets and the curve (CurveChunks.cpp). False
// with why for bytes that make no curve.
bool decodeCurveChunk(std::string_view data, std::string& plug, mayastub::NurbsCurveData& out,
                      std::string& why);

}  // namespace mayabinary::detail
