// Nodes that add the same attributes share one table; a change to one node's attributes must
// never show on another.
#include "SceneFixture.h"

#include <maya/MPlug.h>

#include <cmath>
#include <string>
#include <vector>

using namespace mayastub;

namespace {

std::vector<std::string> longNames(const MObject& node) {
    std::vector<std::string> names;
    for (const AttrInfo& info : attributesOf(node))
        if (info.dynamic)
            names.push_back(info.longName);
    return names;
}

void declare(const MObject& node, double offsetDefault) {
    ASSERT_TRUE(addAttribute(node, {"cacheName", "cnm", AttrType::kString}));
    ASSERT_TRUE(addAttribute(node, {"offset", "off", AttrType::kDouble3}));
    ASSERT_TRUE(addAttribute(
        node, {"offsetX", "ofx", AttrType::kDouble, false, "off", Value(offsetDefault)}));
    ASSERT_TRUE(addAttribute(node, {"layers", "ly", AttrType::kFloat, true}));
}

TEST_F(SceneTest, AddedAttributes_AlikeNodesShareYetStayApart) {
    // Built one after the other, as a scene file builds them; c differs in a default only.
    MObject a = createNode("CrowdProxyStub", "a");
    declare(a, 1.0);
    MObject b = createNode("CrowdProxyStub", "b");
    declare(b, 1.0);
    MObject c = createNode("CrowdProxyStub", "c");
    declare(c, 2.0);
    MObject d = createNode("transform", "d");  // other built-in attributes before them
    declare(d, 1.0);
    const std::vector<std::string> declared = {"cacheName", "offset", "offsetX", "layers"};

    // Added after the others took the same table: only b gets it.
    ASSERT_TRUE(addAttribute(b, {"extra", "ext", AttrType::kInt}));
    EXPECT_EQ(longNames(a), declared);
    EXPECT_EQ(longNames(c), declared);
    std::vector<std::string> withExtra = declared;
    withExtra.push_back("extra");
    EXPECT_EQ(longNames(b), withExtra);
    EXPECT_FALSE(hasAttribute(a, "ext"));
    EXPECT_EQ(addAttribute(a, {"extra", "ext", AttrType::kString}), MS::kSuccess);
    AttrInfo info;
    ASSERT_EQ(attributeInfo(a, "ext", info), MS::kSuccess);
    EXPECT_EQ(info.type, AttrType::kString);

    // Values and defaults stay per node.
    ASSERT_TRUE(setAttr(a, "cnm", "crowdA"));
    ASSERT_TRUE(setAttr(b, "ly[2]", 0.5));
    EXPECT_EQ(getAttr(b, "cacheName").asString(), "");
    EXPECT_EQ(findPlug(a, "ly").numElements(), 0u);
    EXPECT_EQ(getAttr(a, "offset").asDouble3(), (Double3{1, 0, 0}));
    EXPECT_EQ(getAttr(c, "offset").asDouble3(), (Double3{2, 0, 0}));
    EXPECT_EQ(getAttr(d, "offset").asDouble3(), (Double3{1, 0, 0}));
    EXPECT_EQ(getAttr(d, "translate").asDouble3(), (Double3{0, 0, 0}));
    EXPECT_EQ(findPlug(b, "extra").asInt(), 0);
    EXPECT_EQ(getAttr(a, "extra").type(), AttrType::kString);

    // A deleted node's table goes with it; the others keep theirs.
    ASSERT_TRUE(deleteNode(a));
    MObject e = createNode("CrowdProxyStub", "e");
    declare(e, 1.0);
    EXPECT_EQ(longNames(e), declared);
    EXPECT_EQ(longNames(b), withExtra);
}

TEST_F(SceneTest, AddedAttributes_ANodeAddingTheFirstOnesOfAnotherSeesOnlyItsOwn) {
    MObject a = createNode("CrowdProxyStub", "a");
    ASSERT_TRUE(addAttribute(a, {"cacheName", "cnm", AttrType::kString}));
    ASSERT_TRUE(addAttribute(a, {"frame", "fra", AttrType::kFloat}));
    ASSERT_TRUE(addAttribute(a, {"layers", "ly", AttrType::kFloat, true}));
    ASSERT_TRUE(addAttribute(a, {"seed", "sd", AttrType::kInt}));

    // b adds a's first two, then asks for and adds others; a keeps its four.
    MObject b = createNode("CrowdProxyStub", "b");
    ASSERT_TRUE(addAttribute(b, {"cacheName", "cnm", AttrType::kString}));
    ASSERT_TRUE(addAttribute(b, {"frame", "fra", AttrType::kFloat}));
    EXPECT_EQ(longNames(b), (std::vector<std::string>{"cacheName", "frame"}));
    EXPECT_FALSE(hasAttribute(b, "ly"));
    EXPECT_FALSE(hasAttribute(b, "seed"));
    EXPECT_TRUE(findPlug(b, "layers").isNull());
    ASSERT_TRUE(setAttr(b, "fra", 3.0));
    EXPECT_EQ(getAttr(b, "frame").asDouble(), 3.0);
    ASSERT_TRUE(addAttribute(b, {"seed", "sd", AttrType::kString}));
    AttrInfo info;
    ASSERT_EQ(attributeInfo(b, "seed", info), MS::kSuccess);
    EXPECT_EQ(info.type, AttrType::kString);
    ASSERT_EQ(attributeInfo(a, "seed", info), MS::kSuccess);
    EXPECT_EQ(info.type, AttrType::kInt);
    EXPECT_EQ(longNames(b), (std::vector<std::string>{"cacheName", "frame", "seed"}));
    EXPECT_EQ(longNames(a), (std::vector<std::string>{"cacheName", "frame", "layers", "seed"}));

    // c stops after one and the next node goes on: c keeps its one.
    MObject c = createNode("CrowdProxyStub", "c");
    ASSERT_TRUE(addAttribute(c, {"cacheName", "cnm", AttrType::kString}));
    MObject d = createNode("CrowdProxyStub", "d");
    ASSERT_TRUE(addAttribute(d, {"cacheName", "cnm", AttrType::kString}));
    ASSERT_TRUE(addAttribute(d, {"frame", "fra", AttrType::kFloat}));
    EXPECT_EQ(longNames(c), (std::vector<std::string>{"cacheName"}));
    EXPECT_EQ(longNames(d), (std::vector<std::string>{"cacheName", "frame"}));

    // A default given, even the zero one, is another build: the multi one and the rest as well.
    MObject e = createNode("CrowdProxyStub", "e");
    ASSERT_TRUE(addAttribute(e, {"cacheName", "cnm", AttrType::kString}));
    ASSERT_TRUE(addAttribute(e, {"frame", "fra", AttrType::kFloat, false, "", Value(0.0)}));
    ASSERT_TRUE(addAttribute(e, {"layers", "ly", AttrType::kFloat, true}));
    EXPECT_EQ(longNames(e), (std::vector<std::string>{"cacheName", "frame", "layers"}));
    ASSERT_TRUE(setAttr(e, "ly[1]", 0.5));
    EXPECT_EQ(findPlug(a, "ly").numElements(), 0u);

    // Removing one of a follower's attributes leaves the followed node alone.
    MObject f = createNode("CrowdProxyStub", "f");
    ASSERT_TRUE(addAttribute(f, {"cacheName", "cnm", AttrType::kString}));
    ASSERT_TRUE(addAttribute(f, {"frame", "fra", AttrType::kFloat}));
    ASSERT_EQ(removeAttribute(f, "frame"), MS::kSuccess);
    EXPECT_EQ(longNames(f), (std::vector<std::string>{"cacheName"}));
    EXPECT_TRUE(hasAttribute(a, "frame"));
    EXPECT_TRUE(hasAttribute(d, "frame"));
}

// Defaults that compare equal yet differ in their bits (the two zeros) are two builds: a node
// following another's table must still read its own default.
TEST_F(SceneTest, AddedAttributes_ANodeFollowingAnotherKeepsTheBitsOfItsDefaults) {
    const struct {
        double first;
        double second;
    } cases[] = {{0.0, -0.0}, {-0.0, 0.0}};
    for (const auto& c : cases) {
        resetScene();
        MObject a = createNode("CrowdProxyStub", "a");
        ASSERT_TRUE(
            addAttribute(a, {"margin", "mrg", AttrType::kDouble, false, "", Value(c.first)}));
        ASSERT_TRUE(addAttribute(a, {"seed", "sd", AttrType::kInt}));
        MObject b = createNode("CrowdProxyStub", "b");
        ASSERT_TRUE(
            addAttribute(b, {"margin", "mrg", AttrType::kDouble, false, "", Value(c.second)}));
        ASSERT_TRUE(addAttribute(b, {"seed", "sd", AttrType::kInt}));
        EXPECT_EQ(std::signbit(getAttr(a, "margin").asDouble()), std::signbit(c.first));
        EXPECT_EQ(std::signbit(getAttr(b, "margin").asDouble()), std::signbit(c.second));
    }
}

}  // namespace
