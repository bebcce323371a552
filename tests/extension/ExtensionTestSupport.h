#pragma once

// Shared fixtures for the extension tests: a fresh scene, a captured log, proxy nodes with the
// attributes the extension reads, and real procedurals from the renderer core stand-in.

#include <gtest/gtest.h>

#include <maya/MDagPath.h>
#include <maya/MObject.h>
#include <maya/MObjectHandle.h>
#include <maya/MTime.h>
#include <mayastub/PlugBuilder.h>
#include <mayastub/Scene.h>
#include <mvkCore/Log.h>
#include <redshift/RSExtensionInterface.h>
#include <redshift/RSProceduralRegistry.h>
#include <redshift/RSTestObjects.h>

#include "mvkCrowdRedShiftMayaExtension.h"

#include <string>
#include <utility>
#include <vector>

namespace exttest {

using mvk::redshiftplugin::RedShiftContext;
using mvk::redshiftplugin::RedShiftContextContainer;

constexpr const char* kLogFile =
    "src/crowd/mvkCrowdRedShiftMayaExtension/redshift2649/../_shared/global/"
    "mvkCrowdRedShiftMayaExtension";

// A type id no production code uses, so test procedurals never collide with the crowd type.
inline RSProceduralTypeId testProceduralType() {
    return RSProceduralTypeId{{11u, 22u, 33u, 44u}};
}

// One attribute of a proxy node as a test wants it set.
struct Attr {
    const char* name;
    mayastub::AttrType type;
    mayastub::Value value;
};

// Every attribute Eval reads, with values that differ from every preset and record default.
inline std::vector<Attr> fullProxyAttributes() {
    using mayastub::AttrType;
    return {
        {"frame", AttrType::kFloat, 42.5f},
        {"crowdFields", AttrType::kString, "field1;field2"},
        {"cacheName", AttrType::kString, "crowdCache"},
        {"cacheFileDir", AttrType::kString, "/caches/shot10"},
        {"characterFiles", AttrType::kString, "a.json;b.json"},
        {"instancingEnabled", AttrType::kBool, true},
        {"motionBlur", AttrType::kBool, true},
        {"motionBlurStart", AttrType::kFloat, -0.25f},
        {"motionBlurWindowSize", AttrType::kFloat, 0.5f},
        {"motionBlurSamples", AttrType::kInt, int32_t(3)},
        {"enableFrustumCulling", AttrType::kBool, true},
        {"frustumMargin", AttrType::kFloat, 1.5f},
        {"cameraMargin", AttrType::kFloat, 2.5f},
        {"enableLOD", AttrType::kBool, true},
        {"objectIDBase", AttrType::kInt, int32_t(100)},
        {"objectIDMode", AttrType::kInt, int32_t(2)},
        {"renderEntityPercent", AttrType::kFloat, 25.0f},
        {"geometryTag", AttrType::kInt, int32_t(7)},
        {"dirmap", AttrType::kString, "/a=/b"},
        {"shadingNamespaces", AttrType::kString, "ns1;ns2"},
        {"logLevel", AttrType::kInt, int32_t(3)},
        {"enableLayout", AttrType::kBool, true},
        {"layoutFile", AttrType::kString, "layout.lay"},
        {"terrainFile", AttrType::kString, "terrain.obj"},
        {"primaryVisibility", AttrType::kBool, false},
        {"castsShadows", AttrType::kBool, false},
        {"receiveShadows", AttrType::kBool, false},
        {"visibleInReflections", AttrType::kBool, false},
        {"visibleInRefractions", AttrType::kBool, false},
        {"rsEnableTesselation", AttrType::kBool, true},
        {"rsSubdivisionRule", AttrType::kShort, int16_t(1)},
        {"rsScreenSpaceAdaptive", AttrType::kBool, false},
        {"rsSmoothSubdiv", AttrType::kBool, false},
        {"rsMinEdgeLength", AttrType::kFloat, 8.0f},
        {"rsMaxSubdivisions", AttrType::kInt, int32_t(9)},
        {"rsOutOfFrustumFactor", AttrType::kFloat, 2.0f},
        {"rsEnableMatte", AttrType::kBool, true},
        {"rsMatteShowBackground", AttrType::kBool, false},
        {"rsMatteAlpha", AttrType::kFloat, 0.25f},
    };
}

// What Eval reports for a node that has none of its attributes: each lookup in order with the
// name its message gives and the source line the message carries.
inline const std::vector<std::pair<std::string, int>>& missingAttributeReports() {
    static const std::vector<std::pair<std::string, int>> reports = {
        {"frame", 129},
        {"crowdFields", 136},
        {"cacheName", 143},
        {"cacheDirs", 150},
        {"characterFiles", 156},
        {"instancingEnabled", 166},
        {"motionBlur", 179},
        {"enableFrustumCulling", 220},
        {"frustumMargin", 227},
        {"cameraMargin", 234},
        {"enableLOD", 241},
        {"objectIDBase", 248},
        {"objectIDMode", 255},
        {"renderEntityPercent", 266},
        {"geometryTag", 273},
        {"dirmap", 280},
        {"shadingNamespaces", 287},
        {"logLevel", 304},
        {"enableLayout", 311},
        {"layoutFile", 318},
        {"terrainFile", 325},
        {"primaryVisibility", 332},
        {"castsShadows", 338},
        {"receiveShadows", 344},
        {"visibleInReflections", 350},
        {"visibleInRefractions", 356},
        {"rsEnableTesselation", 363},
        {"rsSubdivisionRule", 369},
        {"rsScreenSpaceAdaptive", 375},
        {"rsSmoothSubdiv", 381},
        {"rsMinEdgeLength", 387},
        {"rsMaxSubdivisions", 393},
        {"rsOutOfFrustumFactor", 399},
        {"rsEnableMatte", 404},
        {"rsMatteShowBackground", 408},
        {"rsMatteAlpha", 412},
    };
    return reports;
}

// Adds the attribute (when absent) and sets its value.
inline void setProxyAttr(const MObject& node, const Attr& attr) {
    if (!mayastub::hasAttribute(node, attr.name)) {
        mayastub::AttrDecl added;
        added.longName = attr.name;
        added.type = attr.type;
        ASSERT_TRUE(mayastub::addAttribute(node, added)) << attr.name;
    }
    ASSERT_TRUE(mayastub::setAttr(node, attr.name, attr.value)) << attr.name;
}

// A CrowdRenderProxy shape under a transform of its own; attributes as given.
inline MObject createProxy(const std::string& transformName, const std::string& shapeName,
                           const std::vector<Attr>& attrs) {
    MObject transform = mayastub::createNode("transform", transformName);
    MObject shape = mayastub::createNode("CrowdRenderProxy", shapeName, transform);
    for (const Attr& attr : attrs) {
        setProxyAttr(shape, attr);
    }
    return shape;
}

inline ProxyNodeEntry entryFor(const MDagPath& path) {
    ProxyNodeEntry entry{path, {}};
    return entry;
}

// One entry per DAG path of each node, in the order given.
inline std::vector<ProxyNodeEntry> entriesFor(const std::vector<MObject>& nodes) {
    std::vector<ProxyNodeEntry> entries;
    for (const MObject& node : nodes) {
        for (const MDagPath& path : mayastub::dagPaths(node)) {
            entries.push_back(entryFor(path));
        }
    }
    return entries;
}

// n proxies named |crowd<i>|proxy<i>, all attributes set.
inline std::vector<ProxyNodeEntry> fullProxies(int n) {
    std::vector<MObject> nodes;
    for (int i = 1; i <= n; ++i) {
        nodes.push_back(createProxy("crowd" + std::to_string(i), "proxy" + std::to_string(i),
                                    fullProxyAttributes()));
    }
    return entriesFor(nodes);
}

inline void eval(const std::vector<ProxyNodeEntry>& entries, int32_t skip = 0,
                 const MTime& time = MTime(1.0, MTime::kFilm)) {
    Eval(entries.data(), entries.size(), time, skip);
}

inline RedShiftContextContainer& container() {
    return RedShiftContextContainer::getInstance();
}

inline RSProcedural* newTestProcedural(const char* name = "test") {
    return RS_Procedural_New(name, 11u, 22u, 33u, 44u, 0, nullptr);
}

// The log records of the extension's module, in order.
inline std::vector<mvk::LogRecord> extensionRecords(const mvk::LogCapture& capture) {
    std::vector<mvk::LogRecord> out;
    for (const mvk::LogRecord& r : capture.records()) {
        if (r.module == 1) {
            out.push_back(r);
        }
    }
    return out;
}

// Every extension test starts from an empty scene, no container and the default log threshold.
class ExtensionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PurgeAll();
        mayastub::resetScene();
        RS_ResetAPIVersion();
        RS_SetRefuseProceduralNew(false);
        RecordingProcedural::registerType(testProceduralType());
        mvk::getLog().setThreshold(2);
    }
    void TearDown() override {
        PurgeAll();
        RS_UnregisterProceduralType(testProceduralType());
        RS_ResetAPIVersion();
        mvk::getLog().setThreshold(2);
    }
};

}  // namespace exttest
