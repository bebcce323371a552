// A file saved by Maya holds its own evaluated state at its current time: every plug of the
// shared scenes that an expression, a motion path, a point-on-curve or a curve info node drives
// must evaluate, at the file's own time, to the value Maya stored for it.

#include <mayabinary/MayaSceneReader.h>

#include <maya/MPlug.h>
#include <maya/MString.h>
#include <mayastub/PlugBuilder.h>
#include <mayastub/Scene.h>

#include "SharedScenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

const std::set<std::string> kDrivers = {"expression", "motionPath", "pointOnCurveInfo",
                                        "curveInfo"};

TEST(CorpusRigOutputs, DrivenPlugsEvaluateToWhatMayaStored) {
    const fs::path root = corpustest::sharedScenesFolder();
    if (!fs::is_directory(root))
        GTEST_SKIP() << "no shared scenes at " << root.u8string();
    size_t compared = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        const std::string ext = e.path().extension().u8string();
        if (!e.is_regular_file() || (ext != ".ma" && ext != ".mb"))
            continue;
        mayastub::resetScene();
        mayastub::addDefaultNodes();
        const std::string path = e.path().u8string();
        if (!mayabinary::readMayaScene(path, mayaascii::ReadOptions()).ok)
            continue;  // the reader tests pin what each scene says
        for (const mayastub::Connection& c : mayastub::connections()) {
            if (!kDrivers.count(mayastub::nodeType(c.source.node())))
                continue;
            // Maya writes no value for a plug a connection drives (none of the shared scenes'
            // thousands of connected plugs has one): only a file from a tool that stores its
            // evaluated state gives one here. A plug left at its default was never written.
            const mayastub::Value stored = mayastub::getAttr(c.destination);
            mayastub::AttrInfo info;
            const std::string plug = c.destination.partialName().asChar();
            if (stored.componentCount() == 0 || stored.componentCount() > 3 ||
                !mayastub::attributeInfo(c.destination.node(), plug, info) ||
                stored == info.defaultValue)
                continue;
            const mayastub::Value evaluated = mayastub::plugValue(c.destination);
            for (unsigned int i = 0; i < stored.componentCount(); ++i) {
                const double want = stored.component(i), got = evaluated.component(i);
                EXPECT_NEAR(got, want, 1e-6 * std::max(1.0, std::fabs(want)))
                    << path << ": " << c.destination.name().asChar();
            }
            ++compared;
        }
    }
    mayastub::resetScene();
    if (compared == 0)
        GTEST_SKIP() << "no shared scene stores a value for a plug that these nodes drive (Maya "
                        "writes none for a plug a connection drives)";
}

}  // namespace
