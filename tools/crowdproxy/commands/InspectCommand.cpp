// The inspect command: reads a written block file and prints what it holds.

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
#include "report/StderrLog.h"

namespace crowdproxy {

using mvk::redshiftplugin::BlockItem;
using mvk::redshiftplugin::BlockReadError;

namespace {

// Far beyond any block the extension writes (a few kilobytes); a device or a huge file named by
// mistake is refused instead of filling memory.
constexpr uint64_t kMaxBlockFileBytes = uint64_t(1) << 30;

// A file name as the terminal may show it: control bytes as \xNN, as every other message does.
std::string visible(const std::string& path) {
    std::string out;
    appendVisible(out, path);
    return out;
}

// One block file: its listing, or its JSON (one line with its "file" when several are listed).
int inspectOne(const std::string& path, bool json, bool several) {
    std::string contents;
    std::string error;
    if (!mvk::readRegularFile(path, kMaxBlockFileBytes, contents, error)) {
        std::cerr << "crowdproxy: cannot read block file " << visible(path) << ": " << error
                  << "\n";
        return kExitInputError;
    }
    const auto* data = reinterpret_cast<const uint8_t*>(contents.data());
    const std::string& bytes = contents;
    std::vector<BlockItem> items;
    BlockReadError readError;
    if (!mvk::redshiftplugin::readBlockItems(data, bytes.size(), items, &readError)) {
        std::cerr << "crowdproxy: " << visible(path) << ": damaged block (" << bytes.size()
                  << " bytes): item " << readError.item << " at byte offset " << readError.offset
                  << ": " << readError.message << "\n";
        return kExitInputError;
    }
    if (json) {
        JsonWriter json(std::cout, several ? -1 : 2);
        json.beginObject();
        if (several) {
            json.member("file", path);
        }
        json.member("blockSize", static_cast<uint64_t>(bytes.size()));
        json.key("params");
        writeParams(json, items);
        json.endObject();
        json.endLine();
        return kExitOk;
    }
    std::cout << "Block " << visible(path) << ": " << bytes.size() << " bytes, " << items.size()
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

}  // namespace

int runInspect(const InspectOptions& options) {
    const bool several = options.blockFiles.size() > 1;
    int status = kExitOk;
    for (size_t i = 0; i < options.blockFiles.size(); ++i) {
        if (several && !options.json && i > 0) {
            std::cout << "\n";
        }
        // A damaged block does not hide the listings of the others.
        if (inspectOne(options.blockFiles[i], options.json, several) != kExitOk) {
            status = kExitInputError;
        }
    }
    return status;
}

}  // namespace crowdproxy
