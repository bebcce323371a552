#include "Inspect.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "JsonWriter.h"
#include "ProceduralParameterBlock.h"
#include "Report.h"

namespace crowdproxy {

using mvk::redshiftplugin::BlockItem;
using mvk::redshiftplugin::BlockReadError;

namespace {

bool readWholeFile(const std::string& utf8Path, std::vector<uint8_t>& bytes, std::string& error) {
    std::error_code ec;
    std::filesystem::path path = std::filesystem::u8path(utf8Path);
    if (std::filesystem::is_directory(path, ec)) {
        error = "is a folder";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = std::filesystem::exists(path, ec) ? "cannot be opened" : "no such file";
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "read error";
        return false;
    }
    return true;
}

}  // namespace

int runInspect(const InspectOptions& options) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!readWholeFile(options.blockFile, bytes, error)) {
        std::cerr << "crowdproxy: cannot read block file " << options.blockFile << ": " << error
                  << "\n";
        return kExitInputError;
    }
    std::vector<BlockItem> items;
    BlockReadError readError;
    if (!mvk::redshiftplugin::readBlockItems(bytes.data(), bytes.size(), items, &readError)) {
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
