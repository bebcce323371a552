// Tests of rigs evaluated through the graph: animated transforms, constraints and matrix nodes.

#include "RigTestSupport.h"
#include "SceneFixture.h"

#include <mayastub/ConstraintMath.h>
#include <mayastub/RigMath.h>
#include <maya/MDagPath.h>
#include <maya/MPlug.h>
#include <maya/MTime.h>

#include <string>
#include <vector>

using namespace mayastub;
using namespace mayastub::rig;
using rigtest::deg;
using rigtest::matrixNear;
using rigtest::vecNear;

namespace {

// A linear curve from (frame 1, v1) to (frame 11, v11) driving a plug.
void animate(const std::string& plug, double v1, double v11) {
    const std::string name = "curve_" + std::to_string(nodeCount());
    MObject c = createNode("animCurveTL", name);
    EXPECT_TRUE(setAttr(c, "tan", Value(int16_t(2))));
    EXPECT_TRUE(setAttr(c, "wgt", Value(false)));
    EXPECT_TRUE(setAttrElements(c, "ktv", 0, 1, {1, v1, 11, v11}));
    EXPECT_TRUE(connectAttr(name + ".o", plug));
}

void at(double frame) {
    setCurrentTime(MTime(frame, MTime::kFilm));
}

MMatrix world(const std::string& path) {
    MDagPath p;
    EXPECT_TRUE(findDagPath(path, p)) << path;
    return p.inclusiveMatrix();
}

// What a plug gives the plug it drives (an output is computed for its destinations).
Value through(const std::string& plug, AttrType type) {
    MObject probe = createNode("network", "probe");
    EXPECT_TRUE(addAttribute(probe, AttrDecl("in", "in", type)));
    EXPECT_TRUE(connectAttr(plug, "probe.in")) << plug;
    MStatus status;
    const Value v = plugValue(findPlug("probe.in"), &status);
    EXPECT_TRUE(status) << plug;
    EXPECT_TRUE(deleteNode(probe));
    return v;
}

MMatrix matrixOf(const std::string& plug) {
    return through(plug, AttrType::kMatrix).asMatrix();
}

Double3 vecOf(const std::string& plug) {
    return plugValue(findPlug(plug)).asDouble3();
}

// Connects a constraint to its constrained node and one target the way Maya's commands do.
struct Rig {
    std::string constraint;
    std::string node;
    int target = 0;

    void in(const std::string& from, const std::string& to) const {
        EXPECT_TRUE(connectAttr(from, constraint + "." + to)) << from << " -> " << to;
    }
    void out(const std::string& from, const std::string& to) const {
        EXPECT_TRUE(connectAttr(constraint + "." + from, node + "." + to)) << from << " -> " << to;
    }
    std::string tg(const char* child) const {
        return "tg[" + std::to_string(target) + "]." + child;
    }
    void targetPoint(const std::string& t) const {
        in(t + ".t", tg("tt"));
        in(t + ".rp", tg("trp"));
        in(t + ".rpt", tg("trt"));
        in(t + ".pm", tg("tpm"));
    }
    void constrainedPivot() const {
        in(node + ".pim", "cpim");
        in(node + ".rp", "crp");
        in(node + ".rpt", "crt");
    }
};

class RigEvaluationTest : public SceneTest {};

TEST_F(RigEvaluationTest, TransformOutputsFollowTheEvaluatedTransforms) {
    MObject top = createNode("transform", "top");
    ASSERT_TRUE(setAttr(top, "r", Double3{0, 0, deg(90)}));
    ASSERT_TRUE(setAttr(top, "s", Double3{2, 2, 2}));
    MObject other = createNode("transform", "other");
    ASSERT_TRUE(setAttr(other, "t", Double3{0, 0, 7}));
    MObject child = createNode("transform", "child", top);
    ASSERT_TRUE(addParent(child, other));
    animate("child.tx", 0, 10);
    animate("top.ty", 0, 20);
    at(6);
    const MMatrix local = compose({5, 0, 0}, MMatrix(), {1, 1, 1});
    const MMatrix topWorld = compose({0, 10, 0}, axisRotation(2, deg(90)), {2, 2, 2});
    const MMatrix otherWorld = translationMatrix({0, 0, 7});
    struct Case {
        const char* plug;
        MMatrix want;
    } cases[] = {
        {"child.m", local},
        {"child.xm", local},
        {"child.im", local.inverse()},
        {"child.wm[0]", local * topWorld},
        {"child.wim[0]", (local * topWorld).inverse()},
        {"child.pm[0]", topWorld},
        {"child.pim[0]", topWorld.inverse()},
        {"child.wm[1]", local * otherWorld},
        {"child.pm[1]", otherWorld},
        {"top.pm[0]", MMatrix()},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(matrixNear(matrixOf(c.plug), c.want)) << c.plug;
    createNode("holdMatrix", "hold");
    ASSERT_TRUE(connectAttr("child.wm[0]", "hold.i"));
    EXPECT_TRUE(matrixNear(matrixOf("hold.o"), local * topWorld));
    EXPECT_TRUE(matrixNear(world("|top|child"), local * topWorld));
    EXPECT_TRUE(evaluationWarnings().empty());
}

TEST_F(RigEvaluationTest, MatrixNodeChainsDriveATransform) {
    // compose -> mult (with a fixed 4x4) -> decompose -> a transform; quaternions round trip.
    createNode("composeMatrix", "cm");
    ASSERT_TRUE(setAttr("cm.it", Double3{1, 2, 3}));
    ASSERT_TRUE(setAttr("cm.ir", Double3{0, 0, deg(90)}));
    ASSERT_TRUE(setAttr("cm.is", Double3{2, 2, 2}));
    createNode("fourByFourMatrix", "ff");
    ASSERT_TRUE(setAttr("ff.i30", Value(10.0)));
    createNode("multMatrix", "mm");
    ASSERT_TRUE(connectAttr("cm.omat", "mm.i[0]"));
    ASSERT_TRUE(connectAttr("ff.o", "mm.i[1]"));
    createNode("decomposeMatrix", "dm");
    ASSERT_TRUE(connectAttr("mm.o", "dm.imat"));
    MObject out = createNode("transform", "out");
    ASSERT_TRUE(connectAttr("dm.ot", "out.t"));
    ASSERT_TRUE(connectAttr("dm.os", "out.s"));
    createNode("eulerToQuat", "eq");
    createNode("quatToEuler", "qe");
    ASSERT_TRUE(connectAttr("dm.or", "eq.irt"));
    for (const char* c : {"x", "y", "z", "w"})
        ASSERT_TRUE(connectAttr(std::string("eq.oq") + c, std::string("qe.iq") + c));
    ASSERT_TRUE(connectAttr("qe.ort", "out.r"));
    animate("cm.itx", 1, 11);
    at(1);
    EXPECT_TRUE(matrixNear(world("out"), compose({11, 2, 3}, axisRotation(2, deg(90)), {2, 2, 2})));
    at(11);
    EXPECT_TRUE(vecNear(vecOf("out.t"), {21, 2, 3}));
    EXPECT_TRUE(vecNear(vecOf("out.r"), {0, 0, deg(90)}));
    EXPECT_TRUE(evaluationWarnings().empty());
}

TEST_F(RigEvaluationTest, PickBlendAndAimMatricesEvaluate) {
    MObject a = createNode("transform", "a");
    ASSERT_TRUE(setAttr(a, "t", Double3{4, 0, 0}));
    ASSERT_TRUE(setAttr(a, "r", Double3{0, deg(90), 0}));
    createNode("pickMatrix", "pick");
    ASSERT_TRUE(connectAttr("a.wm", "pick.imat"));
    ASSERT_TRUE(setAttr("pick.rot", Value(false)));
    EXPECT_TRUE(matrixNear(matrixOf("pick.omat"), translationMatrix({4, 0, 0})));

    createNode("blendMatrix", "blend");
    ASSERT_TRUE(connectAttr("a.wm", "blend.tgt[0].tmat"));
    ASSERT_TRUE(setAttr("blend.tgt[0].wgt", Value(0.5)));
    EXPECT_TRUE(matrixNear(matrixOf("blend.omat"),
                           compose({2, 0, 0}, axisRotation(1, deg(45)), {1, 1, 1})));

    createNode("aimMatrix", "aim");
    ASSERT_TRUE(connectAttr("a.wm", "aim.pmat"));
    animate("a.tz", 0, 10);  // a moves from (4, 0, 0) to (4, 0, 10)
    at(11);
    const MMatrix aimed = matrixOf("aim.omat");
    EXPECT_TRUE(vecNear(transformVector({1, 0, 0}, aimed), normalized(Vec3{4, 0, 10})));
}

TEST_F(RigEvaluationTest, MatrixNodeOutputAddedAsTmatIsComputed) {
    // Some scenes give a matrix node its output as an added top-level attribute "tmat".
    MObject a = createNode("transform", "a");
    ASSERT_TRUE(setAttr(a, "t", Double3{4, 0, 0}));
    for (const char* type : {"inverseMatrix", "pickMatrix"}) {
        SCOPED_TRACE(type);
        MObject node = createNode(type, std::string(type) + "1");
        ASSERT_TRUE(addAttribute(node, AttrDecl("tmat", "tmat", AttrType::kMatrix)));
        ASSERT_TRUE(connectAttr("a.wm", std::string(type) + "1.imat"));
        const MMatrix expected = std::string(type) == "inverseMatrix"
                                     ? translationMatrix({-4, 0, 0})
                                     : translationMatrix({4, 0, 0});
        EXPECT_TRUE(matrixNear(matrixOf(std::string(type) + "1.tmat"), expected));
    }
}

TEST_F(RigEvaluationTest, ParentConstraintFollowsATargetUnderAnimatedParents) {
    createNode("transform", "rig");
    ASSERT_TRUE(setAttr("rig.r", Double3{deg(30), 0, deg(90)}));
    ASSERT_TRUE(setAttr("rig.s", Double3{2, 2, 2}));
    animate("rig.tx", 0, 10);
    createNode("joint", "hand", "rig");
    ASSERT_TRUE(setAttr("hand.t", Double3{1, 2, 0}));
    ASSERT_TRUE(setAttr("hand.jo", Double3{0, deg(45), 0}));
    animate("hand.rz", 0, deg(90));
    createNode("transform", "holder");
    ASSERT_TRUE(setAttr("holder.t", Double3{0, -3, 0}));
    ASSERT_TRUE(setAttr("holder.r", Double3{0, deg(-20), 0}));
    createNode("transform", "cam", "holder");
    ASSERT_TRUE(setAttr("cam.ro", Value(int16_t(kZXY))));
    createNode("parentConstraint", "cam_parentConstraint1", "|holder|cam");
    const Rig rig{"cam_parentConstraint1", "cam"};
    rig.targetPoint("hand");
    rig.in("hand.r", rig.tg("tr"));
    rig.in("hand.ro", rig.tg("tro"));
    rig.in("hand.s", rig.tg("ts"));
    rig.in("hand.jo", rig.tg("tjo"));
    rig.in("hand.ssc", rig.tg("tsc"));
    rig.in("hand.is", rig.tg("tis"));
    rig.in("cam.ro", "cro");
    rig.constrainedPivot();
    for (const char* axis : {"x", "y", "z"}) {
        rig.out(std::string("ct") + axis, std::string("t") + axis);
        rig.out(std::string("cr") + axis, std::string("r") + axis);
    }
    for (double frame : {1.0, 6.0, 11.0}) {
        at(frame);
        const MMatrix hand = world("hand");
        const MMatrix cam = world("cam");
        EXPECT_TRUE(vecNear(transformPoint({0, 0, 0}, cam), transformPoint({0, 0, 0}, hand)))
            << "frame " << frame;
        EXPECT_TRUE(matrixNear(rotationOf(cam), rotationOf(hand))) << "frame " << frame;
    }
    EXPECT_TRUE(evaluationWarnings().empty());
}

TEST_F(RigEvaluationTest, PointOrientAndScaleConstraintsWithWeightAliases) {
    createNode("transform", "a");
    ASSERT_TRUE(setAttr("a.t", Double3{0, 0, 0}));
    ASSERT_TRUE(setAttr("a.s", Double3{1, 1, 1}));
    createNode("transform", "b");
    ASSERT_TRUE(setAttr("b.t", Double3{8, 0, 0}));
    ASSERT_TRUE(setAttr("b.r", Double3{0, 0, deg(90)}));
    ASSERT_TRUE(setAttr("b.s", Double3{3, 3, 3}));
    createNode("transform", "box");
    struct Type {
        const char* type;
        const char* out;
        const char* in;
    } types[] = {{"pointConstraint", "ct", "t"},
                 {"orientConstraint", "cr", "r"},
                 {"scaleConstraint", "cs", "s"}};
    for (const Type& type : types) {
        const std::string name = std::string("box_") + type.type;
        createNode(type.type, name, "box");
        for (int i = 0; i < 2; ++i) {
            const std::string target = i == 0 ? "a" : "b";
            Rig rig{name, "box", i};
            if (std::string(type.type) == "pointConstraint") {
                rig.targetPoint(target);
            } else {
                rig.in(target + ".pm", rig.tg("tpm"));
                rig.in(target + (std::string(type.type) == "orientConstraint" ? ".r" : ".s"),
                       rig.tg(std::string(type.type) == "orientConstraint" ? "tr" : "ts"));
            }
            // The weight alias Maya adds for each target drives its target weight.
            const std::string alias = target + "W" + std::to_string(i);
            ASSERT_TRUE(
                addAttribute(findNode(name), AttrDecl(alias, "w" + std::to_string(i),
                                                      AttrType::kDouble, false, "", Value(1.0))));
            rig.in(name + "." + alias, rig.tg("tw"));
        }
        Rig rig{name, "box"};
        rig.in("box.pim", "cpim");
        rig.out(type.out, type.in);
        ASSERT_TRUE(setAttr(name + ".w1", Value(3.0)));
    }
    ASSERT_TRUE(setAttr("box_orientConstraint.int", Value(int16_t(kShortest))));
    EXPECT_TRUE(vecNear(vecOf("box.t"), {6, 0, 0}));
    EXPECT_TRUE(matrixNear(eulerMatrix(vecOf("box.r"), kXYZ), axisRotation(2, deg(67.5))));
    EXPECT_TRUE(vecNear(vecOf("box.s"), {2.5, 2.5, 2.5}));
    // All weights off and no rest position: the outputs keep what they hold.
    ASSERT_TRUE(setAttr("box_pointConstraint.w0", Value(0.0)));
    ASSERT_TRUE(setAttr("box_pointConstraint.w1", Value(0.0)));
    ASSERT_TRUE(setAttr("box_pointConstraint.ct", Double3{1, 2, 3}));
    EXPECT_TRUE(vecNear(vecOf("box.t"), {1, 2, 3}));
    // With it on, the rest translate.
    ASSERT_TRUE(setAttr("box_pointConstraint.erp", Value(true)));
    ASSERT_TRUE(setAttr("box_pointConstraint.rst", Double3{0, 5, 0}));
    EXPECT_TRUE(vecNear(vecOf("box.t"), {0, 5, 0}));
}

TEST_F(RigEvaluationTest, CameraAimedAtAnAnimatedLocatorWithAnUpObject) {
    createNode("transform", "target");
    animate("target.tx", -10, 10);
    ASSERT_TRUE(setAttr("target.tz", Value(-10.0)));
    createNode("transform", "up");
    ASSERT_TRUE(setAttr("up.t", Double3{0, 100, 0}));
    createNode("transform", "cam");
    createNode("camera", "camShape", "cam");
    createNode("aimConstraint", "cam_aimConstraint1", "cam");
    const Rig rig{"cam_aimConstraint1", "cam"};
    rig.targetPoint("target");
    rig.constrainedPivot();
    rig.in("cam.t", "ct");
    rig.in("cam.ro", "cro");
    rig.in("up.wm", "wum");
    ASSERT_TRUE(setAttr("cam_aimConstraint1.a", Double3{0, 0, -1}));
    ASSERT_TRUE(setAttr("cam_aimConstraint1.wut", Value(int16_t(1))));  // object up
    rig.out("cr", "r");
    for (double frame : {1.0, 6.0, 11.0}) {
        at(frame);
        const Vec3 target = transformPoint({0, 0, 0}, world("target"));
        const MMatrix cam = world("cam");
        EXPECT_TRUE(vecNear(transformVector({0, 0, -1}, cam), normalized(target)))
            << "frame " << frame;
        EXPECT_NEAR(transformVector({1, 0, 0}, cam)[1], 0.0, 1e-12) << "frame " << frame;
        EXPECT_GT(transformVector({0, 1, 0}, cam)[1], 0.0) << "frame " << frame;
    }
}

TEST_F(RigEvaluationTest, CameraAndAimRigTwistsAboutTheAimAndGivesTheDistance) {
    // Maya's camera-and-aim rig: a lookAt group holding the camera and its aim.
    createNode("lookAt", "camera1_group");
    ASSERT_TRUE(setAttr("camera1_group.t", Double3{0, 5, 0}));
    ASSERT_TRUE(setAttr("camera1_group.a", Double3{0, 0, -1}));
    createNode("transform", "camera1", "camera1_group");
    createNode("camera", "cameraShape1", "camera1");
    createNode("transform", "camera1_aim", "camera1_group");
    animate("camera1_aim.tz", -10, -20);
    const Rig rig{"camera1_group", "camera1"};
    rig.targetPoint("camera1_aim");
    rig.constrainedPivot();
    rig.in("camera1.t", "ct");
    rig.out("cr", "r");
    ASSERT_TRUE(connectAttr("camera1_group.db", "cameraShape1.coi"));
    at(11);
    EXPECT_TRUE(matrixNear(rotationOf(world("camera1")), MMatrix()));
    EXPECT_NEAR(plugValue(findPlug("cameraShape1.coi")).asDouble(), 20.0, 1e-12);
    // A quarter twist turns the camera about its aim vector (-z), right-handed: up (y) to +x.
    ASSERT_TRUE(setAttr("camera1_group.tws", Value(deg(90))));
    const MMatrix twisted = world("camera1");
    EXPECT_TRUE(vecNear(transformVector({0, 0, -1}, twisted), {0, 0, -1}));
    EXPECT_TRUE(vecNear(transformVector({0, 1, 0}, twisted), {1, 0, 0}));
    EXPECT_TRUE(evaluationWarnings().empty());
}

TEST_F(RigEvaluationTest, NodeConstrainedToItsOwnChildKeepsStoredValuesAndWarns) {
    createNode("transform", "box");
    ASSERT_TRUE(setAttr("box.t", Double3{1, 2, 3}));
    createNode("transform", "kid", "box");
    ASSERT_TRUE(setAttr("kid.t", Double3{10, 0, 0}));
    createNode("pointConstraint", "box_pointConstraint1", "box");
    const Rig rig{"box_pointConstraint1", "box"};
    rig.targetPoint("kid");
    rig.constrainedPivot();
    rig.out("ct", "t");
    EXPECT_TRUE(vecNear(transformPoint({0, 0, 0}, world("box")), {1, 2, 3}));
    ASSERT_FALSE(evaluationWarnings().empty());
    for (const std::string& w : evaluationWarnings())
        EXPECT_NE(w.find("through a cycle: its stored value is used"), std::string::npos) << w;
    const size_t warnings = evaluationWarnings().size();
    at(2);
    EXPECT_TRUE(vecNear(transformPoint({0, 0, 0}, world("box")), {1, 2, 3}));
    EXPECT_EQ(evaluationWarnings().size(), warnings);
}

}  // namespace
