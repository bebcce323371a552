// Tests of DAG paths: instancing, path names, ambiguity and instanced plugs.

#include "SceneFixture.h"

#include <maya/MDagPath.h>
#include <maya/MFnDagNode.h>
#include <maya/MPlugArray.h>

#include <string>
#include <vector>

using namespace mayastub;

namespace {

std::vector<std::string> fullPaths(const MObject& node) {
    std::vector<std::string> out;
    for (const MDagPath& p : dagPaths(node))
        out.push_back(p.fullPathName().asChar());
    return out;
}

TEST_F(SceneTest, Instancing_TwoParentsGiveInstancesZeroAndOneInParentOrder) {
    MObject leg = createNode("transform", "leg");
    MObject leg1 = createNode("transform", "leg1");
    MObject shape = createNode("mesh", "legShape", leg);
    ASSERT_TRUE(addParent(shape, leg1));
    std::vector<MDagPath> paths = dagPaths(shape);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0].fullPathName(), MString("|leg|legShape"));
    EXPECT_EQ(paths[1].fullPathName(), MString("|leg1|legShape"));
    EXPECT_EQ(paths[0].instanceNumber(), 0u);
    EXPECT_EQ(paths[1].instanceNumber(), 1u);
    EXPECT_TRUE(paths[1].isInstanced());

    MDagPath byName;
    ASSERT_TRUE(findDagPath("|leg1|legShape", byName));
    EXPECT_EQ(byName.instanceNumber(), 1u);
    ASSERT_TRUE(findDagPath("legShape", byName));
    EXPECT_EQ(byName.instanceNumber(), 0u);
}

TEST_F(SceneTest, Instancing_NestedInstancesAreNumberedDepthFirst) {
    // pCube2 sits under pCube1 and pCube4; its shape also under pCube3 (under both again).
    MObject c1 = createNode("transform", "pCube1");
    MObject c4 = createNode("transform", "pCube4");
    MObject c2 = createNode("transform", "pCube2", c1);
    MObject c3 = createNode("transform", "pCube3", c1);
    MObject s2 = createNode("mesh", "pCubeShape2", c2);
    ASSERT_TRUE(addParent(c2, c4));
    ASSERT_TRUE(addParent(s2, c3));
    ASSERT_TRUE(addParent(c3, c4));
    EXPECT_EQ(fullPaths(s2), (std::vector<std::string>{
                                 "|pCube1|pCube2|pCubeShape2", "|pCube4|pCube2|pCubeShape2",
                                 "|pCube1|pCube3|pCubeShape2", "|pCube4|pCube3|pCubeShape2"}));
    MDagPath p;
    ASSERT_TRUE(findDagPath("|pCube4|pCube3|pCubeShape2", p));
    EXPECT_EQ(p.instanceNumber(), 3u);
    ASSERT_TRUE(p.pop());
    EXPECT_EQ(p.fullPathName(), MString("|pCube4|pCube3"));
    EXPECT_EQ(p.instanceNumber(), 1u);
    ASSERT_TRUE(p.push(s2));
    EXPECT_EQ(p.instanceNumber(), 3u);
    // A short name that several DAG paths share is ambiguous, a plain one is not.
    EXPECT_EQ(findDagPath("pCube2|pCubeShape2", p), MS::kSuccess);
}

TEST_F(SceneTest, Instancing_LatticeOfInstancedGroupsIsCountedWithoutWalkingEveryPath) {
    // Each level sits under both nodes of the level above, so paths double with every level.
    MObject a = createNode("transform", "a0");
    MObject b = createNode("transform", "b0");
    std::vector<MObject> firstLevels;
    for (int k = 1; k <= 48; ++k) {
        MObject na = createNode("transform", "a" + std::to_string(k), a);
        MObject nb = createNode("transform", "b" + std::to_string(k), a);
        ASSERT_TRUE(addParent(na, b));
        ASSERT_TRUE(addParent(nb, b));
        a = na;
        b = nb;
        firstLevels.push_back(na);
    }
    EXPECT_EQ(fullPaths(firstLevels[1]),
              (std::vector<std::string>{"|a0|a1|a2", "|b0|a1|a2", "|a0|b1|a2", "|b0|b1|a2"}));
    EXPECT_EQ(MFnDagNode(firstLevels[9]).instanceCount(true), 1024u);
    // 2^48 paths: the count saturates and a cycle through the lattice is still refused.
    EXPECT_EQ(MFnDagNode(a).instanceCount(true), 0xffffffffu);
    EXPECT_FALSE(addParent(firstLevels[0], a));
    MDagPath last;
    ASSERT_TRUE(findDagPath("a48", last));
    const std::string path = last.fullPathName().asChar();
    EXPECT_EQ(path.rfind("|a0|a1|a2|", 0), 0u) << path;
    EXPECT_EQ(path.substr(path.size() - 8), "|a47|a48");
}

TEST_F(SceneTest, Instancing_PathQualifiedInstancedPlugTakesThePathsInstance) {
    MObject a = createNode("transform", "a");
    MObject b = createNode("transform", "b");
    MObject shape = createNode("mesh", "shape", a);
    ASSERT_TRUE(addParent(shape, b));
    MObject sg = createNode("shadingEngine", "redSG");
    ASSERT_TRUE(connectAttr("|b|shape.iog", "redSG.dsm", {true}));
    ASSERT_TRUE(connectAttr("|a|shape.iog.og[2]", "redSG.dsm", {true}));
    std::vector<Connection> all = connections();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].source.name(), MString("shape.instObjGroups[1]"));
    EXPECT_EQ(all[1].source.name(), MString("shape.instObjGroups[0].objectGroups[2]"));
    EXPECT_EQ(all[0].destination.name(), MString("redSG.dagSetMembers[0]"));
    (void)sg;
}

TEST_F(SceneTest, Instancing_EachInstanceHasItsOwnWorldMatrix) {
    MObject a = createNode("transform", "a");
    MObject b = createNode("transform", "b");
    ASSERT_TRUE(setAttr(a, "t", Double3{1, 2, 3}));
    ASSERT_TRUE(setAttr(b, "translate", Double3{-4, 0, 0}));
    MObject shape = createNode("mesh", "shape", a);
    ASSERT_TRUE(addParent(shape, b));
    std::vector<MDagPath> paths = dagPaths(shape);
    ASSERT_EQ(paths.size(), 2u);
    MMatrix m0 = paths[0].inclusiveMatrix();
    MMatrix m1 = paths[1].inclusiveMatrix();
    EXPECT_DOUBLE_EQ(m0[3][0], 1.0);
    EXPECT_DOUBLE_EQ(m0[3][2], 3.0);
    EXPECT_DOUBLE_EQ(m1[3][0], -4.0);
    // A shape carries no transform of its own.
    EXPECT_EQ(paths[1].exclusiveMatrix(), m1);
}

TEST_F(SceneTest, Instancing_CyclesAndRepeatedParentsAreRefused) {
    MObject a = createNode("transform", "a");
    MObject b = createNode("transform", "b", a);
    MObject c = createNode("transform", "c", b);
    EXPECT_EQ(addParent(a, c), MS::kInvalidParameter);
    EXPECT_EQ(addParent(b, a), MS::kInvalidParameter);
    EXPECT_EQ(addParent(a, a), MS::kInvalidParameter);
    MObject sg = createNode("shadingEngine", "sg");
    EXPECT_EQ(addParent(c, sg), MS::kInvalidParameter);
}

TEST_F(SceneTest, DagPath_InvalidAfterItsInstanceGoes) {
    MObject a = createNode("transform", "a");
    MObject b = createNode("transform", "b");
    MObject shape = createNode("mesh", "shape", a);
    ASSERT_TRUE(addParent(shape, b));
    MDagPath second = dagPaths(shape)[1];
    ASSERT_TRUE(second.isValid());
    ASSERT_TRUE(removeParent(shape, b));
    EXPECT_FALSE(second.isValid());
    MStatus st;
    second.inclusiveMatrix(&st);
    EXPECT_EQ(st, MS::kFailure);
    EXPECT_EQ(second.fullPathName(), MString(""));
    EXPECT_FALSE(MDagPath().isValid());
}

TEST_F(SceneTest, DeleteNode_TakesOrphanedChildrenButNotInstancedOnes) {
    MObject a = createNode("transform", "a");
    MObject b = createNode("transform", "b");
    MObject onlyA = createNode("mesh", "onlyA", a);
    MObject both = createNode("mesh", "both", a);
    ASSERT_TRUE(addParent(both, b));
    ASSERT_TRUE(deleteNode(a));
    EXPECT_FALSE(isAlive(a));
    EXPECT_FALSE(isAlive(onlyA));
    ASSERT_TRUE(isAlive(both));
    EXPECT_EQ(fullPaths(both), std::vector<std::string>{"|b|both"});
    EXPECT_EQ(nodeCount(), 2u);
}

TEST_F(SceneTest, FunctionSet_DagNodeAttachedToObjectUsesFirstPath) {
    MObject a = createNode("transform", "a");
    MObject b = createNode("transform", "b");
    MObject shape = createNode("mesh", "shape", a);
    ASSERT_TRUE(addParent(shape, b));
    MStatus st;
    MFnDagNode fn(shape, &st);
    ASSERT_TRUE(st);
    MDagPath p;
    ASSERT_TRUE(fn.getPath(p));
    EXPECT_EQ(p.fullPathName(), MString("|a|shape"));
    MFnDagNode byPath(dagPaths(shape)[1], &st);
    ASSERT_TRUE(st);
    ASSERT_TRUE(byPath.getPath(p));
    EXPECT_EQ(p.instanceNumber(), 1u);
    EXPECT_EQ(byPath.instanceCount(true), 2u);
    MFnDagNode dg(createNode("shadingEngine", "sg"), &st);
    EXPECT_EQ(st, MS::kInvalidParameter);
    EXPECT_EQ(dg.getPath(p), MS::kFailure);
}

}  // namespace
