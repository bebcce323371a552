// Tests of MSelectionList: names, namespaces, paths, renames and deletions.

#include "SceneFixture.h"

#include <maya/MDagPath.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MSelectionList.h>

#include <string>
#include <vector>

using namespace mayastub;

namespace {

class SelectionTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        for (const char* name : {"skinSG", "charA:skinSG", "charA:lod0:skinSG", "charB:skinSG",
                                 "clothSG", "charA:clothSG", "skinSGx"})
            createNode("shadingEngine", name);
        MObject cube1 = createNode("transform", "pCube1");
        createNode("mesh", "pCubeShape1", cube1);
        MObject cube2 = createNode("transform", "pCube2");
        createNode("mesh", "pCubeShape2", cube2);
        createNode("transform", "pSphere1");
    }

    std::vector<std::string> select(const char* pattern, bool children, MStatus* st = nullptr) {
        MSelectionList list;
        MStatus s = list.add(pattern, children);
        if (st)
            *st = s;
        std::vector<std::string> out;
        for (unsigned int i = 0; i < list.length(); ++i) {
            MObject obj;
            EXPECT_TRUE(list.getDependNode(i, obj));
            MDagPath path;
            if (list.getDagPath(i, path))
                out.push_back(path.fullPathName().asChar());
            else
                out.push_back(MFnDependencyNode(obj).name().asChar());
        }
        return out;
    }
};

using Names = std::vector<std::string>;

TEST_F(SelectionTest, Add_MatchesNamesAndNamespaces) {
    struct Case {
        const char* pattern;
        bool children;
        Names expected;
    } cases[] = {
        {"skinSG", false, {"skinSG"}},
        {":skinSG", false, {"skinSG"}},
        {"skinSG", true, {"skinSG", "charA:skinSG", "charA:lod0:skinSG", "charB:skinSG"}},
        {"charA:skinSG", false, {"charA:skinSG"}},
        {"charA:skinSG", true, {"charA:skinSG"}},
        {"lod0:skinSG", true, {"charA:lod0:skinSG"}},
        {"lod0:skinSG", false, {}},
        {"*SG", false, {"skinSG", "clothSG"}},
        {"*:skinSG", false, {"charA:skinSG", "charB:skinSG"}},
        {"char?:*SG", false, {"charA:skinSG", "charB:skinSG", "charA:clothSG"}},
        {"skin??", false, {"skinSG"}},
        {"skinSG*", false, {"skinSG", "skinSGx"}},
        {"*",
         true,
         {"skinSG", "charA:skinSG", "charA:lod0:skinSG", "charB:skinSG", "clothSG", "charA:clothSG",
          "skinSGx", "|pCube1", "|pCube1|pCubeShape1", "|pCube2", "|pCube2|pCubeShape2",
          "|pSphere1"}},
        {"pCube*|pCubeShape*", false, {"|pCube1|pCubeShape1", "|pCube2|pCubeShape2"}},
        {"|pCube2|*", false, {"|pCube2|pCubeShape2"}},
        {"hairSG", true, {}},
        {"", true, {}},
        {"skinSG.message", false, {}},
    };
    for (const Case& c : cases) {
        MStatus st;
        EXPECT_EQ(select(c.pattern, c.children, &st), c.expected)
            << "'" << c.pattern << "' children=" << c.children;
        EXPECT_EQ(st, c.expected.empty() ? MS::kInvalidParameter : MS::kSuccess) << c.pattern;
    }
}

TEST_F(SelectionTest, Add_NoMatchLeavesEarlierItemsAlone) {
    MSelectionList list;
    ASSERT_TRUE(list.add("clothSG"));
    EXPECT_EQ(list.add("nothing*", true), MS::kInvalidParameter);
    EXPECT_EQ(list.length(), 1u);
    MObject obj;
    EXPECT_EQ(list.getDependNode(1, obj), MS::kInvalidParameter);
    EXPECT_TRUE(obj.isNull());
}

TEST_F(SelectionTest, Add_FollowsRenamesAndDeletions) {
    renameNode(findNode("clothSG"), "charC:clothSG");
    ASSERT_TRUE(deleteNode(findNode("charA:clothSG")));
    EXPECT_EQ(select("clothSG", true), Names{"charC:clothSG"});
    EXPECT_EQ(select("clothSG", false), Names{});
}

TEST_F(SelectionTest, Add_ByPathGivesOneItemPerInstance) {
    MObject shape = findNode("pCubeShape1");
    ASSERT_TRUE(addParent(shape, findNode("pCube2")));
    EXPECT_EQ(select("*|pCubeShape1", false),
              (Names{"|pCube1|pCubeShape1", "|pCube2|pCubeShape1"}));
    // By name it is one node, whose path is its first instance.
    EXPECT_EQ(select("pCubeShape1", false), Names{"|pCube1|pCubeShape1"});
}

TEST_F(SelectionTest, AddPath_MergesOnlyWhenAskedAndTakesNoComponent) {
    MDagPath path;
    ASSERT_TRUE(MDagPath::getAPathTo(findNode("pCubeShape1"), path));
    MSelectionList list;
    EXPECT_EQ(list.add(path), MS::kSuccess);
    EXPECT_EQ(list.add(path, MObject::kNullObj, false), MS::kSuccess);
    EXPECT_EQ(list.length(), 2u);
    EXPECT_EQ(list.add(path, MObject::kNullObj, true), MS::kSuccess);
    EXPECT_EQ(list.length(), 2u);
    // The stand-in has no components; a node in the component's place is refused.
    EXPECT_EQ(list.add(path, findNode("pCube1")), MS::kInvalidParameter);
    EXPECT_EQ(list.length(), 2u);
}

}  // namespace
