// The scene queries behind the shading engine lookups.

#include <gtest/gtest.h>

#include <maya/MDagPath.h>
#include <maya/MObject.h>
#include <maya/MObjectHandle.h>
#include <mayastub/PlugBuilder.h>
#include <mayastub/Scene.h>

#include "SceneQueries.h"

#include <string>
#include <vector>

using mvk::redshiftplugin::collectConnectedNodes;
using mvk::redshiftplugin::ConnectedNodeArray;
using mvk::redshiftplugin::findInstanceShadingEngine;
using mvk::redshiftplugin::uniqueShadingEngineName;

namespace {

constexpr MFn::Type kMesh = static_cast<MFn::Type>(296);
constexpr MFn::Type kShadingEngine = static_cast<MFn::Type>(320);

class SceneQueryTest : public ::testing::Test {
  protected:
    void SetUp() override { mayastub::resetScene(); }
};

void addMessageArray(const MObject& node, const std::string& name) {
    mayastub::AttrDecl added;
    added.longName = name;
    added.type = mayastub::AttrType::kMessage;
    added.multi = true;
    ASSERT_TRUE(mayastub::addAttribute(node, added));
}

void connect(const MObject& src, const std::string& srcPlug, const MObject& dst,
             const std::string& dstPlug) {
    ASSERT_TRUE(
        mayastub::connectAttr(src, srcPlug, dst, dstPlug, mayastub::ConnectOptions{true, false}))
        << srcPlug << " -> " << dstPlug;
}

std::vector<std::string> namesOf(const ConnectedNodeArray& array) {
    std::vector<std::string> names;
    for (uint64_t i = 0; i < array.count; ++i) {
        names.push_back(mayastub::nodeName(array[i]));
    }
    return names;
}

MObject createMesh(const std::string& name) {
    MObject transform = mayastub::createNode("transform", name);
    return mayastub::createNode("mesh", name + "Shape", transform);
}

TEST_F(SceneQueryTest, Collect_NodeReachedThroughSeveralPlugsAndBothDirectionsOnce) {
    MObject node = mayastub::createNode("network", "hub");
    addMessageArray(node, "ins");
    addMessageArray(node, "outs");
    MObject engine = mayastub::createNode("shadingEngine", "skinSG");
    addMessageArray(engine, "extra");
    connect(engine, "message", node, "ins");
    connect(engine, "message", node, "ins");
    connect(node, "outs", engine, "extra");

    ConnectedNodeArray result;
    EXPECT_TRUE(collectConnectedNodes(node, kShadingEngine, result));
    EXPECT_EQ(namesOf(result), (std::vector<std::string>{"skinSG"}));
}

TEST_F(SceneQueryTest, Collect_KeepsFirstDiscoveryOrderAndSkipsOtherTypes) {
    MObject proxy = mayastub::createNode("network", "proxy");
    addMessageArray(proxy, "inputs");
    MObject meshB = createMesh("meshB");
    MObject other = mayastub::createNode("lambert", "notAMesh");
    MObject meshA = createMesh("meshA");
    connect(meshB, "message", proxy, "inputs");
    connect(other, "message", proxy, "inputs");
    connect(meshA, "message", proxy, "inputs");

    ConnectedNodeArray result;
    collectConnectedNodes(proxy, kMesh, result);
    EXPECT_EQ(namesOf(result), (std::vector<std::string>{"meshBShape", "meshAShape"}));
}

TEST_F(SceneQueryTest, Collect_NothingToFindLeavesResultAsItWas) {
    MObject lonely = mayastub::createNode("lambert", "lonely");
    MObject keep = mayastub::createNode("shadingEngine", "keepSG");
    MObject talker = mayastub::createNode("network", "talker");
    addMessageArray(talker, "inputs");
    connect(lonely, "message", talker, "inputs");

    for (const MObject& node : {lonely, talker}) {
        ConnectedNodeArray result;
        result.append(keep);
        collectConnectedNodes(node, kMesh, result);
        EXPECT_EQ(namesOf(result), (std::vector<std::string>{"keepSG"}));
    }
    ConnectedNodeArray result;
    EXPECT_FALSE(collectConnectedNodes(MObject::kNullObj, kMesh, result));
    EXPECT_EQ(result.count, 0u);
}

TEST_F(SceneQueryTest, Collect_ElementsAlreadyPresentAreNotAppendedAgain) {
    MObject node = mayastub::createNode("network", "hub");
    addMessageArray(node, "ins");
    MObject a = mayastub::createNode("shadingEngine", "aSG");
    MObject b = mayastub::createNode("shadingEngine", "bSG");
    connect(a, "message", node, "ins");
    connect(b, "message", node, "ins");

    ConnectedNodeArray result;
    result.append(b);
    collectConnectedNodes(node, kShadingEngine, result);
    EXPECT_EQ(namesOf(result), (std::vector<std::string>{"bSG", "aSG"}));
}

TEST_F(SceneQueryTest, Collect_NodeConnectedToItselfIsCollected) {
    MObject engine = mayastub::createNode("shadingEngine", "loopSG");
    addMessageArray(engine, "selfIn");
    connect(engine, "message", engine, "selfIn");
    ConnectedNodeArray result;
    collectConnectedNodes(engine, kShadingEngine, result);
    EXPECT_EQ(namesOf(result), (std::vector<std::string>{"loopSG"}));
}

TEST_F(SceneQueryTest, ConnectedNodeArray_GrowsByTwiceCapacityPlusEight) {
    MObject node = mayastub::createNode("network", "n");
    ConnectedNodeArray array;
    const std::vector<std::pair<uint64_t, uint64_t>> countToCapacity = {
        {1, 8}, {8, 8}, {9, 24}, {24, 24}, {25, 56}};
    uint64_t appended = 0;
    for (const auto& step : countToCapacity) {
        while (appended < step.first) {
            array.append(node);
            ++appended;
        }
        EXPECT_EQ(array.count, step.first);
        EXPECT_EQ(array.capacity, step.second);
    }
    EXPECT_EQ(array[24], node);
    array.release();
    EXPECT_EQ(array.count, 0u);
    EXPECT_EQ(array.storage, nullptr);
}

TEST_F(SceneQueryTest, InstanceEngine_EachInstanceHasItsOwn) {
    MObject mesh = createMesh("leg");
    MObject second = mayastub::createNode("transform", "leg1");
    ASSERT_TRUE(mayastub::addParent(mesh, second));
    MObject skin = mayastub::createNode("shadingEngine", "skinSG");
    MObject metal = mayastub::createNode("shadingEngine", "metalSG");
    connect(mesh, "instObjGroups[0]", skin, "dagSetMembers");
    connect(mesh, "instObjGroups[1]", metal, "dagSetMembers");

    const std::vector<MDagPath> paths = mayastub::dagPaths(mesh);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(findInstanceShadingEngine(paths[0]), skin);
    EXPECT_EQ(findInstanceShadingEngine(paths[1]), metal);
}

TEST_F(SceneQueryTest, InstanceEngine_FirstShadingEngineInConnectionOrderWins) {
    MObject mesh = createMesh("body");
    MObject set = mayastub::createNode("objectSet", "notAnEngine");
    MObject first = mayastub::createNode("shadingEngine", "firstSG");
    MObject second = mayastub::createNode("shadingEngine", "secondSG");
    connect(mesh, "instObjGroups[0]", set, "dagSetMembers");
    connect(mesh, "instObjGroups[0]", first, "dagSetMembers");
    connect(mesh, "instObjGroups[0]", second, "dagSetMembers");
    EXPECT_EQ(findInstanceShadingEngine(mayastub::dagPaths(mesh)[0]), first);
}

TEST_F(SceneQueryTest, InstanceEngine_NullWhenNothingShadesTheInstance) {
    MObject unshaded = createMesh("bare");
    // An engine that drives the mesh (not driven by it) does not shade it.
    MObject engine = mayastub::createNode("shadingEngine", "upstreamSG");
    addMessageArray(unshaded, "notes");
    connect(engine, "message", unshaded, "notes");
    EXPECT_TRUE(findInstanceShadingEngine(mayastub::dagPaths(unshaded)[0]).isNull());

    MObject parent = mayastub::createNode("transform", "holder");
    MObject custom = mayastub::createNode("customDagThing", "noGroups", parent);
    EXPECT_TRUE(findInstanceShadingEngine(mayastub::dagPaths(custom)[0]).isNull());
}

TEST_F(SceneQueryTest, UniqueName_IsNameThenHandleHashInAngleBrackets) {
    MObject engine = mayastub::createNode("shadingEngine", "lambert2SG");
    // The stand-in's hash codes follow the order nodes are made in a fresh scene: this one's.
    ASSERT_EQ(MObjectHandle(engine).hashCode(), 3189491506u);
    EXPECT_EQ(std::string(uniqueShadingEngineName(engine).asUTF8()), "lambert2SG<3189491506>");
    EXPECT_EQ(std::string(uniqueShadingEngineName(MObject::kNullObj).asUTF8()), "<0>");
}

}  // namespace
