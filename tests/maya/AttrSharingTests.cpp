// Nodes that add the same attributes share one table; a change to one node's attributes must
// never show on another.
#include "SceneFixture.h"

#include <maya/MPlug.h>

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

}  // namespace
