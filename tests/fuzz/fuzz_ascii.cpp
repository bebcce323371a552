// The Maya ASCII reader against any text: it returns (libFuzzer's -timeout catches a hang and
// -rss_limit_mb memory that grows with the input), a failure names the file and a line, and the
// scene it leaves behind can be walked like any other.

#include <maya/MDagPath.h>
#include <maya/MMatrix.h>
#include <maya/MString.h>
#include <mayaascii/MayaAsciiReader.h>
#include <mayastub/PlugBuilder.h>
#include <mayastub/Scene.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mayastub::resetScene();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const mayaascii::ReadResult result = mayaascii::readMayaAsciiText(text, "fuzz.ma");
    if (!result.ok) {
        FUZZ_CHECK(result.error.rfind("fuzz.ma:", 0) == 0, "an error names the file");
        FUZZ_CHECK(result.errorLine >= 1, "an error names a line");
    }
    for (const mayaascii::Diagnostic& warning : result.warnings) {
        FUZZ_CHECK(warning.text.rfind("fuzz.ma:", 0) == 0, "a warning names the file");
    }

    // What the host does with a scene next: names, parents, the first path and its matrix.
    for (const MObject& node : mayastub::allNodes()) {
        FUZZ_CHECK(mayastub::isAlive(node), "allNodes lists live nodes only");
        (void)mayastub::nodeName(node);
        (void)mayastub::nodeType(node);
        if (mayastub::isDagNode(node)) {
            (void)mayastub::parentsOf(node);
            MDagPath path;
            if (mayastub::findDagPath(mayastub::nodeName(node), path)) {
                (void)path.fullPathName();
                (void)path.inclusiveMatrix();
            }
        }
    }
    (void)mayastub::connections();
    return 0;
}
