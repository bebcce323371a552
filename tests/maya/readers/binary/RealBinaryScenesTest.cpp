// Scenes saved by Maya itself: every .mb reads with the node count Maya wrote in its trailer,
// and the .ma/.mb twins of one scene build the same scene.

#include <mayaascii/MayaAsciiReader.h>
#include <mayabinary/MayaBinaryReader.h>

#include <maya/MDagPath.h>
#include <maya/MString.h>
#include <mayastub/PlugBuilder.h>
#include <mayastub/Scene.h>
#include <mayastub/SceneDump.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

std::string dataDir() {
    return std::string(MVK_TEST_DATA_DIR) + "/binary/real";
}

// Files whose trailer counts more nodes than the file holds (its node groups counted by hand);
// the same scene saved again in one Maya session (Elf.mb, Elf_run.mb of the shared folder: 126
// nodes each, counts 248 and 376) shows the count is not the file's own.
const struct {
    const char* file;
    int64_t nodes;
} kOtherCounts[] = {
    {"BabylonJS__Maya_Samples_sourceModels_AnimationsOnly_Cube_AnimatedCubePosition.mb", 28},
};

TEST(RealBinaryScenes, EveryFileReadsWithTheNodeCountOfItsTrailer) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir())) {
        if (entry.path().extension() != ".mb")
            continue;
        ++files;
        mayastub::resetScene();
        mayastub::addDefaultNodes();
        const mayabinary::ReadResult r = mayabinary::readMayaBinaryFile(entry.path().string());
        const std::string name = entry.path().filename().string();
        ASSERT_TRUE(r.ok) << name << ": " << r.error;
        EXPECT_GT(r.objectCount, 0) << name;
        int64_t expected = r.objectCount;
        for (const auto& other : kOtherCounts)
            if (name == other.file)
                expected = other.nodes;
        EXPECT_EQ(r.nodesRead, expected) << name;
    }
    EXPECT_EQ(files, 8);
}

struct NodeDump {
    std::string type;
    std::string uuid;
    std::map<std::string, mayastub::Value> attributes;
};

struct SceneDump {
    std::vector<std::string> order;
    std::map<std::string, NodeDump> nodes;  // by name and parents
    std::vector<std::pair<std::string, std::string>> connections;
};

SceneDump dumpScene() {
    SceneDump out;
    for (const MObject& node : mayastub::allNodes()) {
        std::string key = mayastub::nodeName(node);
        for (const MObject& parent : mayastub::parentsOf(node))
            key += "|" + mayastub::nodeName(parent);
        NodeDump& n = out.nodes[key];
        out.order.push_back(key);
        n.type = mayastub::nodeType(node);
        n.uuid = mayastub::nodeUuid(node);
        for (const mayastub::StoredValue& v : mayastub::storedValues(node))
            n.attributes[v.plug] = v.value;
    }
    for (const mayastub::Connection& c : mayastub::connections())
        out.connections.emplace_back(mayastub::longPlugName(c.source),
                                     mayastub::longPlugName(c.destination));
    return out;
}

// Numbers compare by value whatever their type: for an attribute the stand-in does not know,
// a .ma file's "yes" makes a bool where the .mb file only has a double.
bool sameValue(const mayastub::Value& a, const mayastub::Value& b) {
    if (a.componentCount() != b.componentCount() ||
        (a.componentCount() == 0 && a.type() != b.type()))
        return false;
    if (a.componentCount() == 0)
        return a == b;
    for (unsigned i = 0; i < a.componentCount(); ++i) {
        const double x = a.component(i);
        const double y = b.component(i);
        if (std::fabs(x - y) > 1e-12 * std::fmax(1.0, std::fabs(x)))
            return false;
    }
    return true;
}

// Where the two files of one scene differ because Maya wrote them differently.
struct Exception {
    const char* scene;
    const char* node;
    const char* attribute;  // "uuid" for the node's UUID
    const char* reason;
};
constexpr Exception kExceptions[] = {
    {"sphere", "MayaNodeEditorSavedTabsInfo", "uuid",
     "the node editor rebuilds this node at every save, with a new UUID"},
    {"sphere", "MayaNodeEditorSavedTabsInfo", "tgi[0].vl",
     "the view rectangle: .ma files set the double2 compound, .mb files its children xl, yl"},
    {"sphere", "MayaNodeEditorSavedTabsInfo", "tgi[0].vh", "as tgi[0].vl, children xh, yh"},
    {"sphere", "MayaNodeEditorSavedTabsInfo", "tgi[0].xl", "see tgi[0].vl"},
    {"sphere", "MayaNodeEditorSavedTabsInfo", "tgi[0].yl", "see tgi[0].vl"},
    {"sphere", "MayaNodeEditorSavedTabsInfo", "tgi[0].xh", "see tgi[0].vh"},
    {"sphere", "MayaNodeEditorSavedTabsInfo", "tgi[0].yh", "see tgi[0].vh"},
};

bool excepted(const std::string& scene, const std::string& nodeKey, const std::string& attribute) {
    for (const Exception& e : kExceptions) {
        const std::string node = e.node;
        const bool nodeMatches = node[0] == '*'
                                     ? nodeKey.compare(0, node.size() - 1, node.substr(1)) == 0
                                     : nodeKey == node;
        if (scene == e.scene && nodeMatches && attribute == e.attribute)
            return true;
    }
    return false;
}

class BinaryTwins : public ::testing::TestWithParam<const char*> {};

TEST_P(BinaryTwins, AsciiAndBinaryBuildTheSameScene) {
    const std::string scene = GetParam();
    const std::string base = dataDir() + "/MayaSceneKit__" + scene;
    mayastub::resetScene();
    mayastub::addDefaultNodes();
    const mayaascii::ReadResult ascii = mayaascii::readMayaAsciiFile(base + ".ma");
    ASSERT_TRUE(ascii.ok) << ascii.error;
    const SceneDump a = dumpScene();
    mayastub::resetScene();
    mayastub::addDefaultNodes();
    const mayabinary::ReadResult binary = mayabinary::readMayaBinaryFile(base + ".mb");
    ASSERT_TRUE(binary.ok) << binary.error;
    EXPECT_TRUE(binary.warnings.empty()) << binary.warnings.front().text;
    const SceneDump b = dumpScene();

    EXPECT_EQ(a.order, b.order);
    EXPECT_EQ(a.connections, b.connections);
    size_t values = 0;
    for (const auto& [key, na] : a.nodes) {
        auto it = b.nodes.find(key);
        ASSERT_NE(it, b.nodes.end()) << key;
        const NodeDump& nb = it->second;
        EXPECT_EQ(na.type, nb.type) << key;
        if (!excepted(scene, key, "uuid")) {
            EXPECT_EQ(na.uuid, nb.uuid) << key;
        }
        for (const auto& [plug, value] : na.attributes) {
            if (excepted(scene, key, plug))
                continue;
            auto v = nb.attributes.find(plug);
            ASSERT_NE(v, nb.attributes.end()) << key << "." << plug << " only in the .ma";
            EXPECT_TRUE(sameValue(value, v->second)) << key << "." << plug;
            ++values;
        }
        for (const auto& entry : nb.attributes) {
            if (!excepted(scene, key, entry.first)) {
                EXPECT_TRUE(na.attributes.count(entry.first))
                    << key << "." << entry.first << " only in the .mb";
            }
        }
    }
    EXPECT_GT(values, 40u);
}

INSTANTIATE_TEST_SUITE_P(MayaSceneKit, BinaryTwins, ::testing::Values("sphere", "skin"));

}  // namespace
