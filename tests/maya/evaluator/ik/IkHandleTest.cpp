// ikHandles in a scene: the joints they drive, pole vector constraints, ikBlend, and the warning
// a handle that cannot solve gives.

#include "RigTestSupport.h"
#include "SceneFixture.h"

#include <maya/MDagPath.h>
#include <maya/MPlug.h>
#include <maya/MTime.h>

#include <string>

using namespace mayastub;
using rigtest::deg;
using rigtest::vecNear;

namespace {

rig::Vec3 worldPosition(const std::string& node) {
    MDagPath path;
    EXPECT_TRUE(findDagPath(node, path)) << node;
    const MMatrix m = path.inclusiveMatrix();
    return {m(3, 0), m(3, 1), m(3, 2)};
}

rig::Vec3 rotate(const std::string& node) {
    return plugValue(findPlug(node + ".r")).asDouble3();
}

class IkHandleScene : public SceneTest {
  protected:
    // Two bones of length 2 along x, bent a little about z; a handle at (3, 1, 0).
    void SetUp() override {
        SceneTest::SetUp();
        createNode("joint", "a");
        createNode("joint", "b", "a");
        createNode("joint", "c", "b");
        ASSERT_TRUE(setAttr("b.t", Value(Double3{2, 0, 0})));
        ASSERT_TRUE(setAttr("b.r", Value(Double3{0, 0, deg(10)})));
        ASSERT_TRUE(setAttr("c.t", Value(Double3{2, 0, 0})));
        createNode("ikEffector", "fx", "b");
        ASSERT_TRUE(connectAttr("c.t", "fx.t"));
        createNode("ikHandle", "h");
        ASSERT_TRUE(setAttr("h.t", Value(Double3{3, 1, 0})));
        ASSERT_TRUE(connectAttr("a.msg", "h.hsj"));
        ASSERT_TRUE(connectAttr("fx.hp", "h.hee"));
    }
    void solveWith(const char* solver) {
        const MObject node = createNode(solver, "solver");
        // A type the stand-in does not know has no message plug of its own.
        if (!isKnownNodeType(solver)) {
            ASSERT_TRUE(addAttribute(node, AttrDecl("message", "msg", AttrType::kMessage)));
        }
        ASSERT_TRUE(connectAttr("solver.msg", "h.hsv"));
    }
};

TEST_F(IkHandleScene, TheChainReachesTheHandleOnThePoleVectorsSide) {
    solveWith("ikRPsolver");
    for (const rig::Vec3& pole : {rig::Vec3{0, 0, 1}, rig::Vec3{0, -1, 0}}) {
        ASSERT_TRUE(setAttr("h.pv", Value(pole)));
        EXPECT_TRUE(vecNear(worldPosition("c"), {3, 1, 0}, 1e-9));
        const rig::Vec3 b = worldPosition("b");
        const rig::Vec3 axis = rig::normalized(rig::Vec3{3, 1, 0});
        const rig::Vec3 side = rig::sub(b, rig::mul(axis, rig::dot(b, axis)));
        EXPECT_GT(rig::dot(side, pole), 0.0);
    }
    EXPECT_TRUE(evaluationWarnings().empty());
}

TEST_F(IkHandleScene, APoleVectorConstraintAimsThePlaneAtItsTarget) {
    solveWith("ikRPsolver");
    createNode("transform", "pole");
    ASSERT_TRUE(setAttr("pole.t", Value(Double3{1, 0, 5})));
    createNode("poleVectorConstraint", "pvc", "h");
    ASSERT_TRUE(connectAttr("pole.t", "pvc.tg[0].tt"));
    ASSERT_TRUE(connectAttr("pole.pm", "pvc.tg[0].tpm"));
    ASSERT_TRUE(connectAttr("a.pm", "pvc.ps"));
    ASSERT_TRUE(connectAttr("a.t", "pvc.crp"));
    ASSERT_TRUE(connectAttr("pvc.ct", "h.pv"));
    EXPECT_TRUE(vecNear(plugValue(findPlug("h.pv")).asDouble3(), {1, 0, 5}, 1e-12));
    const rig::Vec3 b = worldPosition("b");
    EXPECT_GT(b[2], 1.0);  // towards the target, off the chain's old plane
    EXPECT_TRUE(vecNear(worldPosition("c"), {3, 1, 0}, 1e-9));
    // The start joint moved: the pole vector is taken from where it is.
    ASSERT_TRUE(setAttr("a.t", Value(Double3{0, 0, 1})));
    EXPECT_TRUE(vecNear(plugValue(findPlug("h.pv")).asDouble3(), {1, 0, 4}, 1e-12));
    EXPECT_TRUE(evaluationWarnings().empty());
}

TEST_F(IkHandleScene, IkBlendRunsFromTheJointsOwnRotationToTheSolution) {
    solveWith("ikSCsolver");
    const rig::Vec3 ik = rotate("b");
    EXPECT_FALSE(vecNear(ik, {0, 0, deg(10)}, 1e-3));
    ASSERT_TRUE(setAttr("h.ikb", Value(0.0)));
    EXPECT_TRUE(vecNear(rotate("b"), {0, 0, deg(10)}, 0.0));
    ASSERT_TRUE(setAttr("h.ikb", Value(0.5)));
    EXPECT_TRUE(vecNear(rotate("b"), {0, 0, (ik[2] + deg(10)) / 2}, 1e-12));
    // The ikSystem's global solve off is forward kinematics for every handle.
    ASSERT_TRUE(setAttr("h.ikb", Value(1.0)));
    const MObject system = createNode("ikSystem", "ikSystem");
    ASSERT_TRUE(addAttribute(
        system, AttrDecl("globalSolve", "gsv", AttrType::kBool, false, "", Value(true))));
    EXPECT_TRUE(vecNear(rotate("b"), ik, 0.0));
    ASSERT_TRUE(setAttr("ikSystem.gsv", Value(false)));
    EXPECT_TRUE(vecNear(rotate("b"), {0, 0, deg(10)}, 0.0));
}

TEST_F(IkHandleScene, AHandleThatCannotSolveLeavesItsJointsWithAWarning) {
    struct Case {
        const char* solver;  // null: none connected
        bool breakChain;
        const char* why;
    } cases[] = {
        {nullptr, false, ", which has no solver"},
        {"hikSolver", false, ", whose solver solver (hikSolver) is not evaluated"},
        {"ikRPsolver", true,
         ", whose chain does not lead from its start joint to its end effector"},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.solver)
            solveWith(c.solver);
        if (c.breakChain) {
            createNode("joint", "elsewhere");
            ASSERT_TRUE(setParent(findNode("fx"), findNode("elsewhere")));
        }
        EXPECT_TRUE(vecNear(rotate("a"), {0, 0, 0}, 0.0));
        const std::vector<std::string> w = evaluationWarnings();
        ASSERT_EQ(w.size(), 1u) << c.why;
        EXPECT_EQ(w[0], "a.rotate is driven by h (ikHandle)" + std::string(c.why) +
                            ": its stored value is used");
    }
}

TEST_F(IkHandleScene, AChainBrokenAfterASolveIsFoundBrokenAtTheNextFrame) {
    solveWith("ikRPsolver");
    createNode("joint", "elsewhere");
    setCurrentTime(MTime(1.0, MTime::kFilm));
    EXPECT_FALSE(vecNear(rotate("a"), {0, 0, 0}, 1e-6));
    // Only the DAG changes: who drives which joint must be found again all the same.
    ASSERT_TRUE(setParent(findNode("fx"), findNode("elsewhere")));
    setCurrentTime(MTime(2.0, MTime::kFilm));
    EXPECT_TRUE(vecNear(rotate("a"), {0, 0, 0}, 0.0));
    EXPECT_EQ(evaluationWarnings().size(), 1u);
}

}  // namespace
