#include "InspectCommand.h"

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include <mvkCore/FileRead.h>

#include "report/JsonWriter.h"
#include "ProceduralParameterBlock.h"
#include "report/Formatting.h"

namespace crowdproxy {

using mvk::redshiftplugin::BlockItem;
using mvk::redshiftplugin::BlockReadError;

namespace {

// Far beyond any block the extension writes (a few kilobytes); a device or a huge file named by
// mistake is refused instead of filling memory.
constexpr uint64_t kMaxBlockFileBytes = uint64_t(1) << 30;

}  // namespace

int runInspect(const InspectOptions& options) {
    std::string contents;
    std::string error;
    if (!mvk::readRegularFile(options.blockFile, kMaxBlockFileBytes, contents, error)) {
        std::cerr << "crowdproxy: cannot read block file " << options.blockFile << ": " << error
                  << "\n";
        return kExitInputError;
    }
    const auto* data = reinterpret_cast<const uint8_t*>(contents.data());
    const std::string& bytes = contents;
    std::vector<BlockItem> items;
    BlockReadError readError;
    if (!mvk::redshiftplugin::readBlockItems(data, bytes.size(), items, &readError)) {
        std::cerr << "crowdproxy: " << options.blockFile << ": damaged block (" << bytes.size()
                  << " bytes): item " << readError.item << " at byte offset " << readError.offset
                  << ": " << readError.message << "\n";
        return kExitInputError;
    }
    if (options.json) {
        JsonWriter json(std::cout);
        json.beginObject();
        json.member("blockSize", static_cast<uint64_t>(bytes.size()));
        json.key("params");
        writeParams(json, items);
        json.endObject();
        json.endLine();
        return kExitOk;
    }
    std::cout << "Block " << options.blockFile << ": " << bytes.size() << " bytes, " << items.size()
              << " items\n";
    char line[160];
    std::snprintf(line, sizeof line, "%8s %6s  %-8s %-26s %s\n", "offset", "size", "kind", "item",
                  "value");
    std::cout << line;
    for (const BlockItem& item : items) {
        std::snprintf(line, sizeof line, "%8llu %6llu  %-8s %-26s ",
                      static_cast<unsigned long long>(item.offset),
                      static_cast<unsigned long long>(item.size),
                      mvk::redshiftplugin::blockItemKindName(item.kind), item.name.c_str());
        std::cout << line << itemValueText(item) << "\n";
        for (const auto& entry : item.entries) {
            std::snprintf(
                line, sizeof line, "%8llu %6llu  %-8s %-26s ",
                static_cast<unsigned long long>(entry.offset),
                static_cast<unsigned long long>(entry.key.size() + entry.value.size() + 2), "entry",
                "");
            std::cout << line << quoted(entry.key) << " -> " << quoted(entry.value) << "\n";
        }
    }
    return kExitOk;
}

}  // namespace crowdproxy
