// QueryMaterials: the shading engines behind the characters' shading groups, as materials and
// in each context's map.

#include "ExtensionTestSupport.h"

#include <maya/MFnDependencyNode.h>
#include <maya/MObjectArray.h>
#include <mvkCore/Character.h>
#include <mvkCore/MemoryAllocator.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>
#include "ExpectedCrowdData.h"

namespace {

using exttest::container;
using exttest::createProxy;
using exttest::entriesFor;
using exttest::extensionRecords;

const RSProceduralTypeId kCrowdType{{expected::kCrowdTypeIdWords[0], expected::kCrowdTypeIdWords[1],
                                     expected::kCrowdTypeIdWords[2],
                                     expected::kCrowdTypeIdWords[3]}};

std::vector<std::string> namesOf(const MObjectArray& materials) {
    std::vector<std::string> names;
    for (unsigned int i = 0; i < materials.length(); ++i) {
        names.push_back(MFnDependencyNode(materials[i]).name().asChar());
    }
    return names;
}

std::string uniqueName(const char* engine) {
    return std::string(engine) + "<" +
           std::to_string(MObjectHandle(mayastub::findNode(engine)).hashCode()) + ">";
}

class MaterialsTest : public exttest::ExtensionTest {
  protected:
    void SetUp() override {
        ExtensionTest::SetUp();
        mvk::clearCharacterCache();
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        folder = std::filesystem::temp_directory_path() /
                 ("extension_materials_" + std::to_string(stamp));
        std::filesystem::create_directories(folder);
        previousBaseFolder = mvk::characterBaseFolder();
        mvk::setCharacterBaseFolder(folder.u8string());
    }
    void TearDown() override {
        ExtensionTest::TearDown();
        RS_UnregisterProceduralType(kCrowdType);
        mvk::clearCharacterCache();
        mvk::setCharacterBaseFolder(previousBaseFolder);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    void writeCharacter(const std::string& file, const std::string& groupsJson) {
        std::ofstream out(folder / file, std::ios::binary);
        out << "{\"character\": \"c\", \"shadingGroups\": " << groupsJson << "}";
    }

    // A material feeding the given shading engines (created when absent).
    void addMaterial(const std::string& material, const std::vector<std::string>& engines) {
        MObject shader = mayastub::createNode("lambert", material);
        for (const std::string& engine : engines) {
            MStatus found;
            MObject sg = mayastub::findNode(engine, &found);
            if (!found) {
                sg = mayastub::createNode("shadingEngine", engine);
            }
            ASSERT_TRUE(mayastub::connectAttr(shader, "outColor", sg, "surfaceShader"));
        }
    }

    // n evaluated proxies whose records name the given characters.
    void addProxies(int n, const std::string& characterFiles,
                    const std::string& shadingNamespaces = "") {
        std::vector<MObject> shapes;
        for (int i = 1; i <= n; ++i) {
            shapes.push_back(
                createProxy("crowd" + std::to_string(i), "proxyShape" + std::to_string(i), {}));
        }
        entries = entriesFor(shapes);
        mvk::LogCapture evalMessages;  // what Eval says about these bare nodes is not tested here
        exttest::eval(entries);
        for (int i = 0; i < n; ++i) {
            container()[i].params.characterFiles = characterFiles;
            container()[i].params.shadingNamespaces = shadingNamespaces;
        }
    }

    std::map<std::string, std::string> mapOf(uint64_t i) {
        std::map<std::string, std::string> out;
        for (const auto& entry : container()[i].shadingEngines) {
            out[entry.first.c_str()] = entry.second.c_str();
        }
        return out;
    }

    void query(uint64_t count) { QueryMaterials(entries.data(), count, materials); }
    void query() { query(entries.size()); }

    std::filesystem::path folder;
    std::string previousBaseFolder;
    std::vector<ProxyNodeEntry> entries;
    MObjectArray materials;
    // Members, so they outlive the PurgeAll of TearDown that calls OnPurge on the receiver.
    RecordingReceiver receiver;
    RecordingCamera renderCamera;
};

TEST_F(MaterialsTest, QueryMaterials_NodeFeedingTwoEnginesAddsBothWithUniqueNames) {
    writeCharacter("a.json", "[\"skin\"]");
    addMaterial("skin", {"skinSG", "skinSG2"});
    addProxies(1, "a.json");
    mvk::LogCapture log(2);

    query();

    EXPECT_EQ(namesOf(materials), (std::vector<std::string>{"skinSG", "skinSG2"}));
    EXPECT_EQ(mapOf(0), (std::map<std::string, std::string>{{"skinSG", uniqueName("skinSG")},
                                                            {"skinSG2", uniqueName("skinSG2")}}));
    // The stand-in's hash codes follow the order nodes are made in a fresh scene: these ones'.
    ASSERT_EQ(MObjectHandle(mayastub::findNode("skinSG")).hashCode(), 3918239014u);
    ASSERT_EQ(MObjectHandle(mayastub::findNode("skinSG2")).hashCode(), 3571780951u);
    EXPECT_EQ(mapOf(0), (std::map<std::string, std::string>{{"skinSG", "skinSG<3918239014>"},
                                                            {"skinSG2", "skinSG2<3571780951>"}}));
    const auto records = extensionRecords(log);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].text, "Adding shading engine skinSG to available materials for Redshift.");
    EXPECT_EQ(records[1].text,
              "Adding shading engine skinSG2 to available materials for Redshift.");
    for (const mvk::LogRecord& r : records) {
        EXPECT_EQ(r.severity, 2);
        EXPECT_EQ(r.line, 471);
        EXPECT_EQ(r.function, "QueryMaterials");
        EXPECT_EQ(r.file, exttest::kLogFile);
    }
}

TEST_F(MaterialsTest, QueryMaterials_NameAlsoMatchesInChildNamespaces) {
    writeCharacter("a.json", "[\"skin\"]");
    addMaterial("skin", {"skinSG"});
    addMaterial("charA:skin", {"charA:skinSG"});
    addProxies(1, "a.json");

    query();

    EXPECT_EQ(namesOf(materials), (std::vector<std::string>{"skinSG", "charA:skinSG"}));
    EXPECT_EQ(mapOf(0),
              (std::map<std::string, std::string>{{"charA:skinSG", uniqueName("charA:skinSG")},
                                                  {"skinSG", uniqueName("skinSG")}}));
}

TEST_F(MaterialsTest, QueryMaterials_ShadingNamespaceOfAFileNarrowsItsGroups) {
    writeCharacter("a.json", "[\"skin\"]");
    addMaterial("skin", {"skinSG"});
    addMaterial("charA:skin", {"charA:skinSG"});
    addProxies(1, "a.json", "charA");

    query();

    EXPECT_EQ(namesOf(materials), (std::vector<std::string>{"charA:skinSG"}));
}

TEST_F(MaterialsTest, QueryMaterials_EngineReachedTwiceIsAppendedTwiceAndMappedOnce) {
    writeCharacter("a.json", "[\"cloth\"]");
    writeCharacter("b.json", "[\"cloth\"]");
    addMaterial("cloth", {"clothSG"});
    addProxies(1, "a.json;b.json");
    container()[0].shadingEngines.emplace(mvk::redshiftplugin::makeShadingEngineString("clothSG"),
                                          mvk::redshiftplugin::makeShadingEngineString("stale"));
    mvk::LogCapture log(2);

    query();

    EXPECT_EQ(namesOf(materials), (std::vector<std::string>{"clothSG", "clothSG"}));
    EXPECT_EQ(mapOf(0), (std::map<std::string, std::string>{{"clothSG", uniqueName("clothSG")}}));
    EXPECT_EQ(extensionRecords(log).size(), 2u);
}

TEST_F(MaterialsTest, QueryMaterials_NullCharacterOrNoGroupsOrNoMatchContributeNothing) {
    writeCharacter("empty.json", "[]");
    writeCharacter("nomatch.json", "[\"nothingCalledThis\"]");
    addMaterial("skin", {"skinSG"});
    addProxies(1, "missing.json;empty.json;nomatch.json");
    materials.append(mayastub::findNode("skin"));
    mvk::LogCapture log(2);

    query();

    EXPECT_EQ(namesOf(materials), (std::vector<std::string>{"skin"}));
    EXPECT_TRUE(mapOf(0).empty());
    EXPECT_TRUE(extensionRecords(log).empty());
}

TEST_F(MaterialsTest, QueryMaterials_NoContainerCountZeroAndCountBeyondContainer) {
    writeCharacter("a.json", "[\"skin\"]");
    addMaterial("skin", {"skinSG"});
    std::vector<MObject> shapes = {createProxy("crowd1", "proxyShape1", {})};
    entries = entriesFor(shapes);

    query();  // no container yet
    EXPECT_EQ(materials.length(), 0u);

    addProxies(2, "a.json");
    query(0);
    EXPECT_EQ(materials.length(), 0u);
    EXPECT_TRUE(mapOf(0).empty());

    query(5);  // only the two contexts there are
    EXPECT_EQ(namesOf(materials), (std::vector<std::string>{"skinSG", "skinSG"}));
    EXPECT_EQ(mapOf(1), (std::map<std::string, std::string>{{"skinSG", uniqueName("skinSG")}}));
}

TEST_F(MaterialsTest, QueryMaterials_ProgressMessageOnlyWhenLogAllowsIt) {
    writeCharacter("a.json", "[\"skin\"]");
    addMaterial("skin", {"skinSG"});
    addProxies(1, "a.json");
    mvk::LogCapture log(1);

    query();

    EXPECT_EQ(materials.length(), 1u);
    EXPECT_TRUE(extensionRecords(log).empty());
}

TEST_F(MaterialsTest, QueryMaterials_ContextsSharingCharactersParseThemOnce) {
    writeCharacter("a.json", "[\"skin\"]");
    addMaterial("skin", {"skinSG"});
    addProxies(20, "a.json");
    const uint64_t parsed = mvk::characterFileParseCount();

    query();

    EXPECT_EQ(materials.length(), 20u);
    EXPECT_LE(mvk::characterFileParseCount() - parsed, 1u);
    for (uint64_t i = 0; i < 20; ++i) {
        EXPECT_EQ(mapOf(i).size(), 1u) << i;
    }
}

TEST_F(MaterialsTest, QueryMaterials_NamesReachTheProceduralAndPurgeAllReleasesEverything) {
    RecordingProcedural::registerType(kCrowdType, "crowd");
    const uint64_t strings = mvk::getStringAllocator()->liveAllocations();
    const uint64_t blocks = RS_LiveAllocationCount();
    const uint64_t procedurals = RS_LiveProceduralCount();
    writeCharacter("a.json", "[\"skin\", \"cloth\"]");
    addMaterial("skin", {"skinSG"});
    addMaterial("cloth", {"clothSG"});
    addProxies(1, "a.json");
    query();
    Create(entries.data(), entries.size(), nullptr, MDagPath(), &receiver, &renderCamera);

    ASSERT_NE(container()[0].procedural, nullptr);
    auto* made = static_cast<RecordingProcedural*>(container()[0].procedural);
    mvk::redshiftplugin::ProxyRenderParams readBack;
    ASSERT_TRUE(mvk::redshiftplugin::deserializeProxyRenderParamsChecked(
        readBack, made->blockAtCreation.data(), made->blockAtCreation.size()));
    EXPECT_EQ(readBack.shadingEngineNames,
              (mvk::redshiftplugin::ShadingEngineNameMap{{"clothSG", uniqueName("clothSG")},
                                                         {"skinSG", uniqueName("skinSG")}}));

    PurgeAll();
    EXPECT_EQ(mvk::getStringAllocator()->liveAllocations(), strings);
    EXPECT_EQ(RS_LiveAllocationCount(), blocks);
    EXPECT_EQ(RS_LiveProceduralCount(), procedurals);
}

TEST_F(MaterialsTest, QueryMaterials_EmptyCharacterFilesStillLoadsForEveryContext) {
    addProxies(3, "");
    container()[1].params.characterFiles = " ; ";
    const uint64_t loads = mvk::characterLoadCallCount();

    query();

    EXPECT_EQ(mvk::characterLoadCallCount(), loads + 3);
    EXPECT_EQ(materials.length(), 0u);
}

// Hands every record on, and after the record numbered `after` (from 1) edits the scene once:
// what a host's log window could do while the extension works.
class SceneEditingLog : public mvk::LogCapture {
  public:
    SceneEditingLog(size_t after, std::function<void()> edit)
        : LogCapture(2), after_(after), edit_(std::move(edit)) {}
    void write(const mvk::LogRecord& record) override {
        LogCapture::write(record);
        if (records().size() == after_) {
            edit_();
        }
    }

  private:
    size_t after_;
    std::function<void()> edit_;
};

struct SceneChangeCase {
    const char* what;
    int proxies;
    const char* characterFiles;
    // Run once, right after the first message.
    std::function<void()> edit;
    // The engine named by each message, in order.
    std::vector<std::string> messaged;
    // Each context's map; in a value, #S, #C and #X stand for the handle hash codes of the
    // engines first called skinSG and clothSG, and of extraSG.
    std::vector<std::map<std::string, std::string>> maps;
    unsigned int materials;
};

// Renames the shading group entry of the cached character loaded from a.json.
void renameCachedGroup(const char* newName) {
    mvk::PODArray<mvk::MirvakCharacter*> loaded;
    mvk::loadCharacterFiles(loaded, mvk::MvkString("a.json", mvk::getDefaultAllocator()),
                            mvk::MvkString("", mvk::getDefaultAllocator()));
    ASSERT_EQ(loaded.count, 1u);
    ASSERT_NE(loaded[0], nullptr);
    loaded[0]->shadingGroups[0].name = newName;
    loaded.release();
}

TEST_F(MaterialsTest, QueryMaterials_SceneChangedByTheLogSinkIsSeenAtTheNextReach) {
    const std::vector<SceneChangeCase> cases = {
        {"engine renamed",
         2,
         "a.json",
         [] { mayastub::renameNode(mayastub::findNode("skinSG"), "dressSG"); },
         {"skinSG", "dressSG"},
         {{{"skinSG", "skinSG<#S>"}}, {{"dressSG", "dressSG<#S>"}}},
         2},
        {"engine renamed between two reaches of one context",
         1,
         "a.json;b.json",
         [] { mayastub::renameNode(mayastub::findNode("skinSG"), "dressSG"); },
         {"skinSG", "dressSG"},
         {{{"dressSG", "dressSG<#S>"}, {"skinSG", "skinSG<#S>"}}},
         2},
        {"engine deleted",
         2,
         "a.json",
         [] { mayastub::deleteNode(mayastub::findNode("skinSG")); },
         {"skinSG"},
         {{{"skinSG", "skinSG<#S>"}}, {}},
         1},
        {"shader of the group renamed",
         2,
         "a.json",
         [] { mayastub::renameNode(mayastub::findNode("skin"), "hide"); },
         {"skinSG"},
         {{{"skinSG", "skinSG<#S>"}}, {}},
         1},
        {"shader given one more engine",
         2,
         "a.json",
         [] {
             MObject extra = mayastub::createNode("shadingEngine", "extraSG");
             mayastub::connectAttr(mayastub::findNode("skin"), "outColor", extra, "surfaceShader");
         },
         {"skinSG", "skinSG", "extraSG"},
         {{{"skinSG", "skinSG<#S>"}}, {{"extraSG", "extraSG<#X>"}, {"skinSG", "skinSG<#S>"}}},
         3},
        {"character's group renamed",
         2,
         "a.json",
         [] { renameCachedGroup("cloth"); },
         {"skinSG", "clothSG"},
         {{{"skinSG", "skinSG<#S>"}}, {{"clothSG", "clothSG<#C>"}}},
         2},
    };
    for (const SceneChangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        materials.clear();
        writeCharacter("a.json", "[\"skin\"]");
        writeCharacter("b.json", "[\"skin\"]");
        addMaterial("skin", {"skinSG"});
        addMaterial("cloth", {"clothSG"});
        addProxies(c.proxies, c.characterFiles);
        const std::string skinHash =
            std::to_string(MObjectHandle(mayastub::findNode("skinSG")).hashCode());
        const std::string clothHash =
            std::to_string(MObjectHandle(mayastub::findNode("clothSG")).hashCode());
        SceneEditingLog log(1, c.edit);

        query();

        std::vector<std::string> messaged;
        for (const mvk::LogRecord& r : extensionRecords(log)) {
            messaged.push_back(r.text);
        }
        std::vector<std::string> expectedMessages;
        for (const std::string& engine : c.messaged) {
            expectedMessages.push_back("Adding shading engine " + engine +
                                       " to available materials for Redshift.");
        }
        EXPECT_EQ(messaged, expectedMessages);
        EXPECT_EQ(materials.length(), c.materials);
        MStatus found;
        const MObject extra = mayastub::findNode("extraSG", &found);
        const std::string extraHash = found ? std::to_string(MObjectHandle(extra).hashCode()) : "";
        ASSERT_EQ(c.maps.size(), static_cast<size_t>(c.proxies));
        for (size_t i = 0; i < c.maps.size(); ++i) {
            std::map<std::string, std::string> expected;
            for (const auto& [key, value] : c.maps[i]) {
                std::string text = value;
                for (const auto& [token, hash] :
                     {std::pair<std::string, std::string>{"#S", skinHash},
                      {"#C", clothHash},
                      {"#X", extraHash}}) {
                    const size_t at = text.find(token);
                    if (at != std::string::npos) {
                        text.replace(at, token.size(), hash);
                    }
                }
                expected[key] = text;
            }
            EXPECT_EQ(mapOf(i), expected) << "context " << i;
        }
    }
}

}  // namespace
