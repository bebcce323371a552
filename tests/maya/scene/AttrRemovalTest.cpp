// Tests of removing an added attribute: its values and connections go, the rest stay.

#include "SceneFixture.h"

#include <maya/MPlug.h>

#include <string>

using namespace mayastub;

namespace {

TEST_F(SceneTest, RemoveAttribute_TakesValuesAndConnectionsAndLeavesTheRestAsTheyWere) {
    const MObject source = createNode("transform", "src");
    // Two nodes with the same added attributes share one table until one of them changes.
    MObject nodes[2];
    for (MObject& node : nodes) {
        node = createNode("CrowdRenderProxy", "");
        ASSERT_TRUE(addAttribute(node, AttrDecl("gone", "g", AttrType::kDouble)));
        ASSERT_TRUE(addAttribute(node, AttrDecl("pair", "pr", AttrType::kCompound)));
        ASSERT_TRUE(addAttribute(node, AttrDecl("pairX", "prx", AttrType::kDouble, false, "pair")));
        ASSERT_TRUE(addAttribute(node, AttrDecl("kept", "k", AttrType::kDouble)));
        ASSERT_TRUE(setAttr(node, "kept", Value(7.0)));
        ASSERT_TRUE(setAttr(node, "gone", Value(3.0)));
    }
    ASSERT_TRUE(connectAttr(source, "tx", nodes[0], "gone"));
    ASSERT_TRUE(connectAttr(source, "ty", nodes[0], "pairX"));

    EXPECT_EQ(removeAttribute(nodes[0], "pairX"), MS::kInvalidParameter);  // a child
    EXPECT_EQ(removeAttribute(nodes[0], "translate"), MS::kInvalidParameter);
    EXPECT_EQ(removeAttribute(nodes[0], "missing"), MS::kInvalidParameter);
    ASSERT_TRUE(removeAttribute(nodes[0], "g"));
    ASSERT_TRUE(removeAttribute(nodes[0], "pair"));
    for (const char* name : {"gone", "g", "pair", "pairX", "prx"}) {
        EXPECT_FALSE(hasAttribute(nodes[0], name)) << name;
        EXPECT_TRUE(hasAttribute(nodes[1], name)) << name;
    }
    EXPECT_TRUE(connections().empty());
    EXPECT_DOUBLE_EQ(getAttr(nodes[0], "kept").asDouble(), 7.0);
    EXPECT_DOUBLE_EQ(getAttr(nodes[1], "gone").asDouble(), 3.0);
    ASSERT_EQ(attributesOf(nodes[0]).size() + 3, attributesOf(nodes[1]).size());
    // The name is free again, with nothing of the old attribute.
    ASSERT_TRUE(addAttribute(nodes[0], AttrDecl("gone", "g", AttrType::kDouble)));
    EXPECT_DOUBLE_EQ(getAttr(nodes[0], "gone").asDouble(), 0.0);
    EXPECT_DOUBLE_EQ(getAttr(nodes[0], "kept").asDouble(), 7.0);
}

}  // namespace
