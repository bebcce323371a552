// The Maya binary reader against any bytes: it returns, a failure names the file and a byte
// inside the input, and the scene it leaves behind lists like any other. The same bytes are then
// read as a shot on disk whose references are followed: to itself, to a small .ma asset that
// references the shot again, and to files that are not there.

#include <maya/MDagPath.h>
#include <maya/MString.h>
#include <mayabinary/MayaBinaryReader.h>
#include <mayabinary/MayaSceneReader.h>
#include <mayastub/PlugBuilder.h>
#include <mayastub/Scene.h>
#include <mayastub/SceneDump.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "FuzzCheck.h"

namespace {

namespace fs = std::filesystem;

// A folder of this process's own with the asset the shots reference, removed at exit.
const fs::path& shotFolder() {
    static const fs::path folder = [] {
        fs::path made = fs::temp_directory_path() /
                        ("mvk-fuzz-binary-" + std::to_string(reinterpret_cast<uintptr_t>(&made)));
        fs::create_directories(made);
        std::ofstream(made / "asset.ma", std::ios::binary)
            << "//Maya ASCII 2020 scene\ncreateNode transform -n \"asset\";\n"
               "file -r -ns \"back\" -rfn \"backRN\" -typ \"mayaBinary\" \"shot.mb\";\n";
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(shotFolder(), ignored);
        });
        return made;
    }();
    return folder;
}

void readAsShot(std::string_view bytes) {
    const fs::path shot = shotFolder() / "shot.mb";
    std::ofstream(shot, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    mayastub::resetScene();
    mayastub::addDefaultNodes();
    mayaascii::ReadOptions options;
    options.resolver.searchPaths = {shotFolder().u8string()};
    // Small enough that a fan of references stops quickly, as it would at the real limits.
    options.limits.bytesRead = uint64_t(64) << 20;
    options.limits.nodesMade = 100000;
    options.limits.memory = uint64_t(128) << 20;
    const mayaascii::ReadResult result = mayabinary::readMayaScene(shot.u8string(), options);
    FUZZ_CHECK(result.ok || !result.error.empty(), "a failure says why");
    FUZZ_CHECK(!result.files.empty() && result.files[0].path == shot.u8string(),
               "the shot is the first file");
    for (const mayaascii::FileRecord& file : result.files)
        FUZZ_CHECK(!file.loaded || !file.resolved.empty(), "a file read was found");
    for (const mayaascii::Diagnostic& warning : result.warnings)
        FUZZ_CHECK(!warning.text.empty(), "a warning says something");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mayastub::resetScene();
    mayastub::addDefaultNodes();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const mayabinary::ReadResult result = mayabinary::readMayaBinaryBytes(bytes, "fuzz.mb");
    if (!result.ok) {
        FUZZ_CHECK(result.error.rfind("fuzz.mb: byte " + std::to_string(result.errorOffset) + ": ",
                                      0) == 0,
                   "an error names the file and the byte");
        FUZZ_CHECK(result.errorOffset <= size, "an error names a byte of the input");
    }
    for (const mayabinary::Diagnostic& warning : result.warnings) {
        FUZZ_CHECK(warning.text.rfind("fuzz.mb: ", 0) == 0, "a warning names the file");
        FUZZ_CHECK(warning.offset <= size, "a warning names a byte of the input");
    }
    FUZZ_CHECK(result.nodesRead >= 0 && static_cast<uint64_t>(result.nodesRead) <= size,
               "no more nodes than bytes");

    // What crowdproxy scene does with it next.
    for (const MObject& node : mayastub::allNodes()) {
        (void)mayastub::nodeName(node);
        (void)mayastub::nodeType(node);
        (void)mayastub::nodeUuid(node);
        (void)mayastub::storedValues(node);
        for (const MObject& parent : mayastub::parentsOf(node))
            for (const MDagPath& path : mayastub::dagPaths(parent))
                (void)path.fullPathName();
    }
    for (const mayastub::Connection& c : mayastub::connections()) {
        (void)mayastub::longPlugName(c.source);
        (void)mayastub::longPlugName(c.destination);
    }
    readAsShot(bytes);
    return 0;
}
