// The length-checked block reader against any bytes: it never reads outside them, a failure
// leaves the record untouched and names an offset inside the block, the item lister agrees with
// it, and a block it accepts is exactly what the writer makes of the record it read, which the
// trusting reader reads the same way.

#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzCheck.h"
#include "ProxyRenderParams.h"

using namespace mvk::redshiftplugin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ProxyRenderParams params;
    BlockReadError error;
    const bool read = deserializeProxyRenderParamsChecked(params, data, size, &error);

    std::vector<BlockItem> items;
    BlockReadError listError;
    const bool listed = readBlockItems(data, size, items, &listError);
    FUZZ_CHECK(read == listed, "the checked reader and the item lister agree");
    BlockReadError checkError;
    const bool checked = checkProxyRenderParams(data, size, &checkError);
    FUZZ_CHECK(read == checked && checkError.item == error.item &&
                   checkError.offset == error.offset && checkError.message == error.message,
               "the check alone agrees with the checked reader");

    if (!read) {
        FUZZ_CHECK(params == ProxyRenderParams(), "a failed read leaves the record untouched");
        FUZZ_CHECK(error.offset <= size, "the error offset lies inside the block");
        FUZZ_CHECK(!error.item.empty() && !error.message.empty(), "the error names item and fault");
        FUZZ_CHECK(listError.item == error.item && listError.offset == error.offset &&
                       listError.message == error.message,
                   "the lister reports the same fault");
        return 0;
    }

    uint8_t* written = nullptr;
    uint64_t writtenSize = 0;
    serializeProxyRenderParams(params, written, writtenSize);
    const bool same = writtenSize == size && std::memcmp(written, data, size) == 0;
    delete[] written;
    FUZZ_CHECK(same, "a block that reads writes back to the same bytes");

    ProxyRenderParams trusted;
    deserializeProxyRenderParams(trusted, data);
    FUZZ_CHECK(trusted == params, "the trusting reader reads an accepted block the same way");

    uint64_t end = 0;
    for (const BlockItem& item : items) {
        FUZZ_CHECK(item.offset == end, "items follow each other without gaps");
        end = item.offset + item.size;
    }
    FUZZ_CHECK(end == size, "the items cover the whole block");
    return 0;
}
