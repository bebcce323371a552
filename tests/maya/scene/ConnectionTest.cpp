// Tests of connections as plugs report them (sources, destinations, flags) and as the store's
// calls by text give them.

#include "SceneFixture.h"

#include <maya/MFnDependencyNode.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>

#include <set>
#include <string>
#include <vector>

using namespace mayastub;

namespace {

std::vector<std::string> names(const MPlugArray& plugs) {
    std::vector<std::string> out;
    for (unsigned int i = 0; i < plugs.length(); ++i)
        out.push_back(plugs[i].name().asChar());
    return out;
}

// A mesh shape under a transform, a proxy it feeds, and a shading engine holding the shape.
class ConnectionTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        xform = createNode("transform", "body");
        shape = createNode("mesh", "bodyShape", xform);
        proxy = createNode("CrowdProxyStub", "proxy1", xform);
        sg = createNode("shadingEngine", "skinSG");
        ASSERT_TRUE(addAttribute(proxy, {"inMeshes", "inm", AttrType::kMessage, true}));
        ASSERT_TRUE(connectAttr("bodyShape.outMesh", "proxy1.inMeshes[0]"));
        ASSERT_TRUE(connectAttr("bodyShape.iog[0]", "skinSG.dsm", {true}));
        ASSERT_TRUE(connectAttr("bodyShape.msg", "skinSG.dsm", {true}));
    }
    MObject xform, shape, proxy, sg;
};

TEST_F(ConnectionTest, ConnectedTo_AsDestinationGivesTheOneSource) {
    MPlug dst = findPlug("proxy1.inm[0]");
    MPlugArray plugs;
    MStatus st;
    EXPECT_TRUE(dst.connectedTo(plugs, true, false, &st));
    EXPECT_TRUE(st);
    EXPECT_EQ(names(plugs), std::vector<std::string>{"bodyShape.outMesh"});
}

TEST_F(ConnectionTest, ConnectedTo_AsSourceGivesEveryDestinationOnly) {
    MPlug src = findPlug("bodyShape.o");
    MPlugArray plugs;
    ASSERT_TRUE(connectAttr("bodyShape.o", "skinSG.dnsm[4]"));
    EXPECT_TRUE(src.connectedTo(plugs, false, true));
    EXPECT_EQ(names(plugs),
              (std::vector<std::string>{"proxy1.inMeshes[0]", "skinSG.dnSetMembers[4]"}));
    // Asked only for its source, a pure source plug reports its connections but returns none.
    EXPECT_TRUE(src.connectedTo(plugs, true, false));
    EXPECT_EQ(plugs.length(), 0u);
}

TEST_F(ConnectionTest, ConnectedTo_NoFlagsClearsArrayButStillTellsConnected) {
    MPlugArray plugs;
    plugs.append(findPlug("skinSG.msg"));
    EXPECT_TRUE(findPlug("proxy1.inm[0]").connectedTo(plugs, false, false));
    EXPECT_EQ(plugs.length(), 0u);
    EXPECT_FALSE(findPlug("bodyShape.v").connectedTo(plugs, true, true));
}

TEST_F(ConnectionTest, ElementConnectionsAreNotTheArrayOrParentPlugs) {
    MFnDependencyNode fn(shape);
    MStatus st;
    MPlug iog = fn.findPlug("instObjGroups", true, &st);
    ASSERT_TRUE(st);
    EXPECT_TRUE(iog.isArray());
    MPlugArray plugs;
    EXPECT_FALSE(iog.connectedTo(plugs, true, true));
    MPlug element = iog.elementByLogicalIndex(0, &st);
    ASSERT_TRUE(st);
    EXPECT_TRUE(element.connectedTo(plugs, false, true, &st));
    EXPECT_EQ(names(plugs), std::vector<std::string>{"skinSG.dagSetMembers[0]"});

    // A connection on iog[0].og[1] belongs to that child element alone.
    ASSERT_TRUE(connectAttr("bodyShape.iog[0].og[1]", "skinSG.dsm", {true}));
    MPlug og1 = findPlug("bodyShape.iog[0].og[1]");
    EXPECT_TRUE(og1.connectedTo(plugs, false, true));
    EXPECT_EQ(names(plugs), std::vector<std::string>{"skinSG.dagSetMembers[2]"});
    EXPECT_TRUE(element.connectedTo(plugs, false, true));
    EXPECT_EQ(plugs.length(), 1u);
    MPlug ogArray = og1.array();
    EXPECT_FALSE(ogArray.connectedTo(plugs, true, true));
    EXPECT_EQ(og1.parent().name(), MString("bodyShape.instObjGroups[0]"));
}

TEST_F(ConnectionTest, GetConnections_ListsEachLocalPlugOnce) {
    MFnDependencyNode fn(shape);
    MPlugArray plugs;
    ASSERT_TRUE(connectAttr("bodyShape.o", "skinSG.dnsm[7]"));
    EXPECT_TRUE(fn.getConnections(plugs));
    EXPECT_EQ(names(plugs),
              (std::vector<std::string>{"bodyShape.outMesh", "bodyShape.instObjGroups[0]",
                                        "bodyShape.message"}));
    MFnDependencyNode lonely(createNode("transform", "lonely"));
    plugs.append(findPlug("bodyShape.o"));
    EXPECT_EQ(lonely.getConnections(plugs), MS::kFailure);
    EXPECT_EQ(plugs.length(), 0u);
}

TEST_F(ConnectionTest, NodeConnectedToItselfOwnsBothEnds) {
    ASSERT_TRUE(addAttribute(proxy, {"selfIn", "sfi", AttrType::kMessage}));
    ASSERT_TRUE(addAttribute(proxy, {"selfOut", "sfo", AttrType::kMessage}));
    ASSERT_TRUE(connectAttr("proxy1.sfo", "proxy1.sfi"));
    MPlugArray plugs;
    MFnDependencyNode(proxy).getConnections(plugs);
    std::set<std::string> got;
    for (const auto& n : names(plugs))
        got.insert(n);
    EXPECT_TRUE(got.count("proxy1.selfOut"));
    EXPECT_TRUE(got.count("proxy1.selfIn"));
}

TEST_F(ConnectionTest, NextAvailableUsesOnePastHighestElement) {
    MPlug got;
    ASSERT_TRUE(connectAttr(findPlug("body.v"), findPlug("skinSG.dsm"), {true}, &got));
    EXPECT_EQ(got.logicalIndex(), 2u);
    ASSERT_TRUE(connectAttr("body.v", "skinSG.dsm[10]"));
    ASSERT_TRUE(connectAttr(findPlug("body.msg"), findPlug("skinSG.dsm"), {true}, &got));
    EXPECT_EQ(got.logicalIndex(), 11u);
    // -na needs an array plug to pick an element of.
    EXPECT_EQ(connectAttr("body.msg", "skinSG.mwc", {true}), MS::kInvalidParameter);
}

TEST_F(ConnectionTest, SecondSourceRefusedUnlessForced) {
    ASSERT_FALSE(createNode("transform", "other").isNull());
    EXPECT_EQ(connectAttr("other.msg", "proxy1.inm[0]"), MS::kInvalidParameter);
    EXPECT_EQ(connectAttr("bodyShape.o", "proxy1.inm[0]"), MS::kInvalidParameter);
    EXPECT_TRUE(connectAttr("other.msg", "proxy1.inm[0]", {false, true}));
    EXPECT_EQ(findPlug("proxy1.inm[0]").source().name(), MString("other.message"));
    MPlugArray plugs;
    EXPECT_FALSE(findPlug("bodyShape.o").connectedTo(plugs, false, true));
}

TEST_F(ConnectionTest, DestinationReadsItsSource) {
    ASSERT_TRUE(addAttribute(proxy, {"frame", "frm", AttrType::kFloat}));
    ASSERT_TRUE(addAttribute(proxy, {"samples", "smp", AttrType::kInt}));
    MObject time = createNode("time", "time1");
    ASSERT_FALSE(time.isNull());
    setCurrentTime(MTime(12.0, MTime::kFilm));
    ASSERT_TRUE(connectAttr("time1.o", "proxy1.frame"));
    EXPECT_FLOAT_EQ(findPlug("proxy1.frame").asFloat(), 12.0f);
    ASSERT_TRUE(setAttr("body.tx", 7.75));
    ASSERT_TRUE(connectAttr("body.tx", "proxy1.smp"));
    EXPECT_EQ(findPlug("proxy1.samples").asInt(), 7);
    // The stored value is still there once the connection goes.
    ASSERT_TRUE(disconnectAttr("body.tx", "proxy1.smp"));
    EXPECT_EQ(findPlug("proxy1.samples").asInt(), 0);
}

TEST_F(ConnectionTest, DeletingANodeRemovesItsConnections) {
    ASSERT_TRUE(deleteNode(sg));
    MPlugArray plugs;
    EXPECT_FALSE(findPlug("bodyShape.iog[0]").connectedTo(plugs, true, true));
    EXPECT_EQ(connections().size(), 1u);
}

}  // namespace

// Plugs asked about by text, as the readers do: the same answers the plug objects give.
TEST_F(ConnectionTest, PlugsByText_ElementsSourcesAndNames) {
    EXPECT_TRUE(isArrayPlug("skinSG.dsm"));
    EXPECT_FALSE(isArrayPlug("skinSG.dsm[1]"));
    MStatus status;
    EXPECT_FALSE(isArrayPlug("skinSG.noSuchPlug", &status));
    EXPECT_FALSE(status);
    EXPECT_EQ(plugElements(sg, "dsm"), (std::vector<int32_t>{0, 1}));
    EXPECT_TRUE(plugElements(sg, "message", &status).empty());
    EXPECT_TRUE(status);
    EXPECT_EQ(plugSource(sg, "dsm[1]"), "bodyShape.message");
    EXPECT_EQ(plugSource(sg, "message"), "");
    EXPECT_EQ(plugName(shape, "iog[0]"), "bodyShape.instObjGroups[0]");
    EXPECT_EQ(plugName(shape, "iog[0]"), findPlug(shape, "iog[0]").name().asChar());
}

TEST_F(ConnectionTest, DetachPlugGivesThePeersInConnectionOrder) {
    ASSERT_TRUE(connectAttr("bodyShape.outMesh", "skinSG.dsm", {true}));
    EXPECT_EQ(detachPlug("bodyShape.outMesh", false),
              (std::vector<std::string>{"proxy1.inMeshes[0]", "skinSG.dagSetMembers[2]"}));
    MPlugArray left;
    findPlug("bodyShape.outMesh").connectedTo(left, true, true);
    EXPECT_EQ(left.length(), 0u);
    EXPECT_EQ(detachPlug("skinSG.dsm[1]", true), (std::vector<std::string>{"bodyShape.message"}));
    EXPECT_TRUE(detachPlug("skinSG.dsm[1]", true).empty());
}

TEST_F(ConnectionTest, DisconnectElementsMatchesArraysNamedWithoutIndex) {
    struct Case {
        const char* src;
        const char* dst;
        size_t removed;
    };
    // Each row starts from the fixture's connections.
    const Case cases[] = {
        {"bodyShape.msg", "skinSG.dsm", 1},      // destination array: its element counts
        {"bodyShape.iog", "skinSG.dsm", 1},      // iog alone is instance 0's
        {"bodyShape.msg", "skinSG.dsm[0]", 0},   // another element
        {"bodyShape.msg", "skinSG.dsm[1]", 1},   // the element itself
        {"bodyShape.outMesh", "skinSG.dsm", 0},  // not connected there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.src) + " -> " + c.dst);
        TearDown();
        SetUp();
        MStatus srcFound, dstFound;
        EXPECT_EQ(disconnectElements(c.src, c.dst, &srcFound, &dstFound), c.removed);
        EXPECT_TRUE(srcFound && dstFound);
        EXPECT_EQ(connections().size(), 3u - c.removed);
    }
    MStatus srcFound, dstFound;
    EXPECT_EQ(disconnectElements("bodyShape.msg", "nobody.x", &srcFound, &dstFound), 0u);
    EXPECT_TRUE(srcFound);
    EXPECT_FALSE(dstFound);
}
