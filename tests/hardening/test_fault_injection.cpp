// Whole translations (Eval, QueryMaterials, Create, PurgeAll) while the platform fails on
// purpose: the renderer core refusing procedurals or storage, character files that cannot be
// read, a camera or proxy node deleted under the extension's feet, proxies without attributes.
// Each case ends in the documented messages and results, and after PurgeAll nothing is alive:
// no procedural, no RSAlloc block, no string, no Maya value object beyond what the test holds.

#include "ExtensionTestSupport.h"

#include "ProxyRenderParams.h"

#include <maya/MObjectArray.h>
#include <mvkCore/Character.h>
#include <mvkCore/MemoryAllocator.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "ExpectedCrowdData.h"

namespace {

namespace fs = std::filesystem;
using exttest::container;
using exttest::createProxy;
using exttest::entriesFor;
using exttest::extensionRecords;
using mvk::redshiftplugin::ProxyRenderParams;

const RSProceduralTypeId kCrowdType{{expected::kCrowdTypeIdWords[0], expected::kCrowdTypeIdWords[1],
                                     expected::kCrowdTypeIdWords[2],
                                     expected::kCrowdTypeIdWords[3]}};
const char* const kNoCamera = expected::kNoCameraText;
const char* const kNotFound = " node attribute not found: ";

// What the real procedural does with its block: read it with the length-checked reader.
class CheckingProcedural : public RecordingProcedural {
  public:
    explicit CheckingProcedural(const RSProceduralInfo& info)
        : RecordingProcedural(info), name(info.name ? info.name : "") {
        blockValid = mvk::redshiftplugin::deserializeProxyRenderParamsChecked(record, info.block,
                                                                              info.blockSize);
    }
    std::string name;
    bool blockValid = false;
    ProxyRenderParams record;
};

// The attributes Eval reads when a proxy node has none: the not-found messages in order.
const auto& kLookedUp = expected::kLookedUpAttributes;

class FaultInjection : public exttest::ExtensionTest {
  protected:
    void SetUp() override {
        ExtensionTest::SetUp();
        RS_RegisterProceduralType(kCrowdType, "crowd", [](const RSProceduralInfo& info) {
            return static_cast<RSProcedural*>(new CheckingProcedural(info));
        });
        mvk::clearCharacterCache();
        folder = fs::temp_directory_path() /
                 ("hardening_" +
                  std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(folder);
        previousBaseFolder = mvk::characterBaseFolder();
        mvk::setCharacterBaseFolder(folder.u8string());

        invalidFrees = RS_InvalidFreeCount();
        invalidDeletes = RS_InvalidProceduralDeleteCount();
        defaultStrings = mvk::getDefaultAllocator()->liveAllocations();
        for (int kind = 0; kind < kMayaKinds; ++kind) {
            mayaObjects[kind] = mayastub::liveCount(static_cast<mayastub::Counted>(kind));
        }
    }

    void TearDown() override {
        RS_SetRefuseProceduralNew(false);
        RS_FailNextAllocations(0);
        PurgeAll();
        entries.clear();
        materials.clear();
        expectNothingAlive();
        RS_UnregisterProceduralType(kCrowdType);
        ExtensionTest::TearDown();
        mvk::setCharacterBaseFolder(previousBaseFolder);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // After PurgeAll: the stand-ins' counters back where the test started.
    void expectNothingAlive() {
        EXPECT_EQ(RS_LiveProceduralCount(), 0u);
        EXPECT_EQ(RS_LiveAllocationCount(), 0u);
        EXPECT_EQ(RS_InvalidFreeCount(), invalidFrees);
        EXPECT_EQ(RS_InvalidProceduralDeleteCount(), invalidDeletes);
        EXPECT_EQ(mvk::getStringAllocator()->liveAllocations(), 0u);
        // Characters are cached until the cache is cleared; then their strings go too.
        mvk::clearCharacterCache();
        EXPECT_EQ(mvk::getDefaultAllocator()->liveAllocations(), defaultStrings);
        for (int kind = 0; kind < kMayaKinds; ++kind) {
            EXPECT_EQ(mayastub::liveCount(static_cast<mayastub::Counted>(kind)), mayaObjects[kind])
                << "Maya value objects of kind " << kind;
        }
    }

    void writeFile(const std::string& name, const std::string& contents) {
        std::ofstream out(folder / name, std::ios::binary);
        out << contents;
    }

    // A shader feeding a shading engine, as a character's shading group names it.
    void addMaterial(const std::string& shader, const std::string& engine) {
        MObject s = mayastub::createNode("lambert", shader);
        MObject e = mayastub::createNode("shadingEngine", engine);
        ASSERT_TRUE(mayastub::connectAttr(s, "oc", e, "ss"));
    }

    // n proxies |crowd<i>|proxy<i> with every attribute, culling and level of detail on.
    void addProxies(int n, const std::string& characterFiles = "") {
        std::vector<exttest::Attr> attrs = exttest::fullProxyAttributes();
        for (exttest::Attr& a : attrs) {
            if (std::string(a.name) == "characterFiles") {
                a.value = characterFiles;
            } else if (std::string(a.name) == "shadingNamespaces") {
                a.value = "";
            }
        }
        std::vector<MObject> shapes;
        for (int i = 1; i <= n; ++i) {
            shapes.push_back(
                createProxy("crowd" + std::to_string(i), "proxy" + std::to_string(i), attrs));
        }
        entries = entriesFor(shapes);
    }

    MDagPath addCamera() {
        MObject transform = mayastub::createNode("transform", "cam");
        EXPECT_TRUE(mayastub::setAttr(transform, "t", mayastub::Double3{0, 0, 50}));
        mayastub::createNode("camera", "camShape", transform);
        MDagPath path;
        EXPECT_TRUE(mayastub::findDagPath("|cam|camShape", path));
        return path;
    }

    void translate(const MDagPath& camera) {
        exttest::eval(entries);
        materials.clear();
        QueryMaterials(entries.data(), entries.size(), materials);
        Create(entries.data(), entries.size(), nullptr, camera, &receiver, &renderCamera);
    }

    CheckingProcedural* procedural(uint64_t i) {
        return dynamic_cast<CheckingProcedural*>(container()[i].procedural);
    }

    // Messages of the extension with the given text, or only its start.
    static size_t countText(const std::vector<mvk::LogRecord>& records, const std::string& text,
                            bool prefix = false) {
        size_t n = 0;
        for (const mvk::LogRecord& r : records) {
            n += prefix ? r.text.rfind(text, 0) == 0 : r.text == text;
        }
        return n;
    }

    static constexpr int kMayaKinds = 7;
    std::vector<ProxyNodeEntry> entries;
    MObjectArray materials;
    RecordingReceiver receiver;
    RecordingCamera renderCamera;
    fs::path folder;
    std::string previousBaseFolder;
    uint64_t invalidFrees = 0;
    uint64_t invalidDeletes = 0;
    uint64_t defaultStrings = 0;
    int64_t mayaObjects[kMayaKinds] = {};
};

TEST_F(FaultInjection, ProceduralNewRefusingEveryNode_EachIsReportedAndPurgeAllStillPurges) {
    addProxies(3);
    const MDagPath camera = addCamera();
    translate(camera);
    ASSERT_EQ(RS_LiveProceduralCount(), 3u);
    mvk::LogCapture log(2);

    RS_SetRefuseProceduralNew(true);
    translate(camera);
    translate(camera);

    const auto records = extensionRecords(log);
    for (int i = 1; i <= 3; ++i) {
        const std::string text = "Could not create RedShift Procedural for RenderProxy |crowd" +
                                 std::to_string(i) + "|proxy" + std::to_string(i);
        EXPECT_EQ(countText(records, text), 2u) << text;
    }
    for (const mvk::LogRecord& r : records) {
        if (r.text.rfind("Could not create", 0) == 0) {
            EXPECT_EQ(r.severity, 0);
            EXPECT_EQ(r.line, 622);
            EXPECT_EQ(r.function, "Create");
        }
    }
    // The first translation's procedurals were deleted before each refused creation.
    EXPECT_EQ(RS_LiveProceduralCount(), 0u);
    for (uint64_t i = 0; i < 3; ++i) {
        EXPECT_EQ(container()[i].procedural, nullptr);
        EXPECT_EQ(container()[i].targetObject, &receiver);
    }
    EXPECT_EQ(receiver.attached.size(), 3u) << "only the first translation attached any";

    PurgeAll();
    EXPECT_EQ(receiver.purgeCount, 3);

    // Once the core accepts procedurals again, the next translation makes them all.
    RS_SetRefuseProceduralNew(false);
    translate(camera);
    EXPECT_EQ(RS_LiveProceduralCount(), 3u);
    for (uint64_t i = 0; i < 3; ++i) {
        ASSERT_NE(procedural(i), nullptr);
        EXPECT_TRUE(procedural(i)->blockValid);
    }
}

TEST_F(FaultInjection, RSAllocFailingForAWholeTranslation_ProceduralsGoWithoutTransform) {
    addProxies(3);
    const MDagPath camera = addCamera();
    mvk::LogCapture log(2);

    RS_FailNextAllocations(1000000);
    translate(camera);
    translate(camera);
    RS_FailNextAllocations(0);

    const auto records = extensionRecords(log);
    for (int i = 1; i <= 3; ++i) {
        const std::string text =
            "Could not allocate the transform for RedShift Procedural of RenderProxy |crowd" +
            std::to_string(i) + "|proxy" + std::to_string(i) +
            ", the procedural is left without a transform";
        EXPECT_EQ(countText(records, text), 2u) << text;
    }
    EXPECT_EQ(RS_LiveAllocationCount(), 0u);
    for (uint64_t i = 0; i < 3; ++i) {
        ASSERT_NE(procedural(i), nullptr);
        EXPECT_TRUE(procedural(i)->blockValid);
        EXPECT_TRUE(procedural(i)->transformCalls.empty());
        EXPECT_EQ(
            procedural(i)->calls,
            (std::vector<std::string>{"PostCreateStepA", "PostCreateStepB", "PostCreateQuery"}));
    }

    // Storage is back: every procedural gets its transform, and the arrays are returned.
    translate(camera);
    for (uint64_t i = 0; i < 3; ++i) {
        ASSERT_NE(procedural(i), nullptr);
        EXPECT_EQ(procedural(i)->transformCalls.size(), 1u);
    }
    EXPECT_EQ(RS_LiveAllocationCount(), 0u);
}

TEST_F(FaultInjection, UnreadableAndMalformedCharacterFiles_OnlyReadableOnesGiveMaterials) {
    writeFile("good.json", R"({"character": "soldier", "shadingGroups": ["skin"]})");
    writeFile("truncated.json", R"({"character": "soldier", "shadingGroups": ["sk)");
    writeFile("binary.json", std::string("\x00\xff\xfe{\x01", 5));
    fs::create_directories(folder / "folder.json");
    addMaterial("skin", "skinSG");

    std::vector<exttest::Attr> attrs = exttest::fullProxyAttributes();
    const char* const lists[] = {"missing.json;good.json", "truncated.json", "binary.json",
                                 "folder.json ; good.json"};
    std::vector<MObject> shapes;
    int i = 0;
    for (const char* list : lists) {
        ++i;
        for (exttest::Attr& a : attrs) {
            if (std::string(a.name) == "characterFiles") {
                a.value = list;
            } else if (std::string(a.name) == "shadingNamespaces") {
                a.value = "";
            }
        }
        shapes.push_back(
            createProxy("crowd" + std::to_string(i), "proxy" + std::to_string(i), attrs));
    }
    entries = entriesFor(shapes);
    mvk::LogCapture log(2);

    translate(addCamera());

    // One message from the crowd core for each file that could not be read, naming it.
    for (const char* bad : {"missing.json", "truncated.json", "binary.json", "folder.json"}) {
        size_t named = 0;
        for (const mvk::LogRecord& r : log.records()) {
            named += r.module != 1 && r.text.find(bad) != std::string::npos;
        }
        EXPECT_EQ(named, 1u) << bad;
    }
    ASSERT_EQ(materials.length(), 2u) << "skinSG through the two proxies that name good.json";
    const std::string skin =
        "skinSG<" + std::to_string(MObjectHandle(mayastub::findNode("skinSG")).hashCode()) + ">";
    const mvk::redshiftplugin::ShadingEngineNameMap withSkin = {{"skinSG", skin}};
    const mvk::redshiftplugin::ShadingEngineNameMap none;
    const mvk::redshiftplugin::ShadingEngineNameMap expected[] = {withSkin, none, none, withSkin};
    for (uint64_t k = 0; k < 4; ++k) {
        ASSERT_NE(procedural(k), nullptr) << k;
        EXPECT_TRUE(procedural(k)->blockValid);
        EXPECT_EQ(procedural(k)->record.shadingEngineNames, expected[k]) << k;
    }
}

TEST_F(FaultInjection, CameraPathThatStopsBeingValid_EveryNodeLosesCullingAndLevelOfDetail) {
    addProxies(3);
    const MDagPath camera = addCamera();
    translate(camera);
    for (uint64_t i = 0; i < 3; ++i) {
        ASSERT_NE(procedural(i), nullptr);
        EXPECT_TRUE(procedural(i)->record.enableFrustumCulling);
    }
    const size_t cameraCalls = renderCamera.calls.size();
    mvk::LogCapture log(2);

    // The camera goes between two translations; the plug-in still hands over its old path.
    ASSERT_TRUE(mayastub::deleteNode(mayastub::findNode("cam")));
    ASSERT_FALSE(camera.isValid());
    translate(camera);

    EXPECT_EQ(countText(extensionRecords(log), kNoCamera), 3u);
    EXPECT_EQ(renderCamera.calls.size(), cameraCalls) << "no camera matrix was asked for";
    for (uint64_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(container()[i].params.enableFrustumCulling);
        EXPECT_FALSE(container()[i].params.enableLOD);
        ASSERT_NE(procedural(i), nullptr);
        EXPECT_TRUE(procedural(i)->blockValid);
        EXPECT_FALSE(procedural(i)->record.enableFrustumCulling);
        EXPECT_FALSE(procedural(i)->record.enableLOD);
    }
}

TEST_F(FaultInjection, ProxyNodeDeletedBeforeEval_IsReportedLikeANodeWithoutAttributes) {
    addProxies(3);
    const MDagPath camera = addCamera();
    ASSERT_TRUE(mayastub::deleteNode(mayastub::findNode("|crowd2|proxy2")));
    mvk::LogCapture log(2);

    translate(camera);

    // The dead path has no name left: each lookup is reported with an empty path.
    const auto records = extensionRecords(log);
    size_t i = 0;
    for (const mvk::LogRecord& r : records) {
        if (r.text.rfind("RenderProxy ", 0) != 0) {
            continue;
        }
        ASSERT_LT(i, std::size(kLookedUp));
        EXPECT_EQ(r.text, std::string("RenderProxy ") + kNotFound + kLookedUp[i]);
        EXPECT_EQ(r.severity, 1);
        ++i;
    }
    EXPECT_EQ(i, std::size(kLookedUp));
    ASSERT_NE(procedural(0), nullptr);
    ASSERT_NE(procedural(2), nullptr);
    EXPECT_EQ(procedural(0)->name, "|crowd1|proxy1RedShift");
    EXPECT_EQ(procedural(2)->name, "|crowd3|proxy3RedShift");
    EXPECT_TRUE(procedural(0)->record.enableFrustumCulling);
    ASSERT_NE(procedural(1), nullptr);
    EXPECT_EQ(procedural(1)->name, "RedShift");
    for (uint64_t k = 0; k < 3; ++k) {
        EXPECT_TRUE(procedural(k)->blockValid) << k;
    }
}

TEST_F(FaultInjection, ProxyNodeDeletedBetweenEvalAndCreate_OtherNodesTranslateUnchanged) {
    addProxies(3);
    const MDagPath camera = addCamera();
    exttest::eval(entries);
    QueryMaterials(entries.data(), entries.size(), materials);
    ASSERT_TRUE(mayastub::deleteNode(mayastub::findNode("crowd2")));
    mvk::LogCapture log(2);

    Create(entries.data(), entries.size(), nullptr, camera, &receiver, &renderCamera);

    for (uint64_t k : {0u, 2u}) {
        ASSERT_NE(procedural(k), nullptr) << k;
        EXPECT_TRUE(procedural(k)->blockValid);
        EXPECT_TRUE(procedural(k)->record.enableLOD);
        ASSERT_EQ(procedural(k)->transformCalls.size(), 1u);
    }
    // What the dead node still had from Eval travels on; its placement is the identity.
    ASSERT_NE(procedural(1), nullptr);
    EXPECT_TRUE(procedural(1)->blockValid);
    EXPECT_EQ(procedural(1)->record.cacheName, "crowdCache");
    EXPECT_EQ(procedural(1)->name, "RedShift");
    // Its entry may come again (the plug-in's list is stale): the next translation copes too.
    translate(camera);
    EXPECT_NE(procedural(0), nullptr);
    EXPECT_NE(procedural(2), nullptr);
}

TEST_F(FaultInjection, ProxiesLackingEveryAttribute_GetPresetsAndAllMessagesAndValidBlocks) {
    std::vector<MObject> shapes;
    for (int i = 1; i <= 4; ++i) {
        shapes.push_back(
            createProxy("bare" + std::to_string(i), "bareShape" + std::to_string(i), {}));
    }
    entries = entriesFor(shapes);
    mvk::LogCapture log(2);

    translate(addCamera());

    const auto records = extensionRecords(log);
    for (int i = 1; i <= 4; ++i) {
        const std::string prefix =
            "RenderProxy |bare" + std::to_string(i) + "|bareShape" + std::to_string(i) + kNotFound;
        size_t k = 0;
        for (const mvk::LogRecord& r : records) {
            if (r.text.rfind(prefix, 0) == 0) {
                ASSERT_LT(k, std::size(kLookedUp));
                EXPECT_EQ(r.text, prefix + kLookedUp[k]);
                ++k;
            }
        }
        EXPECT_EQ(k, std::size(kLookedUp)) << prefix;
    }
    EXPECT_EQ(materials.length(), 0u);

    // The frame is the current time; motion blur, culling and level of detail are off, so
    // their items are not in the block and read back as a fresh record holds them.
    ProxyRenderParams presets;
    presets.frame = 1.0f;
    for (uint64_t k = 0; k < 4; ++k) {
        ASSERT_NE(procedural(k), nullptr);
        ASSERT_TRUE(procedural(k)->blockValid);
        ProxyRenderParams got = procedural(k)->record;
        std::copy(std::begin(got.proxyWorldMatrix), std::end(got.proxyWorldMatrix),
                  presets.proxyWorldMatrix);
        std::copy(std::begin(got.proxyWorldInverseMatrix), std::end(got.proxyWorldInverseMatrix),
                  presets.proxyWorldInverseMatrix);
        EXPECT_EQ(got, presets) << k;
    }
}

}  // namespace
