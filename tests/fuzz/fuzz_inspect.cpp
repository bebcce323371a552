// `crowdproxy inspect` against any block file: it exits 0 exactly for the blocks the checked
// reader accepts, prints nothing on stdout for any other, and its JSON is always valid JSON with
// the block's size.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "FuzzCheck.h"
#include "commands/InspectCommand.h"
#include "ProceduralParameterBlock.h"

namespace {

// One file per process (libFuzzer's -fork and -jobs run several side by side), removed at exit.
struct BlockFile {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("fuzz_inspect_" + std::to_string(std::random_device{}()) + ".block");
    ~BlockFile() {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};

const std::string& blockPath() {
    static const BlockFile file;
    static const std::string path = file.path.u8string();
    return path;
}

int inspect(bool json, std::string& out, std::string& err) {
    std::ostringstream outStream;
    std::ostringstream errStream;
    std::streambuf* oldOut = std::cout.rdbuf(outStream.rdbuf());
    std::streambuf* oldErr = std::cerr.rdbuf(errStream.rdbuf());
    crowdproxy::InspectOptions options;
    options.blockFiles = {blockPath()};
    options.json = json;
    const int status = crowdproxy::runInspect(options);
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    out = outStream.str();
    err = errStream.str();
    return status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream file(blockPath(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        FUZZ_CHECK(file.good(), "the block file could be written");
    }
    std::vector<mvk::redshiftplugin::BlockItem> items;
    const bool valid = mvk::redshiftplugin::readBlockItems(data, size, items);

    std::string out;
    std::string err;
    const int listing = inspect(false, out, err);
    FUZZ_CHECK(listing == (valid ? 0 : 1), "inspect exits 0 for a valid block, 1 otherwise");
    if (valid) {
        FUZZ_CHECK(!out.empty(), "a valid block is listed");
    } else {
        FUZZ_CHECK(out.empty(), "a damaged block prints nothing on stdout");
        FUZZ_CHECK(!err.empty(), "a damaged block is explained on stderr");
    }

    const int jsonStatus = inspect(true, out, err);
    FUZZ_CHECK(jsonStatus == listing, "--json exits as the listing does");
    if (valid) {
        nlohmann::json parsed = nlohmann::json::parse(out, nullptr, false);
        FUZZ_CHECK(!parsed.is_discarded(), "--json prints valid JSON");
        FUZZ_CHECK(parsed.is_object() && parsed["blockSize"] == size, "blockSize is the size");
        FUZZ_CHECK(parsed["params"].is_object(), "params is an object");
    } else {
        FUZZ_CHECK(out.empty(), "a damaged block prints no JSON");
    }
    return 0;
}
