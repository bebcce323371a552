// Which entry the host takes the extension to be working on, from the stand-ins' observers
// alone: a path asked for names its entry, a node's plugs the node's next path, character loads
// the contexts in order; other nodes change nothing, and nothing is named outside a call. And
// the extension itself driven so, its refused procedurals each reported about their own entry.
#include <gtest/gtest.h>

#include <maya/MDagPath.h>
#include <maya/MFnDependencyNode.h>
#include <mayastub/PlugBuilder.h>
#include <mayastub/Scene.h>
#include <mvkCore/Character.h>
#include <mvkCore/Log.h>
#include <maya/MObjectArray.h>
#include <redshift/RSExtensionInterface.h>
#include <redshift/RSProceduralRegistry.h>

#include <string>
#include <vector>

#include "renderer/HostObjects.h"
#include "translate/ProxyAttribution.h"
#include "ExpectedCrowdData.h"

namespace {

using crowdproxy::HostLog;
using crowdproxy::ProxyAttribution;
using Phase = ProxyAttribution::Phase;

struct Scene {
    std::vector<MDagPath> paths;  // a|p, b|p (one node, two paths), c|q
    MObject p, q, mesh;
    crowdproxy::StringTable names;
    ProxyAttribution attribution;

    Scene() {
        mayastub::resetScene();
        const MObject a = mayastub::createNode("transform", "a");
        const MObject b = mayastub::createNode("transform", "b");
        const MObject c = mayastub::createNode("transform", "c");
        p = mayastub::createNode("CrowdRenderProxy", "p", a);
        mayastub::addParent(p, b);
        q = mayastub::createNode("CrowdRenderProxy", "q", c);
        mesh = mayastub::createNode("mesh", "m", c);
        for (const MObject& node : {p, q}) {
            const uint32_t first = static_cast<uint32_t>(paths.size());
            for (const MDagPath& path : mayastub::dagPaths(node)) {
                paths.push_back(path);
                names.add(path.fullPathName().asChar());
            }
            attribution.addNode(node, first, static_cast<uint32_t>(paths.size()) - first);
        }
        attribution.setPaths(&names);
    }
};

void note(const char* text) {
    mvk::getLog().trace(mvk::kLogModuleCore, mvk::kLogProgress, text, "t.cpp", 1, "test");
}

TEST(ProxyAttribution, NamesTheEntryFromWhatTheExtensionAsks) {
    Scene s;
    HostLog log;
    crowdproxy::ScopedSink sink(&log, 2);
    const auto characters = [](const char* files) {
        mvk::PODArray<mvk::MirvakCharacter*> loaded;
        mvk::loadCharacterFiles(loaded, mvk::MvkString(files, mvk::getDefaultAllocator()),
                                mvk::MvkString("", mvk::getDefaultAllocator()));
        loaded.release();
    };
    note("before");
    {
        ProxyAttribution::Scope scope(s.attribution, log, Phase::kEval);
        note("eval, nothing asked yet");
        s.paths[1].node();
        note("second path of p");
        MFnDependencyNode(s.mesh).findPlug("visibility", false);
        note("a mesh changes nothing");
        MFnDependencyNode(s.q).findPlug("frame", false);
        note("q's plugs: its first path");
        MFnDependencyNode(s.p).findPlug("frame", false);
        MFnDependencyNode(s.p).findPlug("cacheName", false);
        note("p's plugs again: its first path");
    }
    note("between calls");
    {
        ProxyAttribution::Scope scope(s.attribution, log, Phase::kQueryMaterials);
        characters("");
        note("first context");
        characters("");
        characters("");
        note("third context");
    }
    {
        ProxyAttribution::Scope scope(s.attribution, log, Phase::kCreate);
        characters("");
        note("loads name nothing in Create");
        s.paths[2].inclusiveMatrix();
        note("q's path matrix");
    }
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"before", ""},
        {"eval, nothing asked yet", ""},
        {"second path of p", "|b|p"},
        {"a mesh changes nothing", "|b|p"},
        {"q's plugs: its first path", "|c|q"},
        {"p's plugs again: its first path", "|a|p"},
        {"between calls", ""},
        {"first context", "|a|p"},
        {"third context", "|c|q"},
        {"loads name nothing in Create", ""},
        {"q's path matrix", "|c|q"},
    };
    std::vector<std::pair<std::string, std::string>> got;
    for (size_t i = 0; i < log.size(); ++i) {
        if (log[i].function == "test") {
            got.emplace_back(std::string(log[i].text), std::string(log[i].node));
        }
    }
    EXPECT_EQ(got, expected);
}

// No camera and every procedural refused: each entry's two Create messages, the instance's too,
// name that entry although the receiver never hears of it.
TEST(ProxyAttribution, RefusedProceduralsAreReportedAboutTheirOwnEntry) {
    Scene s;
    std::vector<ProxyNodeEntry> entries;
    for (const MDagPath& path : s.paths) {
        entries.push_back(ProxyNodeEntry{path, {}});
    }
    HostLog log;
    crowdproxy::ScopedSink sink(&log, 2);
    crowdproxy::HostReceiver receiver;
    crowdproxy::HostCamera camera{MDagPath()};
    {
        ProxyAttribution::Scope scope(s.attribution, log, Phase::kEval);
        Eval(entries.data(), entries.size(), MTime(1.0, MTime::kFilm), 0);
    }
    {
        MObjectArray materials;
        ProxyAttribution::Scope scope(s.attribution, log, Phase::kQueryMaterials);
        QueryMaterials(entries.data(), entries.size(), materials);
    }
    RS_SetRefuseProceduralNew(true);
    {
        ProxyAttribution::Scope scope(s.attribution, log, Phase::kCreate);
        Create(entries.data(), entries.size(), nullptr, MDagPath(), &receiver, &camera);
    }
    RS_SetRefuseProceduralNew(false);
    PurgeAll();
    EXPECT_TRUE(receiver.attached().empty());
    std::vector<std::pair<std::string, std::string>> created;  // (text, node)
    for (size_t i = 0; i < log.size(); ++i) {
        if (log[i].function == "Create") {
            created.emplace_back(std::string(log[i].text), std::string(log[i].node));
        } else if (log[i].function == "Eval") {
            // Every missing attribute is reported about the path it names.
            const std::string text(log[i].text);
            EXPECT_EQ(text.find("RenderProxy " + std::string(log[i].node) + " node"), 0u) << text;
        }
    }
    const std::string noCamera = expected::kNoCameraText;
    std::vector<std::pair<std::string, std::string>> expected;
    for (size_t i = 0; i < s.names.size(); ++i) {
        const std::string path(s.names[i]);
        expected.emplace_back(noCamera, path);
        expected.emplace_back("Could not create RedShift Procedural for RenderProxy " + path, path);
    }
    EXPECT_EQ(created, expected);
}

}  // namespace
