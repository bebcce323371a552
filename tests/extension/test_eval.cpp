// Proxy node evaluation: attributes into the records, presets, messages, the motion blur rule
// and the proxy's own shading engine.

#include "ExtensionTestSupport.h"

#include <maya/MPlug.h>

#include <cstring>
#include "ExpectedCrowdData.h"

using namespace exttest;
using mayastub::AttrType;
using mvk::redshiftplugin::ProxyRenderParams;

namespace {

class EvalTest : public ExtensionTest {};

std::vector<Attr> without(std::vector<Attr> attrs, const std::vector<std::string>& names) {
    std::vector<Attr> out;
    for (const Attr& a : attrs) {
        bool drop = false;
        for (const std::string& n : names) {
            drop = drop || n == a.name;
        }
        if (!drop) {
            out.push_back(a);
        }
    }
    return out;
}

std::vector<Attr> with(std::vector<Attr> attrs, const std::vector<Attr>& changes) {
    for (const Attr& change : changes) {
        bool replaced = false;
        for (Attr& a : attrs) {
            if (std::strcmp(a.name, change.name) == 0) {
                a = change;
                replaced = true;
            }
        }
        if (!replaced) {
            attrs.push_back(change);
        }
    }
    return attrs;
}

// Evaluates one proxy |crowd1|proxy1 with the given attributes and returns its record.
ProxyRenderParams evalOne(const std::vector<Attr>& attrs,
                          const MTime& time = MTime(1.0, MTime::kFilm)) {
    MObject proxy = createProxy("crowd1", "proxy1", attrs);
    eval(entriesFor({proxy}), 0, time);
    return container()[0].params;
}

std::string notFound(const std::string& suffix) {
    return "RenderProxy |crowd1|proxy1 node attribute not found: " + suffix;
}

TEST_F(EvalTest, Eval_SkipOnFirstCallOnlyCreatesContainer) {
    std::vector<ProxyNodeEntry> entries = fullProxies(2);
    mvk::LogCapture capture(2);
    eval(entries, 1);
    ASSERT_TRUE(RedShiftContextContainer::hasInstance());
    EXPECT_EQ(container().count(), 0u);
    EXPECT_EQ(container().capacity(), 0u);
    EXPECT_TRUE(capture.records().empty());
}

TEST_F(EvalTest, Eval_SkipLeavesExistingContextsUntouched) {
    std::vector<ProxyNodeEntry> entries = fullProxies(3);
    eval(entries);
    container()[2].params.crowdFields = "mine";
    eval(std::vector<ProxyNodeEntry>(entries.begin(), entries.begin() + 1), -5);
    EXPECT_EQ(container().count(), 3u);
    EXPECT_EQ(container()[2].params.crowdFields, "mine");
}

TEST_F(EvalTest, Eval_CountZeroEmptiesContainerAndReadsNothing) {
    eval(fullProxies(3));
    mvk::LogCapture capture(2);
    Eval(nullptr, 0, MTime(1.0, MTime::kFilm), 0);
    EXPECT_EQ(container().count(), 0u);
    EXPECT_EQ(container().capacity(), 8u);
    EXPECT_TRUE(capture.records().empty());
}

TEST_F(EvalTest, Eval_EveryAttributeReachesItsField) {
    mvk::LogCapture capture(2);
    const ProxyRenderParams p = evalOne(fullProxyAttributes());
    EXPECT_TRUE(capture.records().empty());
    EXPECT_EQ(p.frame, 42.5f);
    EXPECT_EQ(p.crowdFields, "field1;field2");
    EXPECT_EQ(p.cacheName, "crowdCache");
    EXPECT_EQ(p.cacheFileDir, "/caches/shot10");
    EXPECT_EQ(p.characterFiles, "a.json;b.json");
    EXPECT_TRUE(p.instancingEnabled);
    EXPECT_TRUE(p.motionBlur);
    EXPECT_EQ(p.motionBlurStart, -0.25f);
    EXPECT_EQ(p.motionBlurWindowSize, 0.5f);
    EXPECT_EQ(p.motionBlurSamples, 3u);
    EXPECT_TRUE(p.enableFrustumCulling);
    EXPECT_EQ(p.frustumMargin, 1.5f);
    EXPECT_EQ(p.cameraMargin, 2.5f);
    EXPECT_TRUE(p.enableLOD);
    EXPECT_EQ(p.objectIDBase, 100);
    EXPECT_EQ(p.objectIDMode, 2);
    EXPECT_EQ(p.renderEntityFraction, 0.25f);
    EXPECT_EQ(p.geometryTag, 7);
    EXPECT_EQ(p.dirmap, "/a=/b");
    EXPECT_EQ(p.shadingNamespaces, "ns1;ns2");
    EXPECT_EQ(p.logLevel, 3);
    EXPECT_TRUE(p.enableLayout);
    EXPECT_EQ(p.layoutFile, "layout.lay");
    EXPECT_EQ(p.terrainFile, "terrain.obj");
    EXPECT_FALSE(p.primaryVisibility);
    EXPECT_FALSE(p.castsShadows);
    EXPECT_FALSE(p.receiveShadows);
    EXPECT_FALSE(p.visibleInReflections);
    EXPECT_FALSE(p.visibleInRefractions);
    EXPECT_TRUE(p.rsEnableTesselation);
    EXPECT_EQ(p.rsSubdivisionRule, 1);
    EXPECT_FALSE(p.rsScreenSpaceAdaptive);
    EXPECT_FALSE(p.rsSmoothSubdiv);
    EXPECT_EQ(p.rsMinEdgeLength, 8.0f);
    EXPECT_EQ(p.rsMaxSubdivisions, 9);
    EXPECT_EQ(p.rsOutOfFrustumFactor, 2.0f);
    EXPECT_TRUE(p.rsEnableMatte);
    EXPECT_FALSE(p.rsMatteShowBackground);
    EXPECT_EQ(p.rsMatteAlpha, 0.25f);
    // Fields Create owns are left alone.
    EXPECT_EQ(p.proxyWorldMatrix[0], 0.0f);
    EXPECT_TRUE(p.shadingEngineNames.empty());
}

struct FrameCase {
    const char* label;
    bool hasAttribute;
    MTime time;
    MTime::Unit uiUnit;
    float expected;
};

class EvalFrameTest : public EvalTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(EvalFrameTest, Eval_FrameIsAttributeElseTimeInUiUnits) {
    const FrameCase& c = GetParam();
    ASSERT_TRUE(mayastub::setTimeUnit(c.uiUnit));
    std::vector<Attr> attrs = fullProxyAttributes();
    if (!c.hasAttribute) {
        attrs = without(attrs, {"frame"});
    }
    EXPECT_EQ(evalOne(attrs, c.time).frame, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EvalFrameTest,
    ::testing::Values(
        FrameCase{"AttributeWins", true, MTime(12.0, MTime::kFilm), MTime::kFilm, 42.5f},
        FrameCase{"FilmTime", false, MTime(12.0, MTime::kFilm), MTime::kFilm, 12.0f},
        FrameCase{"SecondsInFilm", false, MTime(2.0, MTime::kSeconds), MTime::kFilm, 48.0f},
        FrameCase{"FilmInPal", false, MTime(48.0, MTime::kFilm), MTime::kPALFrame, 50.0f}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return info.param.label; });

TEST_F(EvalTest, Eval_RenderEntityPercentBecomesFraction) {
    EXPECT_EQ(
        evalOne(with(fullProxyAttributes(), {{"renderEntityPercent", AttrType::kFloat, 50.0f}}))
            .renderEntityFraction,
        0.5f);

    mayastub::resetScene();
    mvk::LogCapture capture(2);
    EXPECT_EQ(evalOne(without(fullProxyAttributes(), {"renderEntityPercent"})).renderEntityFraction,
              1.0f);
    ASSERT_EQ(capture.records().size(), 1u);
    EXPECT_EQ(capture.records()[0].text, notFound("renderEntityPercent"));
    EXPECT_EQ(capture.records()[0].line, 266);
}

const char* kMotionBlurWarning = expected::kMotionBlurWarning;

struct MotionBlurCase {
    const char* label;
    bool instancing;
    int32_t samples;
    bool warned;
    bool motionBlurAfter;
};

class EvalMotionBlurTest : public EvalTest, public ::testing::WithParamInterface<MotionBlurCase> {};

TEST_P(EvalMotionBlurTest, Eval_InstancingLimitsDeformationBlurSamples) {
    const MotionBlurCase& c = GetParam();
    mvk::LogCapture capture(2);
    const ProxyRenderParams p =
        evalOne(with(fullProxyAttributes(), {{"instancingEnabled", AttrType::kBool, c.instancing},
                                             {"motionBlur", AttrType::kBool, true},
                                             {"motionBlurSamples", AttrType::kInt, c.samples}}));
    EXPECT_EQ(p.motionBlur, c.motionBlurAfter);
    EXPECT_EQ(p.motionBlurSamples, static_cast<uint32_t>(c.samples));
    EXPECT_EQ(p.motionBlurStart, -0.25f);
    EXPECT_EQ(p.motionBlurWindowSize, 0.5f);
    if (c.warned) {
        ASSERT_EQ(capture.records().size(), 1u);
        const mvk::LogRecord& r = capture.records()[0];
        EXPECT_EQ(r.text, kMotionBlurWarning);
        EXPECT_EQ(r.severity, 0);
        EXPECT_EQ(r.line, 204);
        EXPECT_EQ(r.function, "Eval");
        EXPECT_EQ(r.file, kLogFile);
    } else {
        EXPECT_TRUE(capture.records().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EvalMotionBlurTest,
    ::testing::Values(MotionBlurCase{"FourSamples", true, 4, true, false},
                      MotionBlurCase{"ThreeSamples", true, 3, false, true},
                      MotionBlurCase{"NegativeCountsAsLarge", true, -1, true, false},
                      MotionBlurCase{"InstancingOff", false, 10, false, true}),
    [](const ::testing::TestParamInfo<MotionBlurCase>& info) { return info.param.label; });

TEST_F(EvalTest, Eval_MotionBlurSwitchedOffEvenWhenWarningRefused) {
    mvk::LogCapture capture(-1);
    const ProxyRenderParams p =
        evalOne(with(fullProxyAttributes(), {{"motionBlurSamples", AttrType::kInt, int32_t(5)}}));
    EXPECT_FALSE(p.motionBlur);
    EXPECT_TRUE(capture.records().empty());
}

TEST_F(EvalTest, Eval_MotionBlurOffOrMissingSkipsItsSettings) {
    for (bool missing : {false, true}) {
        SCOPED_TRACE(missing);
        mayastub::resetScene();
        PurgeAll();
        // Leave the three settings out too: they must not even be looked up.
        std::vector<Attr> attrs =
            without(fullProxyAttributes(),
                    {"motionBlurStart", "motionBlurWindowSize", "motionBlurSamples"});
        attrs = missing ? without(attrs, {"motionBlur"})
                        : with(attrs, {{"motionBlur", AttrType::kBool, false}});
        mvk::LogCapture capture(2);
        const ProxyRenderParams p = evalOne(attrs);
        EXPECT_FALSE(p.motionBlur);
        EXPECT_EQ(p.motionBlurStart, 0.0f);
        EXPECT_EQ(p.motionBlurWindowSize, 1.0f);
        EXPECT_EQ(p.motionBlurSamples, 2u);
        ASSERT_EQ(capture.records().size(), missing ? 1u : 0u);
        if (missing) {
            EXPECT_EQ(capture.records()[0].text, notFound("motionBlur"));
            EXPECT_EQ(capture.records()[0].line, 179);
        }
    }
}

// A node without attributes, and a path to nothing, on which the function set cannot attach:
// every lookup fails alike.
TEST_F(EvalTest, Eval_NodeWithoutAttributesOrInvalidPathReportsEachLookupInOrder) {
    struct Case {
        const char* what;
        bool invalidPath;
        const char* reportedPath;
    };
    for (const Case& c : {Case{"node without attributes", false, "|crowd1|proxy1"},
                          Case{"invalid DAG path", true, ""}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        const std::vector<std::pair<std::string, int>>& expected = missingAttributeReports();
        mvk::LogCapture capture(2);
        const MTime time(5.0, MTime::kFilm);
        if (c.invalidPath) {
            eval({entryFor(MDagPath())}, 0, time);
        } else {
            eval(entriesFor({createProxy("crowd1", "proxy1", {})}), 0, time);
        }
        const ProxyRenderParams p = container()[0].params;

        const std::vector<mvk::LogRecord>& records = capture.records();
        ASSERT_EQ(records.size(), 36u);
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(expected[i].first);
            EXPECT_EQ(records[i].text, std::string("RenderProxy ") + c.reportedPath +
                                           " node attribute not found: " + expected[i].first);
            EXPECT_EQ(records[i].line, expected[i].second);
            EXPECT_EQ(records[i].module, 1);
            EXPECT_EQ(records[i].severity, 1);
            EXPECT_EQ(records[i].function, "Eval");
            EXPECT_EQ(records[i].file, kLogFile);
        }
        // Presets and record defaults only.
        ProxyRenderParams expectedParams;
        expectedParams.frame = 5.0f;
        expectedParams.motionBlurWindowSize = 1.0f;
        expectedParams.motionBlurSamples = 2;
        EXPECT_EQ(p, expectedParams);
    }
}

// A linear curve from (frame 1, 0) to (frame 11, 10) driving each of the plugs.
void driveByCurve(const std::vector<std::string>& plugs) {
    MObject curve = mayastub::createNode("animCurveTU", "curve1");
    ASSERT_TRUE(mayastub::setAttr(curve, "tan", mayastub::Value(int16_t(2))));
    ASSERT_TRUE(mayastub::setAttr(curve, "wgt", mayastub::Value(false)));
    ASSERT_TRUE(mayastub::setAttrElements(curve, "ktv", 0, 1, {1, 0, 11, 10}));
    for (const std::string& plug : plugs) {
        ASSERT_TRUE(mayastub::connectAttr("curve1.o", plug)) << plug;
    }
}

TEST_F(EvalTest, Eval_PlugsAreReadAtTheSceneTimeNotAtTheTimeGiven) {
    MObject proxy = createProxy("crowd1", "proxy1", fullProxyAttributes());
    driveByCurve({"proxy1.frame", "proxy1.frustumMargin"});
    mayastub::setCurrentTime(MTime(6.0, MTime::kFilm));

    eval(entriesFor({proxy}), 0, MTime(11.0, MTime::kFilm));

    EXPECT_EQ(container()[0].params.frame, 5.0f);
    EXPECT_EQ(container()[0].params.frustumMargin, 5.0f);
}

// A read that fails still gives a value, and that value is what the record gets.
TEST_F(EvalTest, Eval_StoresWhatAReadReturnsWhateverItsStatus) {
    const std::vector<Attr> attrs =
        with(fullProxyAttributes(), {{"objectIDBase", AttrType::kString, "12"},
                                     {"cacheName", AttrType::kFloat, 2.5f},
                                     {"enableLayout", AttrType::kString, "yes"}});
    MObject proxy = createProxy("crowd1", "proxy1", attrs);
    const std::vector<ProxyNodeEntry> entries = entriesFor({proxy});
    eval(entries);
    ProxyRenderParams& p = container()[0].params;
    p.objectIDBase = 77;
    p.cacheName = "earlier";
    p.enableLayout = true;
    MStatus intRead;
    MStatus textRead;
    MStatus boolRead;
    const int asInt = mayastub::findPlug(proxy, "objectIDBase").asInt(&intRead);
    const std::string asText = mayastub::findPlug(proxy, "cacheName").asString(&textRead).asChar();
    const bool asBool = mayastub::findPlug(proxy, "enableLayout").asBool(&boolRead);
    ASSERT_FALSE(intRead);
    ASSERT_FALSE(textRead);
    ASSERT_FALSE(boolRead);

    eval(entries);

    EXPECT_EQ(p.objectIDBase, asInt);
    EXPECT_EQ(p.cacheName, asText);
    EXPECT_EQ(p.enableLayout, asBool);
}

TEST_F(EvalTest, Eval_LogRefusingMissingDataChangesOnlyTheMessages) {
    std::vector<Attr> attrs =
        without(fullProxyAttributes(), {"cacheName", "geometryTag", "dirmap"});
    ProxyRenderParams logged;
    {
        mvk::LogCapture capture(1);
        logged = evalOne(attrs);
        EXPECT_EQ(capture.records().size(), 3u);
    }
    PurgeAll();
    mayastub::resetScene();
    mvk::LogCapture capture(0);
    EXPECT_EQ(evalOne(attrs), logged);
    EXPECT_TRUE(capture.records().empty());
}

TEST_F(EvalTest, Eval_MissingAttributeKeepsEarlierValueUnlessPreset) {
    MObject full = createProxy("crowd1", "proxy1", fullProxyAttributes());
    eval(entriesFor({full}));
    MObject bare = createProxy("crowd2", "proxy2", {});
    mvk::LogCapture quiet(-1);
    eval(entriesFor({bare}), 0, MTime(9.0, MTime::kFilm));

    const ProxyRenderParams& p = container()[0].params;
    // No preset: the values read from the first node stay.
    EXPECT_EQ(p.crowdFields, "field1;field2");
    EXPECT_EQ(p.objectIDBase, 100);
    EXPECT_EQ(p.logLevel, 3);
    EXPECT_FALSE(p.primaryVisibility);
    EXPECT_EQ(p.rsMatteAlpha, 0.25f);
    // Preset before the lookup: back to the preset.
    EXPECT_EQ(p.frame, 9.0f);
    EXPECT_FALSE(p.instancingEnabled);
    EXPECT_FALSE(p.motionBlur);
    EXPECT_EQ(p.motionBlurStart, 0.0f);
    EXPECT_EQ(p.motionBlurWindowSize, 1.0f);
    EXPECT_EQ(p.motionBlurSamples, 2u);
    EXPECT_FALSE(p.enableFrustumCulling);
    EXPECT_EQ(p.frustumMargin, 0.0f);
    EXPECT_EQ(p.cameraMargin, 0.0f);
    EXPECT_FALSE(p.enableLOD);
    EXPECT_EQ(p.renderEntityFraction, 1.0f);
    EXPECT_EQ(p.geometryTag, 0);
}

// A mesh under its own transform whose instance 0 is wholly shaded by engine (when given),
// wired into the proxy through a message attribute.
MObject connectMesh(const MObject& proxy, const std::string& name, const MObject& engine) {
    MObject transform = mayastub::createNode("transform", name);
    MObject mesh = mayastub::createNode("mesh", name + "Shape", transform);
    if (!engine.isNull()) {
        EXPECT_TRUE(mayastub::connectAttr(mesh, "instObjGroups[0]", engine, "dagSetMembers",
                                          mayastub::ConnectOptions{true, false}));
    }
    if (!mayastub::hasAttribute(proxy, "inputMeshes")) {
        mayastub::AttrDecl added;
        added.longName = "inputMeshes";
        added.type = AttrType::kMessage;
        added.multi = true;
        EXPECT_TRUE(mayastub::addAttribute(proxy, added));
    }
    EXPECT_TRUE(mayastub::connectAttr(mesh, "message", proxy, "inputMeshes",
                                      mayastub::ConnectOptions{true, false}));
    return mesh;
}

std::string uniqueName(const MObject& engine) {
    return mayastub::nodeName(engine) + "<" + std::to_string(MObjectHandle(engine).hashCode()) +
           ">";
}

TEST_F(EvalTest, Eval_ProxyShadingEngineComesFromFirstConnectedMesh) {
    MObject proxy = createProxy("crowd1", "proxy1", fullProxyAttributes());
    MObject first = mayastub::createNode("shadingEngine", "firstSG");
    MObject second = mayastub::createNode("shadingEngine", "secondSG");
    connectMesh(proxy, "meshA", first);
    connectMesh(proxy, "meshB", second);
    eval(entriesFor({proxy}));
    EXPECT_EQ(container()[0].params.proxyShadingEngine, uniqueName(first));
    // The stand-in's hash codes follow the order nodes are made in a fresh scene: this one's.
    ASSERT_EQ(MObjectHandle(first).hashCode(), 3571780951u);
    EXPECT_EQ(container()[0].params.proxyShadingEngine, "firstSG<3571780951>");
}

TEST_F(EvalTest, Eval_MeshWithoutEngineGivesNullEngineName) {
    MObject proxy = createProxy("crowd1", "proxy1", fullProxyAttributes());
    connectMesh(proxy, "meshA", MObject::kNullObj);
    eval(entriesFor({proxy}));
    EXPECT_EQ(container()[0].params.proxyShadingEngine, "<0>");
}

TEST_F(EvalTest, Eval_NoMeshKeepsPreviousProxyShadingEngine) {
    MObject proxy = createProxy("crowd1", "proxy1", fullProxyAttributes());
    eval(entriesFor({proxy}));
    EXPECT_EQ(container()[0].params.proxyShadingEngine, "");

    MObject engine = mayastub::createNode("shadingEngine", "skinSG");
    MObject withMesh = createProxy("crowd2", "proxy2", fullProxyAttributes());
    connectMesh(withMesh, "meshA", engine);
    eval(entriesFor({withMesh}));
    ASSERT_EQ(container()[0].params.proxyShadingEngine, uniqueName(engine));

    eval(entriesFor({proxy}));
    EXPECT_EQ(container()[0].params.proxyShadingEngine, uniqueName(engine));
}

TEST_F(EvalTest, Eval_FewerNodesDropsSurplusContextsButKeepsTheRest) {
    std::vector<ProxyNodeEntry> entries = fullProxies(4);
    eval(entries);
    RecordingReceiver receiver;
    RecordingReceiver failedReceiver;  // its Create made no procedural
    RSProcedural* dropped = newTestProcedural();
    container()[2].procedural = dropped;
    container()[2].targetObject = &receiver;
    container()[3].targetObject = &failedReceiver;
    container()[0].shadingEngines.emplace(
        mvk::redshiftplugin::makeShadingEngineString("skinSG"),
        mvk::redshiftplugin::makeShadingEngineString("skinSG<5>"));

    eval(std::vector<ProxyNodeEntry>(entries.begin(), entries.begin() + 2));

    EXPECT_EQ(container().count(), 2u);
    EXPECT_EQ(container().capacity(), 8u);
    ASSERT_EQ(container()[0].shadingEngines.size(), 1u);
    EXPECT_STREQ(container()[0].shadingEngines.begin()->second.c_str(), "skinSG<5>");
    EXPECT_TRUE(RS_IsLiveProcedural(dropped));
    EXPECT_EQ(receiver.purgeCount, 0);
    EXPECT_EQ(failedReceiver.purgeCount, 0);

    PurgeAll();  // the dropped ones are purged and released there
    EXPECT_EQ(receiver.purgeCount, 1);
    EXPECT_EQ(failedReceiver.purgeCount, 1);
    EXPECT_FALSE(RS_IsLiveProcedural(dropped));
}

TEST_F(EvalTest, Eval_InstancedProxyGivesOneContextPerPath) {
    MObject proxy = createProxy("crowd1", "proxy1", fullProxyAttributes());
    MObject otherParent = mayastub::createNode("transform", "crowd2");
    ASSERT_TRUE(mayastub::addParent(proxy, otherParent));
    mvk::LogCapture capture(2);
    std::vector<ProxyNodeEntry> entries = entriesFor({proxy});
    ASSERT_EQ(entries.size(), 2u);
    eval(entries);
    EXPECT_EQ(container().count(), 2u);
    EXPECT_EQ(container()[1].params.cacheName, "crowdCache");
    EXPECT_TRUE(capture.records().empty());
}

}  // namespace
