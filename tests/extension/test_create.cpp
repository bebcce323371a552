// Create: completing each record, making, attaching and placing one procedural per proxy node.

#include "ExtensionTestSupport.h"

#include "BlockTestSupport.h"
#include "ProxyRenderParams.h"

#include <mvkCore/MemoryAllocator.h>
#include <mvkCore/MvkString.h>

#include <cstring>
#include <functional>
#include <map>
#include <maya/MMatrix.h>
#include <set>
#include <new>
#include <string>
#include <vector>
#include "ExpectedCrowdData.h"

namespace {

using exttest::container;
using exttest::createProxy;
using exttest::entriesFor;
using exttest::extensionRecords;
using mayastub::Double3;

using Values = std::vector<float>;

const RSProceduralTypeId kCrowdType{{expected::kCrowdTypeIdWords[0], expected::kCrowdTypeIdWords[1],
                                     expected::kCrowdTypeIdWords[2],
                                     expected::kCrowdTypeIdWords[3]}};
const char* const kNoCameraText = expected::kNoCameraText;

Values values16(const float* m) {
    return Values(m, m + 16);
}
Values values16(const RSMatrix4x4& m) {
    return Values(m.m, m.m + 16);
}

// Writes the floats little-endian from offset on, as the block holds them.
void putFloats(std::vector<uint8_t>& block, size_t offset, const Values& values) {
    for (float value : values) {
        const uint32_t bits = blocktest::bitsOf(value);
        for (int byte = 0; byte < 4; ++byte) {
            block[offset++] = static_cast<uint8_t>(bits >> (8 * byte));
        }
    }
}

RSMatrix4x4 matrixOf(float first) {
    RSMatrix4x4 m;
    for (int i = 0; i < 16; ++i) {
        m.m[i] = first + static_cast<float>(i);
    }
    return m;
}

class CreateTest : public exttest::ExtensionTest {
  protected:
    void SetUp() override {
        ExtensionTest::SetUp();
        RecordingProcedural::registerType(kCrowdType, "crowd");
    }
    void TearDown() override {
        ExtensionTest::TearDown();
        RS_UnregisterProceduralType(kCrowdType);
        RS_FailNextAllocations(0);
    }

    // Proxies |crowd<i>|proxyShape<i>, evaluated so the container holds one context each.
    void addProxies(int n) {
        std::vector<MObject> shapes;
        for (int i = 1; i <= n; ++i) {
            shapes.push_back(
                createProxy("crowd" + std::to_string(i), "proxyShape" + std::to_string(i), {}));
        }
        entries = entriesFor(shapes);
        mvk::LogCapture evalMessages;  // what Eval says about these bare nodes is not tested here
        exttest::eval(entries);
    }

    // A camera shape |cam|camShape at the given world position.
    MDagPath addCamera(const Double3& position, bool orthographic) {
        MObject transform = mayastub::createNode("transform", "cam");
        EXPECT_TRUE(mayastub::setAttr(transform, "t", position));
        MObject shape = mayastub::createNode("camera", "camShape", transform);
        EXPECT_TRUE(mayastub::setAttr(shape, "o", orthographic));
        MDagPath path;
        EXPECT_TRUE(mayastub::findDagPath("|cam|camShape", path));
        return path;
    }

    void setOptions(uint64_t i, bool frustumCulling, bool lod) {
        container()[i].params.enableFrustumCulling = frustumCulling;
        container()[i].params.enableLOD = lod;
    }

    void create(const MDagPath& camera, uint64_t count) {
        Create(entries.data(), count, nullptr, camera, &receiver, &renderCamera);
    }
    void create(const MDagPath& camera) { create(camera, entries.size()); }

    RecordingProcedural* procedural(uint64_t i) {
        return static_cast<RecordingProcedural*>(container()[i].procedural);
    }

    std::vector<ProxyNodeEntry> entries;
    RecordingReceiver receiver;
    RecordingCamera renderCamera;
};

TEST_F(CreateTest, Create_WithoutContainerOrWithCountZeroDoesNothing) {
    MObject shape = createProxy("crowd1", "proxyShape1", {});
    entries = entriesFor({shape});
    const uint64_t newCalls = RS_ProceduralNewCallCount();
    mvk::LogCapture log(2);

    create(MDagPath());
    EXPECT_FALSE(exttest::RedShiftContextContainer::hasInstance());

    exttest::eval(entries);
    log.clear();
    create(MDagPath(), 0);
    EXPECT_EQ(container()[0].targetObject, nullptr);
    EXPECT_EQ(container()[0].procedural, nullptr);

    EXPECT_EQ(RS_ProceduralNewCallCount(), newCalls);
    EXPECT_TRUE(extensionRecords(log).empty());
    EXPECT_TRUE(receiver.attached.empty());
}

TEST_F(CreateTest, Create_InvalidCameraDisablesLodAndCullingOnEveryNode) {
    addProxies(3);
    setOptions(0, true, true);
    setOptions(1, true, false);
    setOptions(2, false, false);  // already off: still reported
    mvk::LogCapture log(2);

    create(MDagPath());

    const auto records = extensionRecords(log);
    ASSERT_EQ(records.size(), 3u);
    for (const mvk::LogRecord& r : records) {
        EXPECT_EQ(r.severity, 0);
        EXPECT_EQ(r.text, kNoCameraText);
        EXPECT_EQ(r.line, 577);
        EXPECT_EQ(r.function, "Create");
        EXPECT_EQ(r.file, exttest::kLogFile);
    }
    for (uint64_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(container()[i].params.enableLOD) << i;
        EXPECT_FALSE(container()[i].params.enableFrustumCulling) << i;
        EXPECT_NE(container()[i].procedural, nullptr) << i;
    }
    EXPECT_TRUE(renderCamera.calls.empty());
}

TEST_F(CreateTest, Create_NoCameraMessageOnlyWhenLogAllowsButOptionsOffAlways) {
    addProxies(1);
    setOptions(0, true, true);
    mvk::LogCapture log(-1);
    create(MDagPath());
    EXPECT_TRUE(extensionRecords(log).empty());
    EXPECT_FALSE(container()[0].params.enableLOD);
    EXPECT_FALSE(container()[0].params.enableFrustumCulling);
}

TEST_F(CreateTest, Create_TransformWithoutCameraShapeIsNoCamera) {
    addProxies(1);
    mayastub::createNode("transform", "empty");
    MDagPath notACamera;
    ASSERT_TRUE(mayastub::findDagPath("|empty", notACamera));
    setOptions(0, false, true);
    mvk::LogCapture log(2);
    create(notACamera);
    ASSERT_EQ(extensionRecords(log).size(), 1u);
    EXPECT_EQ(extensionRecords(log)[0].text, kNoCameraText);
    EXPECT_FALSE(container()[0].params.enableLOD);
}

// Camera fields that Create must leave alone keep these.
void presetCameraFields(mvk::redshiftplugin::ProxyRenderParams& p) {
    for (int i = 0; i < 16; ++i) {
        p.cameraMatrixA[i] = 100.0f + i;
        p.cameraMatrixB[i] = 200.0f + i;
    }
    p.cameraLocalPosition[0] = 7.0f;
    p.cameraLocalPosition[1] = 8.0f;
    p.cameraLocalPosition[2] = 9.0f;
}

TEST_F(CreateTest, Create_OrthographicCameraWithCullingLeavesCameraDataAlone) {
    addProxies(1);
    const MDagPath camera = addCamera({1, 2, 3}, true);
    setOptions(0, true, false);
    auto& p = container()[0].params;
    presetCameraFields(p);
    const auto before = p;
    mvk::LogCapture log(2);

    create(camera);

    EXPECT_TRUE(p.cameraIsOrtho);
    EXPECT_TRUE(p.enableFrustumCulling);
    EXPECT_TRUE(renderCamera.calls.empty());
    EXPECT_EQ(values16(p.cameraMatrixA), values16(before.cameraMatrixA));
    EXPECT_EQ(values16(p.cameraMatrixB), values16(before.cameraMatrixB));
    EXPECT_EQ(Values(p.cameraLocalPosition, p.cameraLocalPosition + 3), (Values{7, 8, 9}));
    EXPECT_TRUE(extensionRecords(log).empty());
}

TEST_F(CreateTest, Create_PerspectiveCameraWithOnlyLodSetsLocalPositionInProxySpace) {
    addProxies(1);
    ASSERT_TRUE(mayastub::setAttr(mayastub::findNode("crowd1"), "t", Double3{10, 0, 0}));
    const MDagPath camera = addCamera({1, 2, 3}, false);
    setOptions(0, false, true);
    auto& p = container()[0].params;
    presetCameraFields(p);
    p.cameraIsOrtho = true;

    create(camera);

    EXPECT_FALSE(p.cameraIsOrtho);
    EXPECT_TRUE(p.enableLOD);
    EXPECT_TRUE(renderCamera.calls.empty());
    EXPECT_EQ(Values(p.cameraLocalPosition, p.cameraLocalPosition + 3), (Values{-9, 2, 3}));
    EXPECT_EQ(values16(p.cameraMatrixA)[0], 100.0f);
}

// One camera serves every node of a call, each in its own proxy space and by its own options,
// and a camera moved between two calls is seen where it now is.
TEST_F(CreateTest, Create_EveryNodeSeesTheCameraByItsOwnOptionsAndPlace) {
    addProxies(3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(mayastub::setAttr(mayastub::findNode("crowd" + std::to_string(i + 1)), "t",
                                      Double3{10.0 * (i + 1), 0, 0}));
    }
    const MDagPath camera = addCamera({1, 2, 3}, false);
    setOptions(0, false, true);
    setOptions(1, true, false);
    setOptions(2, false, false);
    presetCameraFields(container()[2].params);

    create(camera);

    EXPECT_EQ(renderCamera.calls, (std::vector<std::string>{"GetMatrixA", "GetMatrixB"}));
    const auto positionOf = [](uint64_t i) {
        const float* p = container()[i].params.cameraLocalPosition;
        return Values(p, p + 3);
    };
    EXPECT_EQ(positionOf(0), (Values{-9, 2, 3}));
    EXPECT_EQ(positionOf(1), (Values{-19, 2, 3}));
    EXPECT_EQ(positionOf(2), (Values{7, 8, 9}));

    ASSERT_TRUE(mayastub::setAttr(mayastub::findNode("cam"), "t", Double3{5, 0, 0}));
    create(camera);
    EXPECT_EQ(positionOf(0), (Values{-5, 0, 0}));
    EXPECT_EQ(positionOf(1), (Values{-15, 0, 0}));
}

TEST_F(CreateTest, Create_PerspectiveCameraWithBothOptionsOffOnlyUpdatesOrthoFlag) {
    addProxies(1);
    const MDagPath camera = addCamera({1, 2, 3}, false);
    setOptions(0, false, false);
    auto& p = container()[0].params;
    presetCameraFields(p);
    p.cameraIsOrtho = true;
    mvk::LogCapture log(2);

    create(camera);

    EXPECT_FALSE(p.cameraIsOrtho);
    EXPECT_EQ(Values(p.cameraLocalPosition, p.cameraLocalPosition + 3), (Values{7, 8, 9}));
    EXPECT_TRUE(renderCamera.calls.empty());
    EXPECT_TRUE(extensionRecords(log).empty());
}

TEST_F(CreateTest, Create_PerspectiveCullingTakesCameraMatricesBackIntoMayaAxes) {
    addProxies(1);
    const MDagPath camera = addCamera({1, 2, 3}, false);
    setOptions(0, true, false);
    renderCamera.matrixA = matrixOf(1.0f);
    renderCamera.matrixB = matrixOf(17.0f);

    create(camera);

    EXPECT_EQ(renderCamera.calls, (std::vector<std::string>{"GetMatrixA", "GetMatrixB"}));
    EXPECT_EQ(renderCamera.matrixBArguments, (std::vector<int>{-1}));
    const auto& p = container()[0].params;
    // A with its third row negated.
    EXPECT_EQ(values16(p.cameraMatrixA),
              (Values{1, 2, 3, 4, 5, 6, 7, 8, -9, -10, -11, -12, 13, 14, 15, 16}));
    // B with its third row and column negated; where they cross the sign comes back.
    EXPECT_EQ(values16(p.cameraMatrixB),
              (Values{17, 18, -19, 20, 21, 22, -23, 24, -25, -26, 27, -28, 29, 30, -31, 32}));
    EXPECT_EQ(Values(p.cameraLocalPosition, p.cameraLocalPosition + 3), (Values{1, 2, 3}));
}

TEST_F(CreateTest, Create_MakesNamedProceduralFromRecordAndPlacesIt) {
    MObject transform = mayastub::createNode("transform", "crowd");
    ASSERT_TRUE(mayastub::setAttr(transform, "t", Double3{2, 3, 5}));
    MObject shape = mayastub::createNode("CrowdRenderProxy", "proxyShape", transform);
    entries = entriesFor({shape});
    exttest::eval(entries);
    auto& context = container()[0];
    std::memset(context.params.reserved, 0xAB, sizeof context.params.reserved);

    create(MDagPath());

    RecordingProcedural* made = procedural(0);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetName(), "|crowd|proxyShapeRedShift");
    for (int w = 0; w < 4; ++w) {
        EXPECT_EQ(made->GetTypeId(w), kCrowdType.words[w]) << w;
    }
    for (uint8_t byte : context.params.reserved) {
        EXPECT_EQ(byte, 0);
    }
    // A bare node under no camera: the worked example block of a default record at frame 1,
    // with the world matrix and its inverse written in.
    std::vector<uint8_t> expectedBlock = blocktest::workedExample();
    putFloats(expectedBlock, 29, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 3, 5, 1});
    putFloats(expectedBlock, 93, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -2, -3, -5, 1});
    EXPECT_EQ(made->blockAtCreation, expectedBlock);

    EXPECT_EQ(made->calls, (std::vector<std::string>{"PostCreateStepA", "PostCreateStepB",
                                                     "PostCreateQuery", "SetTransforms"}));
    EXPECT_EQ(receiver.attached, (std::vector<RSProcedural*>{made}));
    EXPECT_EQ(context.targetObject, &receiver);
    ASSERT_EQ(made->transformCalls.size(), 1u);
    ASSERT_EQ(made->transformCalls[0].size(), 1u);
    EXPECT_EQ(values16(made->transformCalls[0][0]),
              (Values{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 2, 3, -5, 1}));
    EXPECT_EQ(values16(context.params.proxyWorldMatrix),
              (Values{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 3, 5, 1}));
}

TEST_F(CreateTest, Create_RefusedProceduralIsReportedAndContextKeepsOnlyTheTarget) {
    MObject transform = mayastub::createNode("transform", "crowd");
    MObject shape = mayastub::createNode("CrowdRenderProxy", "proxyShape", transform);
    entries = entriesFor({shape});
    exttest::eval(entries);
    create(MDagPath());
    RSProcedural* earlier = container()[0].procedural;
    ASSERT_NE(earlier, nullptr);
    receiver.attached.clear();
    mvk::LogCapture log(2);

    RS_SetRefuseProceduralNew(true);
    create(MDagPath());
    RS_SetRefuseProceduralNew(false);

    const auto records = extensionRecords(log);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].severity, 0);
    EXPECT_EQ(records[1].text,
              "Could not create RedShift Procedural for RenderProxy |crowd|proxyShape");
    EXPECT_EQ(records[1].line, 622);
    EXPECT_EQ(records[1].function, "Create");
    EXPECT_FALSE(RS_IsLiveProcedural(earlier));
    EXPECT_EQ(container()[0].procedural, nullptr);
    EXPECT_EQ(container()[0].targetObject, &receiver);
    EXPECT_TRUE(receiver.attached.empty());

    PurgeAll();
    EXPECT_EQ(receiver.purgeCount, 1);
}

TEST_F(CreateTest, Create_ShadingEngineNamesKeepTheFirstValueOfAKey) {
    addProxies(1);
    auto& context = container()[0];
    context.params.shadingEngineNames["skinSG"] = "skinSG<1>";
    context.shadingEngines.emplace(mvk::redshiftplugin::makeShadingEngineString("skinSG"),
                                   mvk::redshiftplugin::makeShadingEngineString("skinSG<2>"));
    context.shadingEngines.emplace(mvk::redshiftplugin::makeShadingEngineString("clothSG"),
                                   mvk::redshiftplugin::makeShadingEngineString("clothSG<3>"));

    create(MDagPath());

    EXPECT_EQ(context.params.shadingEngineNames,
              (mvk::redshiftplugin::ShadingEngineNameMap{{"clothSG", "clothSG<3>"},
                                                         {"skinSG", "skinSG<1>"}}));
}

TEST_F(CreateTest, Create_SecondCallDeletesEachEarlierProceduralAndAttachesTheNewOne) {
    addProxies(2);
    create(MDagPath());
    // The heap may hand a new procedural the address of the one just deleted, so the earlier
    // ones are told apart by a mark rather than by their address.
    procedural(0)->calls.push_back("earlier");
    procedural(1)->calls.push_back("earlier");
    const uint64_t created = RS_ProceduralCreatedCount();
    const uint64_t invalidDeletes = RS_InvalidProceduralDeleteCount();

    create(MDagPath());

    EXPECT_EQ(RS_ProceduralCreatedCount(), created + 2);
    EXPECT_EQ(RS_LiveProceduralCount(), 2u);
    for (uint64_t i = 0; i < 2; ++i) {
        ASSERT_NE(procedural(i), nullptr) << i;
        EXPECT_EQ(procedural(i)->calls.front(), "PostCreateStepA") << i;
        EXPECT_EQ(procedural(i)->calls.back(), "SetTransforms") << i;
    }
    ASSERT_EQ(receiver.attached.size(), 4u);
    EXPECT_EQ(receiver.attached[2], container()[0].procedural);
    EXPECT_EQ(receiver.attached[3], container()[1].procedural);
    EXPECT_EQ(receiver.purgeCount, 0);
    EXPECT_EQ(RS_InvalidProceduralDeleteCount(), invalidDeletes);
}

TEST_F(CreateTest, Create_CountBeyondContainerVisitsOnlyExistingContexts) {
    addProxies(3);
    std::vector<ProxyNodeEntry> all = entries;
    entries.resize(2);
    exttest::eval(entries);  // the container now holds two contexts
    entries = all;

    create(MDagPath(), 3);

    EXPECT_EQ(container().count(), 2u);
    EXPECT_EQ(RS_LiveProceduralCount(), 2u);
    EXPECT_EQ(receiver.attached.size(), 2u);
}

TEST_F(CreateTest, Create_TransformStorageFailureSkipsOnlySetTransformsForThatNode) {
    addProxies(2);
    mvk::LogCapture log(2);
    const uint64_t liveBlocks = RS_LiveAllocationCount();

    RS_FailNextAllocations(1);
    create(MDagPath());
    RS_FailNextAllocations(0);

    const auto records = extensionRecords(log);
    ASSERT_EQ(records.size(), 3u);  // two without a camera, one without transform storage
    EXPECT_EQ(records[1].severity, 0);
    EXPECT_EQ(records[1].function, "Create");
    EXPECT_NE(records[1].text.find("|crowd1|proxyShape1"), std::string::npos) << records[1].text;
    ASSERT_NE(procedural(0), nullptr);
    EXPECT_EQ(procedural(0)->calls,
              (std::vector<std::string>{"PostCreateStepA", "PostCreateStepB", "PostCreateQuery"}));
    EXPECT_EQ(receiver.attached.size(), 2u);
    ASSERT_NE(procedural(1), nullptr);
    EXPECT_EQ(procedural(1)->transformCalls.size(), 1u);
    EXPECT_EQ(RS_LiveAllocationCount(), liveBlocks);
}

// A receiver whose attach fails the way a plug-in out of memory would.
class ThrowingReceiver : public RecordingReceiver {
  public:
    void AttachProcedural(RSProcedural*) override { throw std::bad_alloc(); }
};

TEST_F(CreateTest, Create_ReceiverThatThrowsLeavesProceduralForPurgeAll) {
    addProxies(2);
    ThrowingReceiver throwing;
    mvk::LogCapture log(0);

    Create(entries.data(), entries.size(), nullptr, MDagPath(), &throwing, &renderCamera);

    EXPECT_NE(container()[0].procedural, nullptr);
    EXPECT_EQ(container()[1].procedural, nullptr);  // the call stopped at the first node
    ASSERT_FALSE(extensionRecords(log).empty());
    EXPECT_EQ(extensionRecords(log).back().function, "Create");
    const uint64_t live = RS_LiveProceduralCount();
    container()[0].targetObject = &receiver;
    PurgeAll();
    EXPECT_EQ(RS_LiveProceduralCount(), live - 1);
}

TEST_F(CreateTest, PurgeAll_LeavesNoProceduralAllocationOrStringAlive) {
    const uint64_t procedurals = RS_LiveProceduralCount();
    const uint64_t blocks = RS_LiveAllocationCount();
    const uint64_t strings = mvk::getStringAllocator()->liveAllocations();
    const uint64_t defaults = mvk::getDefaultAllocator()->liveAllocations();

    addProxies(3);
    const MDagPath camera = addCamera({0, 0, 10}, false);
    for (uint64_t i = 0; i < 3; ++i) {
        setOptions(i, true, true);
        container()[i].shadingEngines.emplace(mvk::redshiftplugin::makeShadingEngineString("a"),
                                              mvk::redshiftplugin::makeShadingEngineString("a<1>"));
    }
    MObjectArray materials;
    QueryMaterials(entries.data(), entries.size(), materials);
    create(camera);
    create(camera);
    PurgeAll();

    EXPECT_EQ(RS_LiveProceduralCount(), procedurals);
    EXPECT_EQ(RS_LiveAllocationCount(), blocks);
    EXPECT_EQ(mvk::getStringAllocator()->liveAllocations(), strings);
    EXPECT_EQ(mvk::getDefaultAllocator()->liveAllocations(), defaults);
}

TEST_F(CreateTest, Create_LocalPositionIgnoresTheInverseFourthColumn) {
    addProxies(1);
    // World diag(1, 1, 1, 2): its inverse has 0.5 where the w of a projective product would
    // come from, so dividing by w would double the position.
    MMatrix offset;
    offset(3, 3) = 2.0;
    ASSERT_TRUE(mayastub::setAttr(mayastub::findNode("crowd1"), "offsetParentMatrix", offset));
    const MDagPath camera = addCamera({1, 2, 3}, false);
    setOptions(0, false, true);

    create(camera);

    const auto& p = container()[0].params;
    ASSERT_EQ(p.proxyWorldInverseMatrix[15], 0.5f);
    EXPECT_EQ(Values(p.cameraLocalPosition, p.cameraLocalPosition + 3), (Values{1, 2, 3}));
}

// A receiver that edits the scene once, after the first procedural it is given.
class EditingReceiver : public RecordingReceiver {
  public:
    explicit EditingReceiver(std::function<void()> edit) : edit_(std::move(edit)) {}
    void AttachProcedural(RSProcedural* procedural) override {
        RecordingReceiver::AttachProcedural(procedural);
        if (attached.size() == 1 && edit_) {
            edit_();
        }
    }

  private:
    std::function<void()> edit_;
};

// A render camera that edits the scene each time it is asked for its second matrix.
class EditingCamera : public RecordingCamera {
  public:
    explicit EditingCamera(std::function<void()> edit) : edit_(std::move(edit)) {}
    RSMatrix4x4 GetMatrixB(int which) override {
        const RSMatrix4x4 b = RecordingCamera::GetMatrixB(which);
        if (edit_) {
            edit_();
        }
        return b;
    }

  private:
    std::function<void()> edit_;
};

void moveCamera(double x, double y, double z) {
    ASSERT_TRUE(mayastub::setAttr(mayastub::findNode("cam"), "t", Double3{x, y, z}));
}

struct CameraChangeCase {
    const char* what;
    std::function<void()> afterFirstAttach;
    std::function<void()> onMatrixB;
    int matrixCalls;  // GetMatrixA and GetMatrixB pairs
    std::vector<bool> ortho;
    std::vector<bool> culling;
    std::vector<bool> lod;
    std::vector<Values> positions;
    size_t noCameraMessages;
};

// Three proxies at x = 10, 20, 30 with culling and level of detail on, a perspective camera at
// (1, 2, 3), and the scene changed while Create runs.
TEST_F(CreateTest, Create_CameraChangedWhileCreatingIsAskedAgainForEveryNode) {
    const std::vector<CameraChangeCase> cases = {
        {"made orthographic after the first attach",
         [] { ASSERT_TRUE(mayastub::setAttr(mayastub::findNode("camShape"), "o", true)); },
         nullptr,
         1,
         {false, true, true},
         {true, true, true},
         {true, true, true},
         {{-9, 2, 3}, {-19, 2, 3}, {-29, 2, 3}},
         0},
        {"moved after the first attach",
         [] { moveCamera(5, 0, 0); },
         nullptr,
         3,
         {false, false, false},
         {true, true, true},
         {true, true, true},
         {{-9, 2, 3}, {-15, 0, 0}, {-25, 0, 0}},
         0},
        {"deleted after the first attach",
         [] { ASSERT_TRUE(mayastub::deleteNode(mayastub::findNode("cam"))); },
         nullptr,
         1,
         {false, false, false},
         {true, false, false},
         {true, false, false},
         {{-9, 2, 3}, {7, 8, 9}, {7, 8, 9}},
         2},
        {"moved by the render camera each time it is asked",
         nullptr,
         [] {
             MPlug tx = mayastub::findPlug(mayastub::findNode("cam"), "tx");
             moveCamera(tx.asDouble() + 100, 2, 3);
         },
         3,
         {false, false, false},
         {true, true, true},
         {true, true, true},
         {{91, 2, 3}, {181, 2, 3}, {271, 2, 3}},
         0},
    };
    for (const CameraChangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        addProxies(3);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(mayastub::setAttr(mayastub::findNode("crowd" + std::to_string(i + 1)), "t",
                                          Double3{10.0 * (i + 1), 0, 0}));
            setOptions(i, true, true);
            presetCameraFields(container()[i].params);
        }
        const MDagPath camera = addCamera({1, 2, 3}, false);
        EditingReceiver editingReceiver(c.afterFirstAttach);
        EditingCamera editingCamera(c.onMatrixB);
        mvk::LogCapture log(2);

        Create(entries.data(), entries.size(), nullptr, camera, &editingReceiver, &editingCamera);

        std::vector<std::string> pairs;
        for (int k = 0; k < c.matrixCalls; ++k) {
            pairs.insert(pairs.end(), {"GetMatrixA", "GetMatrixB"});
        }
        EXPECT_EQ(editingCamera.calls, pairs);
        for (uint64_t i = 0; i < 3; ++i) {
            const auto& p = container()[i].params;
            EXPECT_EQ(p.cameraIsOrtho, c.ortho[i]) << i;
            EXPECT_EQ(p.enableFrustumCulling, c.culling[i]) << i;
            EXPECT_EQ(p.enableLOD, c.lod[i]) << i;
            EXPECT_EQ(Values(p.cameraLocalPosition, p.cameraLocalPosition + 3), c.positions[i])
                << i;
        }
        size_t noCamera = 0;
        for (const mvk::LogRecord& r : extensionRecords(log)) {
            noCamera += r.text == kNoCameraText ? 1 : 0;
        }
        EXPECT_EQ(noCamera, c.noCameraMessages);
        EXPECT_EQ(editingReceiver.attached.size(), 3u);
        PurgeAll();  // while the receiver still lives
    }
}

// The procedurals' and the receiver's calls in one list, each procedural numbered by creation.
std::vector<std::string> g_journal;
int g_proceduralsMade = 0;

class JournalProcedural : public RSProcedural {
  public:
    explicit JournalProcedural(const RSProceduralInfo& info)
        : RSProcedural(info), number(++g_proceduralsMade) {
        note("RS_Procedural_New");
    }
    ~JournalProcedural() override { note("RS_Procedural_Delete"); }
    bool PostCreateStepA() override { return note("PostCreateStepA"); }
    bool PostCreateStepB() override { return note("PostCreateStepB"); }
    bool PostCreateQuery(void* out0, void* out1, void* out2, void* out3) override {
        // Each answer is written whole, as a core would; four places of their own.
        const std::set<void*> places = {out0, out1, out2, out3};
        for (void* out : places) {
            if (out != nullptr) {
                const uint64_t answer = ~uint64_t(0);
                std::memcpy(out, &answer, sizeof answer);
            }
        }
        const bool distinct = places.size() == 4 && places.count(nullptr) == 0;
        return note(distinct ? "PostCreateQuery" : "PostCreateQuery without four places");
    }
    void SetTransforms(RSArray<RSMatrix4x4>&) override { note("SetTransforms"); }

    bool note(const std::string& call) const {
        g_journal.push_back(call + " " + std::to_string(number));
        return true;
    }

    const int number;
};

class JournalReceiver : public ProceduralReceiver {
  public:
    void OnPurge() override { g_journal.push_back("OnPurge"); }
    void AttachProcedural(RSProcedural* procedural) override {
        static_cast<const JournalProcedural*>(procedural)->note("AttachProcedural");
    }
};

std::vector<std::string> madeAndPlaced(int n) {
    std::vector<std::string> calls;
    for (const char* call : {"RS_Procedural_New", "PostCreateStepA", "PostCreateStepB",
                             "PostCreateQuery", "AttachProcedural", "SetTransforms"}) {
        calls.push_back(std::string(call) + " " + std::to_string(n));
    }
    return calls;
}

std::vector<std::string> concat(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

struct JournalCase {
    const char* what;
    int proxies;
    bool secondCreate;  // the journal then holds only the second call
    bool refuseSecond;
    std::vector<std::string> journal;
};

TEST_F(CreateTest, Create_ProceduralAndReceiverCallsInterleaveNodeByNode) {
    const std::vector<JournalCase> cases = {
        {"two nodes", 2, false, false, concat({madeAndPlaced(1), madeAndPlaced(2)})},
        {"earlier procedural deleted before the next is made", 2, true, false,
         concat({{"RS_Procedural_Delete 1"},
                 madeAndPlaced(3),
                 {"RS_Procedural_Delete 2"},
                 madeAndPlaced(4)})},
        {"earlier procedural deleted although the next is refused",
         1,
         true,
         true,
         {"RS_Procedural_Delete 1"}},
    };
    for (const JournalCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        ASSERT_TRUE(RS_RegisterProceduralType(kCrowdType, "journal", [](const RSProceduralInfo& i) {
            return static_cast<RSProcedural*>(new JournalProcedural(i));
        }));
        g_journal.clear();
        g_proceduralsMade = 0;
        addProxies(c.proxies);
        JournalReceiver journalReceiver;
        Create(entries.data(), entries.size(), nullptr, MDagPath(), &journalReceiver,
               &renderCamera);
        if (c.secondCreate) {
            g_journal.clear();
            RS_SetRefuseProceduralNew(c.refuseSecond);
            Create(entries.data(), entries.size(), nullptr, MDagPath(), &journalReceiver,
                   &renderCamera);
            RS_SetRefuseProceduralNew(false);
        }

        EXPECT_EQ(g_journal, c.journal);
        PurgeAll();  // while the receiver still lives
    }
}

}  // namespace
