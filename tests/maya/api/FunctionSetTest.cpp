// Tests of the function sets: attachment, plug lookup, obsolete forms and the node use observer.

#include "SceneFixture.h"

#include <maya/MDGContext.h>
#include <maya/MFnCamera.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MObjectHandle.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>

#include <set>
#include <string>
#include <vector>

using namespace mayastub;

// The extension reads plugs with the forms Maya marks obsolete; these tests pin those forms too.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

TEST_F(SceneTest, NullFunctionSet_FailsEveryFindPlug) {
    createNode("transform", "t1");
    MStatus st;
    MFnDependencyNode fn(MObject::kNullObj, &st);
    EXPECT_EQ(st, MS::kInvalidParameter);
    for (const char* name : {"translate", "t", "message", "frame", "instObjGroups", ""}) {
        MStatus each = MS::kSuccess;
        EXPECT_TRUE(fn.findPlug(name, &each).isNull()) << name;
        EXPECT_EQ(each, MS::kFailure) << name;
        each = MS::kSuccess;
        EXPECT_TRUE(fn.findPlug(name, true, &each).isNull()) << name;
        EXPECT_EQ(each, MS::kFailure) << name;
    }
    MPlugArray plugs;
    EXPECT_EQ(fn.getConnections(plugs), MS::kFailure);
    EXPECT_EQ(fn.name(&st), MString(""));
    EXPECT_EQ(st, MS::kFailure);
}

// A host learns which node a plug-in works on from what it asks: the observer hears of plug
// lookups through a function set and of a path's node and matrix, and of nothing once unset.
TEST_F(SceneTest, NodeUseObserver_HearsOfLookupsAndPathQueries) {
    MObject group = createNode("transform", "g");
    MObject shape = createNode("mesh", "s", group);
    MObject other = createNode("transform", "h");
    ASSERT_TRUE(addParent(shape, other));
    std::vector<std::pair<std::string, int>> heard;
    setNodeUseObserver(
        [](void* user, const MObject& node, int instance) {
            static_cast<std::vector<std::pair<std::string, int>>*>(user)->emplace_back(
                nodeName(node), instance);
        },
        &heard);
    const std::vector<MDagPath> paths = dagPaths(shape);
    ASSERT_EQ(paths.size(), 2u);
    MFnDependencyNode(shape).findPlug("visibility");
    MFnDependencyNode(other).findPlug("noSuchAttribute");
    paths[1].node();
    paths[1].inclusiveMatrix();
    paths[0].fullPathName();  // naming a path is no sign of working on it
    setNodeUseObserver(nullptr, nullptr);
    paths[0].node();
    EXPECT_EQ(heard,
              (std::vector<std::pair<std::string, int>>{{"s", -1}, {"h", -1}, {"s", 1}, {"s", 1}}));
}

TEST_F(SceneTest, FunctionSets_TakeConstAndNonConstObjects) {
    MObject cam = createNode("camera", "camShape", createNode("transform", "cam"));
    const MObject constCam = cam;
    MObject mesh = createNode("mesh", "meshShape");
    MStatus st;
    MFnDependencyNode byRef(cam, &st);
    EXPECT_TRUE(st);
    MFnDependencyNode byConstRef(constCam, &st);
    EXPECT_TRUE(st);
    EXPECT_EQ(byRef.name(), byConstRef.name());
    MFnCamera camera;
    EXPECT_EQ(camera.setObject(cam), MS::kSuccess);
    EXPECT_EQ(camera.setObject(mesh), MS::kInvalidParameter);
    EXPECT_EQ(camera.setObject(constCam), MS::kSuccess);
    MFnDagNode dag(mesh, &st);
    EXPECT_TRUE(st);
    MFnBase& base = dag;
    EXPECT_EQ(base.setObject(cam), MS::kSuccess);
    EXPECT_EQ(dag.fullPathName(), MString("|cam|camShape"));
    MPlugArray plugs(2, MPlug());
    EXPECT_EQ(plugs.clear(), MS::kSuccess);
    EXPECT_EQ(plugs.length(), 0u);
}

TEST_F(SceneTest, FindPlug_ResolvesLongAndShortNamesAndReportsMissingOnes) {
    MObject cam = createNode("camera", "camShape", createNode("transform", "cam"));
    MFnDependencyNode fn(cam);
    MStatus st;
    MPlug byShort = fn.findPlug("o", &st);
    ASSERT_TRUE(st);
    EXPECT_EQ(byShort, fn.findPlug("orthographic", &st));
    EXPECT_EQ(fn.findPlug("fl", true, &st).name(), MString("camShape.focalLength"));
    EXPECT_TRUE(fn.findPlug("Orthographic", &st).isNull());
    EXPECT_EQ(st, MS::kInvalidParameter);
    EXPECT_TRUE(fn.findPlug("frame", &st).isNull());
    EXPECT_EQ(st, MS::kInvalidParameter);
}

TEST_F(SceneTest, DeadObject_FailsAttachmentAndHashesToZero) {
    MObject node = createNode("shadingEngine", "goneSG");
    ASSERT_NE(MObjectHandle(node).hashCode(), 0u);
    ASSERT_TRUE(deleteNode(node));
    MStatus st;
    MFnDependencyNode fn(node, &st);
    EXPECT_EQ(st, MS::kInvalidParameter);
    EXPECT_EQ(MObjectHandle(node).hashCode(), 0u);
    EXPECT_FALSE(MObjectHandle(node).isAlive());
    EXPECT_FALSE(node.hasFn(MFn::kShadingEngine));
    EXPECT_EQ(MObjectHandle(MObject::kNullObj).hashCode(), 0u);
    // A reset kills every object made before it, even where a new node took its slot.
    MObject kept = createNode("transform", "kept");
    resetScene();
    createNode("transform", "kept");
    EXPECT_FALSE(MObjectHandle(kept).isAlive());
}

TEST_F(SceneTest, HashCode_SameSceneSameNumbersAndDistinctPerNode) {
    auto build = [] {
        resetScene();
        std::vector<unsigned int> codes;
        MObject root = createNode("transform", "crowd1");
        for (int i = 0; i < 50; ++i) {
            MObject n = createNode(i % 2 ? "shadingEngine" : "mesh", "n" + std::to_string(i),
                                   i % 2 ? MObject::kNullObj : root);
            codes.push_back(MObjectHandle(n).hashCode());
        }
        return codes;
    };
    std::vector<unsigned int> first = build();
    std::vector<unsigned int> second = build();
    EXPECT_EQ(first, second);
    std::set<unsigned int> distinct(first.begin(), first.end());
    EXPECT_EQ(distinct.size(), first.size());
    EXPECT_EQ(distinct.count(0u), 0u);
    MObject n3 = findNode("n3");
    EXPECT_EQ(MObjectHandle::objectHashCode(n3), first[3]);
}

TEST_F(SceneTest, HasFn_AnswersMeshShadingEngineAndOwnTypes) {
    MObject xform = createNode("transform", "x");
    MObject mesh = createNode("mesh", "m", xform);
    MObject sg = createNode("shadingEngine", "sg");
    MObject proxy = createNode("CrowdProxyStub", "p", xform);
    MObject loose = createNode("CrowdProxyStub", "q");
    EXPECT_TRUE(mesh.hasFn(static_cast<MFn::Type>(296)));
    EXPECT_TRUE(sg.hasFn(static_cast<MFn::Type>(320)));
    EXPECT_FALSE(mesh.hasFn(MFn::kShadingEngine));
    EXPECT_FALSE(sg.hasFn(MFn::kMesh));
    EXPECT_TRUE(sg.hasFn(MFn::kSet));
    EXPECT_TRUE(xform.hasFn(MFn::kTransform));
    EXPECT_TRUE(xform.hasFn(MFn::kDagNode));
    EXPECT_TRUE(mesh.hasFn(MFn::kDependencyNode));
    EXPECT_FALSE(sg.hasFn(MFn::kDagNode));
    EXPECT_TRUE(proxy.hasFn(MFn::kDagNode));
    EXPECT_FALSE(loose.hasFn(MFn::kDagNode));
    EXPECT_EQ(mesh.apiType(), MFn::kMesh);
    EXPECT_FALSE(MObject::kNullObj.hasFn(MFn::kDependencyNode));
}

TEST_F(SceneTest, PlugReads_ConvertBetweenNumericTypes) {
    MObject node = createNode("CrowdProxyStub", "p");
    ASSERT_TRUE(addAttribute(node, {"flag", "fl", AttrType::kBool, false, "", Value(true)}));
    ASSERT_TRUE(addAttribute(node, {"ratio", "ra", AttrType::kDouble}));
    ASSERT_TRUE(addAttribute(node, {"count", "co", AttrType::kInt}));
    ASSERT_TRUE(addAttribute(node, {"rule", "ru", AttrType::kShort}));
    ASSERT_TRUE(addAttribute(node, {"label", "lb", AttrType::kString}));
    ASSERT_TRUE(setAttr(node, "ratio", 0.1));
    ASSERT_TRUE(setAttr(node, "count", -7));
    ASSERT_TRUE(setAttr(node, "rule", 2.9));  // stored truncated, as the attribute holds shorts
    ASSERT_TRUE(setAttr(node, "label", "héllo"));
    MFnDependencyNode fn(node);
    const MDGContext& ctx = MDGContext::fsNormal;
    MStatus st;
    EXPECT_EQ(fn.findPlug("flag", &st).asInt(ctx, &st), 1);
    EXPECT_TRUE(st);
    EXPECT_FLOAT_EQ(fn.findPlug("ratio", &st).asFloat(ctx, &st), 0.1f);
    EXPECT_EQ(fn.findPlug("ratio", &st).asInt(ctx, &st), 0);
    EXPECT_TRUE(fn.findPlug("count", &st).asBool(ctx, &st));
    EXPECT_EQ(fn.findPlug("count", &st).asShort(ctx, &st), -7);
    EXPECT_EQ(fn.findPlug("rule", &st).asShort(ctx, &st), 2);
    EXPECT_EQ(fn.findPlug("label", &st).asString(ctx, &st), MString("héllo"));
    // A string does not read as a number, nor a number as a string.
    EXPECT_EQ(fn.findPlug("label", &st).asInt(ctx, &st), 0);
    EXPECT_EQ(st, MS::kFailure);
    EXPECT_EQ(fn.findPlug("count", &st).asString(ctx, &st), MString(""));
    EXPECT_EQ(st, MS::kFailure);
    // Unset attributes read their defaults.
    MObject cam = createNode("camera", "camShape", createNode("transform", "cam"));
    EXPECT_DOUBLE_EQ(MFnDependencyNode(cam).findPlug("fl", &st).asDouble(), 35.0);
}

TEST_F(SceneTest, PlugReads_OfArrayOrCompoundPlugFail) {
    MObject xform = createNode("transform", "x");
    MFnDependencyNode fn(xform);
    MStatus st;
    fn.findPlug("iog", &st).asInt(&st);
    EXPECT_EQ(st, MS::kFailure);
    fn.findPlug("t", &st).asDouble(&st);
    EXPECT_EQ(st, MS::kFailure);
    MPlug tx = fn.findPlug("t", &st).child(0, &st);
    ASSERT_TRUE(st);
    EXPECT_EQ(tx.name(), MString("x.translateX"));
    EXPECT_DOUBLE_EQ(tx.asDouble(&st), 0.0);
    EXPECT_TRUE(st);
}

class CameraTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        persp = createNode("transform", "persp");
        perspShape = createNode("camera", "perspShape", persp);
        top = createNode("transform", "top");
        topShape = createNode("camera", "topShape", top);
        ASSERT_TRUE(setAttr(topShape, "o", true));
    }
    MObject persp, perspShape, top, topShape;
};

TEST_F(CameraTest, AttachesToShapeOrTransformWithOneCamera) {
    MDagPath shapePath, xformPath;
    ASSERT_TRUE(findDagPath("|top|topShape", shapePath));
    ASSERT_TRUE(findDagPath("top", xformPath));
    for (const MDagPath& p : {shapePath, xformPath}) {
        MStatus st;
        MFnCamera cam(p, &st);
        ASSERT_TRUE(st) << p.fullPathName().asChar();
        EXPECT_TRUE(cam.isOrtho(&st));
        EXPECT_TRUE(st);
        MDagPath got;
        ASSERT_TRUE(cam.getPath(got));
        EXPECT_EQ(got.fullPathName(), MString("|top|topShape"));
    }
    MFnCamera perspCam(persp);
    EXPECT_FALSE(perspCam.isOrtho());
    EXPECT_DOUBLE_EQ(perspCam.horizontalFilmAperture(), 1.41732);
    EXPECT_DOUBLE_EQ(perspCam.farClippingPlane(), 10000.0);
}

TEST_F(CameraTest, RefusesAnythingElse) {
    MObject group = createNode("transform", "group");
    MObject twoCams = createNode("transform", "twoCams");
    createNode("camera", "c1", twoCams);
    createNode("camera", "c2", twoCams);
    MObject meshShape = createNode("mesh", "meshShape", group);
    MDagPath p;
    for (const char* name : {"group", "twoCams", "|group|meshShape"}) {
        ASSERT_TRUE(findDagPath(name, p)) << name;
        MStatus st;
        MFnCamera cam(p, &st);
        EXPECT_EQ(st, MS::kInvalidParameter) << name;
        cam.isOrtho(&st);
        EXPECT_EQ(st, MS::kFailure) << name;
    }
    MStatus st;
    MFnCamera invalid(MDagPath(), &st);
    EXPECT_EQ(st, MS::kInvalidParameter);
    MFnCamera byObject(meshShape, &st);
    EXPECT_EQ(st, MS::kInvalidParameter);
}

}  // namespace
