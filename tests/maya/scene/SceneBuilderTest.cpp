// Tests of the scene builder: creating, naming, finding and renaming nodes, setting values.

#include "SceneFixture.h"

#include <maya/MFnDependencyNode.h>
#include <maya/MObjectArray.h>
#include <maya/MPlug.h>
#include <maya/MString.h>

#include <string>
#include <thread>
#include <vector>

using namespace mayastub;

namespace {

std::vector<std::string> nameList(const std::vector<MObject>& nodes) {
    std::vector<std::string> out;
    for (const MObject& n : nodes)
        out.push_back(nodeName(n));
    return out;
}

TEST_F(SceneTest, CreateNode_TakenNamesGetTheNextNumber) {
    MObject a = createNode("transform", "pCube1");
    MObject b = createNode("transform", "pCube1");
    MObject c = createNode("shadingEngine", "pCube1");
    EXPECT_EQ(nodeName(b), "pCube2");
    EXPECT_EQ(nodeName(c), "pCube3");
    EXPECT_EQ(nodeName(createNode("transform", "")), "transform1");
    EXPECT_EQ(nodeName(createNode("lambert", "ns:mat")), "ns:mat");
    EXPECT_EQ(nodeName(createNode("lambert", ":ns:mat")), "ns:mat1");
    // DAG nodes may share a name under different parents.
    MObject s1 = createNode("mesh", "shape", a);
    MObject s2 = createNode("mesh", "shape", b);
    EXPECT_EQ(nodeName(s2), "shape");
    EXPECT_EQ(nodeName(createNode("mesh", "shape", a)), "shape1");
    MStatus st;
    EXPECT_TRUE(findNode("shape", &st).isNull());
    EXPECT_EQ(st, MS::kInvalidParameter);
    EXPECT_EQ(findNode("|pCube2|shape", &st), s2);
    EXPECT_EQ(findNode("pCube1|shape", &st), s1);
}

TEST_F(SceneTest, CreateNode_RefusesBadNamesAndParents) {
    MObject sg = createNode("shadingEngine", "sg");
    MStatus st;
    for (const char* bad : {"a|b", "a.b", "a b", "ns::x", "ns:", "x[0]"}) {
        EXPECT_TRUE(createNode("transform", bad, MObject::kNullObj, &st).isNull()) << bad;
        EXPECT_EQ(st, MS::kInvalidParameter) << bad;
    }
    EXPECT_TRUE(createNode("transform", "child", sg, &st).isNull());
    EXPECT_TRUE(createNode("shadingEngine", "x", createNode("transform", "t"), &st).isNull());
    EXPECT_TRUE(createNode("transform", "c", "noSuchParent", &st).isNull());
    EXPECT_EQ(st, MS::kNotFound);
    EXPECT_EQ(nodeCount(), 2u);
}

TEST_F(SceneTest, FindAndRename_HandleNamespacesAndRootColon) {
    MObject sg = createNode("shadingEngine", "charA:skinSG");
    EXPECT_EQ(findNode(":charA:skinSG"), sg);
    EXPECT_EQ(findNode("charA:skinSG"), sg);
    MStatus st;
    EXPECT_TRUE(findNode("skinSG", &st).isNull());
    EXPECT_EQ(st, MS::kNotFound);
    createNode("shadingEngine", "charB:skinSG");
    EXPECT_EQ(renameNode(sg, "charB:skinSG"), "charB:skinSG1");
    EXPECT_TRUE(findNode("charA:skinSG").isNull());
    EXPECT_EQ(findNode("charB:skinSG1"), sg);
    EXPECT_EQ(MFnDependencyNode(sg).name(), MString("charB:skinSG1"));
}

TEST_F(SceneTest, NodeLists_FollowCreationAndKnownTypesHaveMayaAttributes) {
    MObject g = createNode("transform", "g");
    createNode("mesh", "m1", g);
    createNode("shadingEngine", "sg");
    createNode("mesh", "m2", g);
    EXPECT_EQ(nameList(nodesOfType("mesh")), (std::vector<std::string>{"m1", "m2"}));
    EXPECT_EQ(nameList(allNodes()), (std::vector<std::string>{"g", "m1", "sg", "m2"}));
    struct Case {
        const char* type;
        const char* longName;
        const char* shortName;
    } cases[] = {
        {"transform", "translate", "t"},     {"transform", "rotateOrder", "ro"},
        {"transform", "rotatePivot", "rp"},  {"transform", "scalePivotTranslate", "spt"},
        {"transform", "shear", "sh"},        {"transform", "visibility", "v"},
        {"transform", "rotateAxis", "ra"},   {"mesh", "instObjGroups", "iog"},
        {"mesh", "objectGroups", "og"},      {"shadingEngine", "dagSetMembers", "dsm"},
        {"camera", "orthographic", "o"},     {"camera", "focalLength", "fl"},
        {"camera", "cameraAperture", "cap"}, {"camera", "nearClipPlane", "ncp"},
        {"camera", "farClipPlane", "fcp"},   {"time", "outTime", "o"},
    };
    for (const Case& c : cases) {
        bool found = false;
        for (const AttrInfo& a : typeAttributes(c.type))
            if (a.longName == c.longName) {
                found = true;
                EXPECT_EQ(a.shortName, c.shortName) << c.type << "." << c.longName;
            }
        EXPECT_TRUE(found) << c.type << "." << c.longName;
    }
    EXPECT_TRUE(typeAttributes("CrowdProxyStub").empty());
    MObject proxy = createNode("CrowdProxyStub", "p", g);
    EXPECT_FALSE(hasAttribute(proxy, "instObjGroups"));
    EXPECT_FALSE(hasAttribute(proxy, "message"));
}

TEST_F(SceneTest, AddAttribute_MultiCompoundChildrenAndDefaults) {
    MObject node = createNode("CrowdProxyStub", "p");
    ASSERT_TRUE(addAttribute(node, {"layers", "ly", AttrType::kCompound, true}));
    ASSERT_TRUE(addAttribute(node, {"layerName", "lyn", AttrType::kString, false, "ly"}));
    ASSERT_TRUE(
        addAttribute(node, {"layerWeight", "lyw", AttrType::kFloat, false, "layers", Value(0.5)}));
    ASSERT_TRUE(addAttribute(node, {"offset", "off", AttrType::kDouble3}));
    ASSERT_TRUE(
        addAttribute(node, {"offsetX", "ofx", AttrType::kDouble, false, "off", Value(1.0)}));
    ASSERT_TRUE(addAttribute(node, {"offsetY", "ofy", AttrType::kDouble, false, "off"}));
    ASSERT_TRUE(addAttribute(node, {"offsetZ", "ofz", AttrType::kDouble, false, "off"}));
    EXPECT_EQ(addAttribute(node, {"offsetW", "ofw", AttrType::kDouble, false, "off"}),
              MS::kInvalidParameter);
    EXPECT_EQ(addAttribute(node, {"ly", "other", AttrType::kInt}), MS::kInvalidParameter);
    EXPECT_EQ(addAttribute(node, {"bad name", "", AttrType::kInt}), MS::kInvalidParameter);

    ASSERT_TRUE(setAttr(node, "ly[3].lyn", "crowd"));
    EXPECT_EQ(getAttr(node, "layers[3].layerName").asString(), "crowd");
    EXPECT_FLOAT_EQ(findPlug(node, "ly[8].lyw").asFloat(), 0.5f);
    EXPECT_EQ(getAttr(node, "off").asDouble3(), (Double3{1, 0, 0}));
    ASSERT_TRUE(setAttr(node, "ofz", 4));
    EXPECT_EQ(getAttr(node, "offset").asDouble3(), (Double3{1, 0, 4}));
    ASSERT_TRUE(setAttr(node, "off", Double3{7, 8, 9}));
    EXPECT_DOUBLE_EQ(findPlug(node, "offsetY").asDouble(), 8.0);
    EXPECT_EQ(findPlug(node, "ly").numElements(), 1u);

    AttrInfo info;
    ASSERT_TRUE(attributeInfo(node, "lyw", info));
    EXPECT_EQ(info.longName, "layerWeight");
    EXPECT_EQ(info.parent, "layers");
    EXPECT_TRUE(info.dynamic);
}

TEST_F(SceneTest, SetAttr_EveryValueTypeOfTheAsciiSubset) {
    MObject node = createNode("CrowdProxyStub", "p");
    struct Case {
        const char* name;
        AttrType type;
        Value value;
    } cases[] = {
        {"b", AttrType::kBool, Value(true)},
        {"sh", AttrType::kShort, Value(int16_t(-3))},
        {"i", AttrType::kInt, Value(123456)},
        {"f", AttrType::kFloat, Value(1.5f)},
        {"d", AttrType::kDouble, Value(2.25)},
        {"s", AttrType::kString, Value("text")},
        {"d2", AttrType::kDouble2, Value(Double2{1, 2})},
        {"d3", AttrType::kDouble3, Value(Double3{1, 2, 3})},
        {"f2", AttrType::kFloat2, Value(Float2{1, 2})},
        {"f3", AttrType::kFloat3, Value(Float3{1, 2, 3})},
        {"l2", AttrType::kInt2, Value(Int2{1, 2})},
        {"l3", AttrType::kInt3, Value(Int3{1, 2, 3})},
        {"s2", AttrType::kShort2, Value(Short2{1, 2})},
        {"s3", AttrType::kShort3, Value(Short3{1, 2, 3})},
        {"m", AttrType::kMatrix, Value(MMatrix().operator*(2.0))},
        {"sa", AttrType::kStringArray, Value(StringArray{"f[0:5]", "f[7]"})},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(addAttribute(node, {c.name, "", c.type})) << c.name;
        ASSERT_TRUE(setAttr(node, c.name, c.value)) << c.name;
        EXPECT_EQ(getAttr(node, c.name), c.value) << c.name;
    }
    // Numbers convert to the attribute's type; other kinds do not.
    ASSERT_TRUE(setAttr(node, "d", 3));
    EXPECT_EQ(getAttr(node, "d"), Value(3.0));
    EXPECT_EQ(setAttr(node, "d", "3"), MS::kInvalidParameter);
    EXPECT_EQ(setAttr(node, "d3", Double2{1, 2}), MS::kInvalidParameter);
    EXPECT_EQ(setAttr(node, "nope", 1), MS::kInvalidParameter);
    EXPECT_EQ(getAttr(node, "d"), Value(3.0));
}

TEST_F(SceneTest, SetAttr_ElementsAndChildPlugsOfBuiltInMultis) {
    MObject shape = createNode("mesh", "shape", createNode("transform", "t"));
    ASSERT_TRUE(setAttr(shape, "iog[0].og[1].gcl", StringArray{"f[0:3]"}));
    ASSERT_TRUE(setAttr("shape.iog[0].og[1].gid", 4));
    EXPECT_EQ(getAttr(shape, "instObjGroups[0].objectGroups[1].objectGrpCompList").asStringArray(),
              StringArray{"f[0:3]"});
    EXPECT_EQ(findPlug(shape, "iog[0].og[1].objectGroupId").asInt(), 4);
    EXPECT_EQ(findPlug(shape, "iog[0].og[5].gco").asShort(), -1);
    EXPECT_EQ(findPlug(shape, "iog[0].og").numElements(), 1u);
    for (const char* bad : {"iog[0].gcl", "og[1]", "iog[0].og[x]", "iog[0:3]", "t[0]", "iog[0]."})
        EXPECT_EQ(setAttr(shape, bad, 1), MS::kInvalidParameter) << bad;
    EXPECT_EQ(setAttr(shape, "iog[0]", 1), MS::kInvalidParameter);
    // A child of a compound that is not a multi may skip it, as Maya writes constraint targets.
    MObject aim = createNode("lookAt", "aim");
    ASSERT_TRUE(setAttr(aim, "tg[0].ttx", 2.5));
    EXPECT_EQ(getAttr(aim, "target[0].targetTranslate.targetTranslateX").asDouble(), 2.5);
    ASSERT_TRUE(connectAttr("shape.iog[0].og[1].gid", "aim.tg[1].tty"));
    EXPECT_EQ(findPlug(aim, "tg[1].tt.tty").asDouble(), 4.0);
}

TEST_F(SceneTest, LiveCounts_ReturnToWhereTheyWere) {
    int64_t objects = liveCount(Counted::kObject);
    int64_t plugs = liveCount(Counted::kPlug);
    {
        MObject n = createNode("transform", "t");
        MPlug p = findPlug(n, "t");
        std::vector<MObject> all = allNodes();
        EXPECT_GT(liveCount(Counted::kObject), objects);
        EXPECT_GT(liveCount(Counted::kPlug), plugs);
    }
    EXPECT_EQ(liveCount(Counted::kObject), objects);
    EXPECT_EQ(liveCount(Counted::kPlug), plugs);
}

// Values made on one thread and dropped on another, by threads that end and threads that start
// later, several at once: the counts stay exact.
TEST_F(SceneTest, LiveCounts_StayExactAcrossThreads) {
    const Counted kinds[] = {Counted::kObject, Counted::kString, Counted::kArray};
    auto counts = [&] {
        std::vector<int64_t> out;
        for (Counted k : kinds)
            out.push_back(liveCount(k));
        return out;
    };
    const std::vector<int64_t> before = counts();
    struct Held {
        std::vector<MObject> objects;
        std::vector<MString> strings;
        std::vector<MObjectArray> arrays;
    } held;
    std::thread maker([&] {
        held.objects.assign(100, MObject::kNullObj);
        held.strings.assign(60, MString("x"));
        held.arrays.assign(30, MObjectArray());
    });
    maker.join();
    EXPECT_EQ(counts(), (std::vector<int64_t>{before[0] + 100, before[1] + 60, before[2] + 30}));
    held.objects.resize(40);
    EXPECT_EQ(liveCount(Counted::kObject), before[0] + 40);
    std::thread dropper([&] { held = Held(); });
    dropper.join();
    EXPECT_EQ(counts(), before);

    std::vector<std::thread> busy;
    for (int t = 0; t < 4; ++t)
        busy.emplace_back([] {
            for (int i = 0; i < 2000; ++i) {
                MObjectArray a(3, MObject::kNullObj);
                MString text("t");
                text += i;
            }
        });
    for (std::thread& t : busy)
        t.join();
    EXPECT_EQ(counts(), before);
}

TEST_F(SceneTest, ManyNodes_StayCheapToBuildAndFind) {
    MObject sg = createNode("shadingEngine", "bigSG");
    MObject root = createNode("transform", "root");
    for (int i = 0; i < 10000; ++i) {
        MObject shape = createNode("mesh", "", root);
        ASSERT_TRUE(connectAttr(findPlug(shape, "iog[0]"), findPlug(sg, "dsm"), {true}));
    }
    EXPECT_EQ(nodeName(findNode("|root|mesh10000")), "mesh10000");
    EXPECT_EQ(findPlug(sg, "dsm").numElements(), 10000u);
}

}  // namespace
