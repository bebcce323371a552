#pragma once

// The procedural parameter block: the byte stream through which a ProxyRenderParams travels to
// the crowd procedural. Writer and readers are declared together and agree item for item.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ProxyRenderParams.h"

namespace mvk {
namespace redshiftplugin {

// Writes the block into a new buffer of exactly its length from operator new[]; the caller
// releases it with delete[]. On allocation failure std::bad_alloc propagates and no output is set.
void serializeProxyRenderParams(const ProxyRenderParams& params, uint8_t*& data, uint64_t& size);

// The procedural side's reader: trusts its input and knows no length. Only for blocks known to
// come from the writer; everything else goes through deserializeProxyRenderParamsChecked.
void deserializeProxyRenderParams(ProxyRenderParams& params, const uint8_t* data);

struct BlockReadError {
    std::string item;     // the item being read when reading stopped
    uint64_t offset = 0;  // byte offset of that item
    std::string message;  // what is wrong there
};

// Reads a block of `size` bytes. Fails, leaving `params` untouched, when an item would pass the
// end (a string without its NUL included), a bool byte is neither 0 nor 1, a map key does not
// sort after the one before it, or bytes are left after the last item. A valid block reads
// exactly as with deserializeProxyRenderParams and writes back to the same bytes.
bool deserializeProxyRenderParamsChecked(ProxyRenderParams& params, const uint8_t* data,
                                         uint64_t size, BlockReadError* error = nullptr);

// The checks of deserializeProxyRenderParamsChecked alone, with the same result and error,
// for a caller that needs no record.
bool checkProxyRenderParams(const uint8_t* data, uint64_t size, BlockReadError* error = nullptr);

enum class BlockItemKind { U8, Bool, I16, I32, U32, F32, String, Matrix, Vector3, Map };

// "u8", "bool", "i16", "i32", "u32", "f32", "string", "matrix", "vec3", "map".
const char* blockItemKindName(BlockItemKind kind);

struct BlockMapEntry {
    std::string key;
    std::string value;
    uint64_t offset = 0;  // of the key
};

// One item present in a block, named by its record field. The map is one item: its offset is
// that of the entry count and its size covers the count and every entry.
struct BlockItem {
    std::string name;
    uint64_t offset = 0;
    uint64_t size = 0;
    BlockItemKind kind = BlockItemKind::U8;
    int64_t integer = 0;                 // U8, Bool, I16, I32, U32
    std::vector<float> floats;           // F32 (1 value), Matrix (16), Vector3 (3)
    std::string text;                    // String
    std::vector<BlockMapEntry> entries;  // Map, in block (ascending key) order
};

// Lists the items of a block in block order, through the same checks as the checked reader.
// On a damaged block returns false with the items read before the damage in `items`.
bool readBlockItems(const uint8_t* data, uint64_t size, std::vector<BlockItem>& items,
                    BlockReadError* error = nullptr);

}  // namespace redshiftplugin
}  // namespace mvk
