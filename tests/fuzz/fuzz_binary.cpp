// The Maya binary reader against any bytes: it returns, a failure names the file and a byte
// inside the input, and the scene it leaves behind lists like any other.

#include <maya/MDagPath.h>
#include <maya/MString.h>
#include <mayabinary/MayaBinaryReader.h>
#include <mayastub/Scene.h>
#include <mayastub/SceneDump.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"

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
    return 0;
}
