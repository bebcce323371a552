// Tests of the .ma reader's statements: createNode, setAttr, addAttr, connections, parents,
// units, time and damaged files.

#include <mayaascii/MayaAsciiReader.h>

#include <maya/MDagPath.h>
#include <maya/MMatrix.h>
#include <maya/MPlug.h>
#include <maya/MString.h>
#include <maya/MTime.h>
#include <mayastub/PlugBuilder.h>
#include <mayastub/Scene.h>

#include "ReaderInternal.h"
#include "ReadTextSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using mayaascii::ReadResult;
using mayastub::Value;
using ::testing::HasSubstr;

namespace {

constexpr double kPi = 3.14159265358979323846;

using asciitest::connectionList;
using asciitest::readText;
using asciitest::warningsOf;

MObject node(const std::string& name) {
    MStatus status;
    MObject found = mayastub::findNode(name, &status);
    EXPECT_TRUE(status) << name;
    return found;
}

Value attr(const std::string& nodeDotPlug) {
    MStatus status;
    Value value = mayastub::getAttr(nodeDotPlug, &status);
    EXPECT_TRUE(status) << nodeDotPlug;
    return value;
}

MMatrix worldMatrix(const std::string& path) {
    MDagPath dagPath;
    EXPECT_TRUE(mayastub::findDagPath(path, dagPath)) << path;
    return dagPath.inclusiveMatrix();
}

void expectMatrixNear(const MMatrix& actual, const double (&expected)[4][4], double tolerance) {
    for (unsigned r = 0; r < 4; ++r) {
        for (unsigned c = 0; c < 4; ++c) {
            EXPECT_NEAR(actual(r, c), expected[r][c], tolerance) << "(" << r << "," << c << ")";
        }
    }
}

// ---- statements --------------------------------------------------------------------------

TEST(Reader_CreateNode, ParentsByNamePathAndNamespace) {
    const ReadResult result = readText(
        "createNode transform -n \"a\";\n"
        "createNode transform -n \"ns:b\" -p \"a\";\n"
        "createNode mesh -n \"bShape\" -p \"|a|ns:b\";\n"
        "createNode transform -n \"c\" -p \"ns:b\" -ss;\n");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(warningsOf(result), "");
    EXPECT_EQ(mayastub::nodeType(node("|a|ns:b|bShape")), "mesh");
    EXPECT_EQ(mayastub::nodeName(mayastub::parentsOf(node("c"))[0]), "ns:b");
}

TEST(Reader_CreateNode, SharedNodeMergesWithTheOneAlreadyThere) {
    const ReadResult result = readText(
        "createNode transform -s -n \"persp\";\n"
        "createNode camera -s -n \"perspShape\" -p \"persp\";\n"
        "createNode transform -s -n \"persp\";\n"
        "\tsetAttr \".t\" -type \"double3\" 1 2 3 ;\n"
        "createNode camera -s -n \"perspShape\" -p \"persp\";\n");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(mayastub::nodesOfType("transform").size(), 1u);
    EXPECT_EQ(mayastub::nodesOfType("camera").size(), 1u);
    EXPECT_EQ(attr("persp.t").asDouble3(), (mayastub::Double3{1, 2, 3}));
}

TEST(Reader_CreateNode, MissingParentIsAWarningAndLaterSetAttrsHaveNoNode) {
    const ReadResult result = readText(
        "createNode transform -n \"a\" -p \"ghost\";\n"
        "\tsetAttr \".t\" -type \"double3\" 1 2 3 ;\n");
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(result.warnings.size(), 2u);
    EXPECT_EQ(result.warnings[0].text,
              "test.ma:1: createNode transform: no parent node named 'ghost'");
    EXPECT_EQ(result.warnings[1].text, "test.ma:2: setAttr .t with no current node");
    EXPECT_EQ(result.warnings[1].line, 2);
}

struct ValueCase {
    const char* statement;
    const char* plug;
    Value expected;
};

TEST(Reader_SetAttr, ValuesOfEveryFormCreateTypedAttributesOnUnknownNodes) {
    double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {4, 5, 6, 1}};
    const ValueCase cases[] = {
        {"setAttr \".s1\" -type \"string\" \"a;b // c\";", "s1", Value("a;b // c")},
        {"setAttr \".s2\" -type \"string\" \"\";", "s2", Value("")},
        {"setAttr \".d2\" -type \"double2\" 1.5 -2;", "d2", Value(mayastub::Double2{1.5, -2})},
        {"setAttr \".d3\" -type \"double3\" 1 2 -3e-2 ;", "d3",
         Value(mayastub::Double3{1, 2, -0.03})},
        {"setAttr \".f2\" -type \"float2\" 0.5 1;", "f2", Value(mayastub::Float2{0.5f, 1.f})},
        {"setAttr \".f3\" -type \"float3\" 1 0 0 ;", "f3", Value(mayastub::Float3{1.f, 0.f, 0.f})},
        {"setAttr \".l2\" -type \"long2\" 7 -8;", "l2", Value(mayastub::Int2{7, -8})},
        {"setAttr \".l3\" -type \"long3\" 1 2 3;", "l3", Value(mayastub::Int3{1, 2, 3})},
        {"setAttr \".h2\" -type \"short2\" 1280 1280 ;", "h2", Value(mayastub::Short2{1280, 1280})},
        {"setAttr \".h3\" -type \"short3\" 1 2 3;", "h3", Value(mayastub::Short3{1, 2, 3})},
        {"setAttr \".mx\" -type \"matrix\" 1 0 0 0 0 1 0 0 0 0 1 0 4 5 6 1;", "mx",
         Value(MMatrix(m))},
        {"setAttr \".sa\" -type \"stringArray\" 2 \"NURBS Curves\" \"x\";", "sa",
         Value(mayastub::StringArray{"NURBS Curves", "x"})},
        {"setAttr \".se\" -type \"stringArray\" 0  ;", "se", Value(mayastub::StringArray{})},
        {"setAttr \".cl\" -type \"componentList\" 2 \"f[0]\" \"f[2:3]\";", "cl",
         Value(mayastub::StringArray{"f[0]", "f[2:3]"})},
        {"setAttr \".n1\" 34.999999999999993;", "n1", Value(34.999999999999993)},
        {"setAttr \".n2\" -12;", "n2", Value(-12.0)},
        {"setAttr \".b1\" yes;", "b1", Value(true)},
        {"setAttr \".b2\" off;", "b2", Value(false)},
        {"setAttr \".b3\" false;", "b3", Value(false)},
        {"setAttr \".u3\"  0 1 1;", "u3", Value(mayastub::Double3{0, 1, 1})},
        {"setAttr \".e[3]\" 2;", "e[3]", Value(2.0)},
        {"setAttr \".j\" -type \"string\" (\n\t\t\"one;\"\n\t\t+ \"two\\n\" + \"\\\"3\\\"\");", "j",
         Value("one;two\n\"3\"")},
    };
    for (const ValueCase& c : cases) {
        const ReadResult result =
            readText(std::string("createNode CrowdRenderProxy -n \"p\";\n\t") + c.statement + "\n");
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(warningsOf(result), "") << c.statement;
        EXPECT_EQ(attr(std::string("p.") + c.plug), c.expected) << c.statement;
        EXPECT_EQ(attr(std::string("p.") + c.plug).type(), c.expected.type()) << c.statement;
    }
}

TEST(Reader_SetAttr, MalformedValuesAreWarningsThatKeepNothing) {
    std::string tooMany = "setAttr \".a\" -type \"stringArray\" 1048577";
    for (int i = 0; i < 1048577; ++i) {
        tooMany += " \"\"";
    }
    tooMany += ";";
    const struct {
        std::string statement;
        const char* warning;
    } cases[] = {
        {tooMany, "more than 1048576 values; not kept"},
        {"setAttr \".a\" -type \"short2\" 181280 1;", "181280 is out of range for short2"},
        {"setAttr \".a\" -type \"long3\" 1 2 3e10;", "3e+10 is out of range for long3"},
        {"setAttr \".a\" -type \"float3\" 1e300 0 0;", "1e+300 is out of range for float3"},
        {"setAttr \".a\" -type \"double3\" 1 two 3;", "a number is needed, not 'two'"},
        {"setAttr \".a\" -type \"stringArray\" 1e300 \"x\";", "a count is needed first"},
        {"setAttr \".a\" -type \"stringArray\" 2 \"x\";", "2 strings announced, 1 given"},
        {"setAttr \".a\" -type \"componentList\" 1 f;", "a string is needed, not 'f'"},
        {"setAttr \".a\" maybe;", "'maybe' is not a value"},
    };
    for (const auto& c : cases) {
        const ReadResult result =
            readText(std::string("createNode CrowdRenderProxy -n \"p\";\n\t") + c.statement + "\n");
        ASSERT_TRUE(result.ok) << result.error;
        ASSERT_EQ(result.warnings.size(), 1u) << c.statement;
        EXPECT_EQ(result.warnings[0].text, std::string("test.ma:2: setAttr p.a: ") + c.warning);
        EXPECT_FALSE(mayastub::hasAttribute(node("p"), "a")) << c.statement;
    }
}

TEST(Reader_SetAttr, FlagsAreAcceptedAndTheLastValueWins) {
    const ReadResult result = readText(
        "createNode camera -n \"camShape\";\n"
        "\tsetAttr -k off -l on -cb on \".v\" no;\n"
        "\tsetAttr -av \".ovr\" 1.3;\n"
        "\tsetAttr -s 2 \".iog\";\n"
        "\tsetAttr -l on \".tx\";\n"
        "\tsetAttr \".dof\" 1;\n"
        "\tsetAttr \".dof\" no;\n"
        "\tsetAttr \".dof\" yes;\n"
        "\tsetAttr -ca on -c \".fl\" 50;\n");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(warningsOf(result), "");
    EXPECT_FALSE(attr("camShape.v").asBool());
    EXPECT_DOUBLE_EQ(attr("camShape.ovr").asDouble(), 1.3);
    EXPECT_TRUE(attr("camShape.dof").asBool());
    EXPECT_DOUBLE_EQ(attr("camShape.fl").asDouble(), 50.0);
}

TEST(Reader_SetAttr, InfinitiesAndNansAreKeptAsValues) {
    const ReadResult result = readText(
        "createNode transform -n \"a\";\n"
        "\tsetAttr \".tx\" nan;\n"
        "\tsetAttr \".r\" -type \"double3\" -inf 1.#INF -1.#IND ;\n"
        "\taddAttr -ci true -sn \"f\" -ln \"f\" -at \"float3\" -nc 3;\n"
        "\taddAttr -ci true -sn \"fx\" -ln \"fx\" -dv -1.#QNAN -at \"float\" -p \"f\";\n"
        "\taddAttr -ci true -sn \"fy\" -ln \"fy\" -at \"float\" -p \"f\";\n"
        "\taddAttr -ci true -sn \"fz\" -ln \"fz\" -at \"float\" -p \"f\";\n"
        "\tsetAttr \".f\" -type \"float3\" -nan(ind) inf 1;\n"
        "\tsetAttr \".l\" -type \"long2\" 1 -inf;\n");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(warningsOf(result), "test.ma:9: setAttr a.l: -inf is out of range for long2\n");
    EXPECT_TRUE(std::isnan(attr("a.tx").asDouble()));
    const mayastub::Double3 r = attr("a.r").asDouble3();
    EXPECT_EQ(r[0], -HUGE_VAL);
    EXPECT_EQ(r[1], HUGE_VAL);
    EXPECT_TRUE(std::isnan(r[2]));
    const mayastub::Double3 f = attr("a.f").asDouble3();
    EXPECT_TRUE(std::isnan(f[0]));
    EXPECT_EQ(f[1], HUGE_VAL);
    EXPECT_EQ(f[2], 1.0);
}

TEST(Reader_SetAttr, BulkDataIsPassedOverWithoutBeingKept) {
    const ReadResult result = readText(
        "createNode mesh -n \"m\";\n"
        "\tsetAttr -s 8 \".vt\";\n"
        "\tsetAttr \".vt[0:3]\"  -2.5 -2.5 2.5 2.5 -2.5 2.5\n\t\t-2.5 2.5 2.5 2.5 2.5 2.5;\n"
        "\tsetAttr \".vt[4:7]\" 1 2 3 4 5 6 7 8 9 10 11 12;\n"
        "\tsetAttr -s 6 -ch 24 \".fc[0:5]\" -type \"polyFaces\" \n"
        "\t\tf 4 0 5 -2 -5\n\t\tmu 0 4 0 1 3 2\n\t\t;\n"
        "\tsetAttr \".fc[6:7]\"\n\t\tf 4 0 5 -2 -5 \"odd;\" ;\n"
        "\tsetAttr \".cd\" -type \"dataPolyComponent\" Index_Data Edge 0 ;\n"
        "\tsetAttr \".pt[8]\" -type \"float3\" 0 -0.13095148 0.014908338 ;\n"
        "createNode CrowdRenderProxy -n \"p\";\n"
        "\tsetAttr \".w[0:2]\" 1 2 3;\n"
        "\tsetAttr \".weights\" 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17;\n"
        "\tsetAttr \".ia\" -type \"Int32Array\" 3 0 1 1;\n"
        "\tsetAttr \".xm\" -type \"matrix\" \"xform\" 1 1 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 "
        "0 0 0 0 0 0 1 0 0 0 1 1 1 0 yes;\n"
        "\tsetAttr \".kept\" 1;\n");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(warningsOf(result), "");
    const MObject proxy = node("p");
    EXPECT_FALSE(mayastub::hasAttribute(proxy, "w"));
    EXPECT_FALSE(mayastub::hasAttribute(proxy, "weights"));
    EXPECT_FALSE(mayastub::hasAttribute(proxy, "ia"));
    EXPECT_FALSE(mayastub::hasAttribute(proxy, "xm"));
    EXPECT_DOUBLE_EQ(attr("p.kept").asDouble(), 1.0);
}

TEST(Reader_Time, TimeUnitAndCurrentTimeFromTime1) {
    const ReadResult result = readText(
        "currentUnit -l centimeter -a degree -t pal;\n"
        "select -ne :time1;\n"
        "\tsetAttr \".o\" 1.0416666666666667;\n"
        "\tsetAttr \".unw\" 1.0416666666666667;\n");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(warningsOf(result), "");
    EXPECT_EQ(mayastub::timeUnit(), MTime::kPALFrame);
    EXPECT_NEAR(mayastub::currentTime().as(MTime::kPALFrame), 1.0416666666666667, 1e-12);
    EXPECT_EQ(mayastub::nodeType(node("time1")), "time");
}

TEST(Reader_Time, UnknownTimeUnitIsAWarningAndKeepsFilm) {
    const ReadResult result = readText("currentUnit -t lightyears;\n");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(warningsOf(result),
              "test.ma:1: time unit 'lightyears' not known; the time unit is unchanged\n");
    EXPECT_EQ(mayastub::timeUnit(), MTime::kFilm);
}

TEST(Reader_DefaultNodes, CreatedOnFirstUseWithTheirTypes) {
    const ReadResult result = readText(
        "createNode mesh -n \"m1\";\ncreateNode mesh -n \"m2\";\n"
        "select -ne :defaultRenderGlobals;\n"
        "\taddAttr -ci true -h true -sn \"dss\" -ln \"defaultSurfaceShader\" -dt \"string\";\n"
        "\tsetAttr \".dss\" -type \"string\" \"lambert1\";\n"
        "connectAttr \"m1.iog\" \":initialShadingGroup.dsm\" -na;\n"
        "connectAttr \"m2.iog\" \":initialShadingGroup.dsm\"\n\t\t -na;\n"
        "connectAttr \":initialShadingGroup.pa\" \":renderPartition.st\" -na;\n"
        "connectAttr \"time1.o\" \"m1.ghost\";\n"
        "connectAttr \"notADefault1.msg\" \"m1.ghost2\";\n");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(warningsOf(result),
              "test.ma:11: connectAttr notADefault1.msg m1.ghost2: no node named 'notADefault1'\n");
    EXPECT_EQ(mayastub::nodeType(node("initialShadingGroup")), "shadingEngine");
    EXPECT_EQ(mayastub::nodeType(node("time1")), "time");
    EXPECT_EQ(mayastub::nodeType(node("renderPartition")), "partition");
    EXPECT_EQ(attr("defaultRenderGlobals.defaultSurfaceShader").asString(), "lambert1");
    EXPECT_THAT(connectionList(), ::testing::ElementsAre(
                                      "m1.instObjGroups[0] -> initialShadingGroup.dagSetMembers[0]",
                                      "m2.instObjGroups[0] -> initialShadingGroup.dagSetMembers[1]",
                                      HasSubstr("renderPartition."), "time1.outTime -> m1.ghost"));
}

TEST(Reader_Instancing, ParentAddGivesPathsAndPathPlugsPickTheirInstance) {
    const ReadResult result = readText(
        "createNode transform -n \"a\";\n"
        "createNode mesh -n \"s\" -p \"a\";\n"
        "\tsetAttr -s 2 \".iog\";\n"
        "createNode transform -n \"b\";\n"
        "\tsetAttr \".t\" -type \"double3\" 5 0 0 ;\n"
        "parent -s -nc -r -add \"|a|s\" \"b\" ;\n"
        "createNode shadingEngine -n \"sg\";\n"
        "connectAttr \"|b|s.iog\" \"sg.dsm\" -na;\n"
        "connectAttr \"|a|s.iog\" \"sg.dsm\" -na;\n"
        "connectAttr \"s.ciog.cog[2]\" \":initialShadingGroup.dsm\" -na;\n"
        "setAttr \"|b|s.iog.og[0].gcl\" -type \"componentList\" 1 \"f[0:3]\";\n");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(warningsOf(result), "");
    const std::vector<MDagPath> paths = mayastub::dagPaths(node("|a|s"));
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_STREQ(paths[1].fullPathName().asChar(), "|b|s");
    EXPECT_DOUBLE_EQ(paths[1].inclusiveMatrix()(3, 0), 5.0);
    const std::vector<std::string> links = connectionList();
    ASSERT_EQ(links.size(), 3u);
    EXPECT_THAT(links[0], HasSubstr("instObjGroups[1] -> sg.dagSetMembers[0]"));
    EXPECT_THAT(links[1], HasSubstr("instObjGroups[0] -> sg.dagSetMembers[1]"));
    EXPECT_THAT(links[2], HasSubstr("compInstObjGroups[0].compObjectGroups[2] -> "
                                    "initialShadingGroup.dagSetMembers[0]"));
    EXPECT_EQ(attr("s.iog[1].og[0].gcl").asStringArray(), mayastub::StringArray{"f[0:3]"});
    EXPECT_TRUE(attr("s.iog[0].og[0].gcl").asStringArray().empty());
}

TEST(Reader_Parent, ReparentsWithoutAddAndWarnsForMissingNodes) {
    const ReadResult result = readText(
        "createNode transform -n \"a\";\ncreateNode transform -n \"b\";\n"
        "createNode transform -n \"c\" -p \"a\";\n"
        "parent -r \"|a|c\" \"b\";\n"
        "parent -add \"c\" \"nowhere\";\n");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(warningsOf(result), "test.ma:5: parent: no node named 'nowhere'\n");
    const std::vector<MObject> parents = mayastub::parentsOf(node("c"));
    ASSERT_EQ(parents.size(), 1u);
    EXPECT_EQ(mayastub::nodeName(parents[0]), "b");
}

TEST(Reader_ConnectAttr, UnknownNodeTypesGetTheAttributesTheFileConnects) {
    const ReadResult result = readText(
        "createNode CrowdRenderProxy -n \"proxy\";\n"
        "createNode mesh -n \"body\";\n"
        "createNode CrowdRenderProxy -n \"other\";\n"
        "connectAttr \":time1.o\" \"proxy.frame\";\n"
        "connectAttr \"body.w\" \"proxy.inMesh\";\n"
        "connectAttr \"proxy.msg\" \"other.links\" -na;\n"
        "connectAttr \"proxy.msg\" \"other.links\" -na;\n");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(warningsOf(result), "");
    mayastub::AttrInfo info;
    ASSERT_TRUE(mayastub::attributeInfo(node("proxy"), "frame", info));
    EXPECT_EQ(info.type, mayastub::AttrType::kTime);
    ASSERT_TRUE(mayastub::attributeInfo(node("other"), "links", info));
    EXPECT_TRUE(info.multi);
    EXPECT_EQ(connectionList().size(), 4u);
}

TEST(Reader_ConnectAttr, MissingNodesAndRefusedConnectionsAreWarnings) {
    const ReadResult result = readText(
        "createNode transform -n \"a\";\n"
        "connectAttr \"ghost.t\" \"a.t\";\n"
        "connectAttr \"a.t\" \"ghost.t\";\n"
        "connectAttr \"a.t\";\n"
        "connectAttr \"a\" \"a.t\";\n");
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(result.warnings.size(), 4u) << warningsOf(result);
    EXPECT_EQ(result.warnings[0].text, "test.ma:2: connectAttr ghost.t a.t: no node named 'ghost'");
    EXPECT_EQ(result.warnings[1].text, "test.ma:3: connectAttr a.t ghost.t: no node named 'ghost'");
    EXPECT_EQ(result.warnings[2].text,
              "test.ma:4: connectAttr needs a source and a destination plug");
    EXPECT_EQ(result.warnings[3].text, "test.ma:5: connectAttr: 'a' is not a node.attribute plug");
}

TEST(Reader_AddAttr, TypesDefaultsMultisAndCompoundChildren) {
    const ReadResult result = readText(
        "currentUnit -l meter;\n"
        "createNode transform -n \"ctrl\";\n"
        "\taddAttr -dcb 0 -ci true -k true -sn \"w0\" -ln \"ctrlW0\" -dv 1 -min 0 -at \"double\";\n"
        "\taddAttr -ci true -sn \"aimParent\" -ln \"aimParent\" -nn \"Aim\" -min 0\n"
        "\t\t-max 3 -en \"World:General:Root\" -at \"enum\";\n"
        "\taddAttr -s false -ci true -h true -sn \"tm\" -ln \"typeMessage\" -at \"message\";\n"
        "\taddAttr -ci true -ln \"offset\" -at \"double3\" -nc 3;\n"
        "\taddAttr -ci true -ln \"offsetX\" -at \"doubleLinear\" -p \"offset\";\n"
        "\taddAttr -ci true -ln \"offsetY\" -at \"doubleLinear\" -p \"offset\";\n"
        "\taddAttr -ci true -ln \"offsetZ\" -at \"doubleLinear\" -p \"offset\";\n"
        "\taddAttr -ci true -m -ln \"names\" -dt \"string\";\n"
        "\taddAttr -ci true -ln \"reach\" -at \"doubleLinear\" -dv 2;\n"
        "\tsetAttr \".offsetY\" 3;\n"
        "createNode transform -n \"ctrl2\";\n"
        "\taddAttr -ci true -ln \"offset\" -at \"double3\" -nc 3;\n"
        "\taddAttr -ci true -ln \"offsetX\" -at \"doubleLinear\" -p \"offset\";\n"
        "\taddAttr -ci true -ln \"offsetY\" -at \"doubleLinear\" -p \"offset\";\n"
        "\taddAttr -ci true -ln \"offsetZ\" -at \"doubleLinear\" -p \"offset\";\n"
        "\tsetAttr \".offset\" -type \"double3\" 1 2 3;\n"
        "select -ne ctrl;\n"
        "\tsetAttr \".names[1]\" -type \"string\" \"n1\";\n"
        "\taddAttr -ln \"bad\" -at \"quaternion\";\n");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(warningsOf(result),
              "test.ma:22: addAttr bad: attribute type 'quaternion' not known\n");
    const MObject ctrl = node("ctrl");
    mayastub::AttrInfo info;
    ASSERT_TRUE(mayastub::attributeInfo(ctrl, "w0", info));
    EXPECT_EQ(info.longName, "ctrlW0");
    EXPECT_EQ(info.type, mayastub::AttrType::kDouble);
    EXPECT_DOUBLE_EQ(attr("ctrl.w0").asDouble(), 1.0);
    ASSERT_TRUE(mayastub::attributeInfo(ctrl, "aimParent", info));
    EXPECT_EQ(info.type, mayastub::AttrType::kShort);
    ASSERT_TRUE(mayastub::attributeInfo(ctrl, "tm", info));
    EXPECT_EQ(info.type, mayastub::AttrType::kMessage);
    ASSERT_TRUE(mayastub::attributeInfo(ctrl, "names", info));
    EXPECT_TRUE(info.multi);
    EXPECT_EQ(attr("ctrl.names[1]").asString(), "n1");
    // Distances in the file are metres; the graph holds centimetres.
    EXPECT_DOUBLE_EQ(attr("ctrl.offset").asDouble3()[1], 300.0);
    EXPECT_DOUBLE_EQ(attr("ctrl.reach").asDouble(), 200.0);
    EXPECT_EQ(attr("ctrl2.offset").asDouble3(), (mayastub::Double3{100.0, 200.0, 300.0}));
}

TEST(Reader_Rename, UidIgnoredNamesChanged) {
    const ReadResult result = readText(
        "createNode transform -n \"a\";\n"
        "\trename -uid \"9CB4C8C0-0000-7A16-59B9-C45100000223\";\n"
        "rename \"a\" \"b\";\n"
        "createNode transform -n \"c\";\n"
        "rename \"d\";\n");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(warningsOf(result), "");
    MStatus status;
    mayastub::findNode("a", &status);
    EXPECT_FALSE(status);
    EXPECT_EQ(mayastub::nodeType(node("b")), "transform");
    EXPECT_EQ(mayastub::nodeType(node("d")), "transform");
}

struct UnitCase {
    const char* currentUnit;
    double translate;  // as written in the file
    double rotateY;
    double expectedCentimetres;
    double expectedRadians;
};

TEST(Reader_Units, DistancesAndAnglesReadInTheFileUnits) {
    const UnitCase cases[] = {
        {"", 1, 90, 1, kPi / 2},
        {"currentUnit -l centimeter -a degree -t film;", 1, 90, 1, kPi / 2},
        {"currentUnit -l meter -a degree -t film;", 1, 90, 100, kPi / 2},
        {"currentUnit -l mm -a rad;", 10, 1, 1, 1},
        {"currentUnit -l in;", 1, 0, 2.54, 0},
        {"currentUnit -l ft;", 1, 0, 30.48, 0},
        {"currentUnit -l yd -a deg;", 1, 180, 91.44, kPi},
        {"currentUnit -l km;", 1, 0, 100000, 0},
    };
    for (const UnitCase& c : cases) {
        const std::string text = std::string(c.currentUnit) +
                                 "\ncreateNode transform -n \"a\";\n"
                                 "\tsetAttr \".t\" -type \"double3\" " +
                                 std::to_string(c.translate) + " 0 0 ;\n\tsetAttr \".ry\" " +
                                 std::to_string(c.rotateY) +
                                 ";\ncreateNode transform -n \"b\";\n\tsetAttr \".rpx\" " +
                                 std::to_string(c.translate) + ";\n";
        const ReadResult result = readText(text);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(warningsOf(result), "") << c.currentUnit;
        EXPECT_NEAR(worldMatrix("a")(3, 0), c.expectedCentimetres, 1e-9) << c.currentUnit;
        EXPECT_NEAR(attr("a.ry").asDouble(), c.expectedRadians, 1e-12) << c.currentUnit;
        EXPECT_NEAR(attr("b.rpx").asDouble(), c.expectedCentimetres, 1e-9) << c.currentUnit;
    }
}

TEST(Reader_Units, UnknownLinearUnitFallsBackToCentimetres) {
    const ReadResult result = readText(
        "currentUnit -l parsec;\ncreateNode transform -n \"a\";\n"
        "\tsetAttr \".tx\" 2;\n");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(warningsOf(result),
              "test.ma:1: linear unit 'parsec' not known; centimetres assumed\n");
    EXPECT_DOUBLE_EQ(attr("a.tx").asDouble(), 2.0);
}

TEST(Reader_Transforms, HierarchyRotationsAndPivotsGiveMayasWorldMatrix) {
    const ReadResult result = readText(
        "createNode transform -n \"root\";\n"
        "\tsetAttr \".t\" -type \"double3\" 1 2 3 ;\n"
        "createNode transform -n \"child\" -p \"root\";\n"
        "\tsetAttr \".r\" -type \"double3\" 0 90 0 ;\n"
        "createNode transform -n \"pivoted\";\n"
        "\tsetAttr \".r\" -type \"double3\" 0 0 90 ;\n"
        "\tsetAttr \".rp\" -type \"double3\" 1 0 0 ;\n"
        "\tsetAttr \".sp\" -type \"double3\" 1 0 0 ;\n");
    ASSERT_TRUE(result.ok) << result.error;
    // Row vectors: a 90 degree turn about Y sends x to -z.
    const double child[4][4] = {{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {1, 2, 3, 1}};
    expectMatrixNear(worldMatrix("|root|child"), child, 1e-12);
    // Turning about the pivot (1,0,0) keeps the pivot in place: the origin goes to (1,-1,0).
    const double pivoted[4][4] = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {1, -1, 0, 1}};
    expectMatrixNear(worldMatrix("pivoted"), pivoted, 1e-12);
}

TEST(Reader_Commands, OtherCommandsAreSkippedWithOneWarningAndNothingRuns) {
    const ReadResult result = readText(
        "requires maya \"2019\";\n"
        "requires -nodeType \"type\" -dataType \"x\"\n\t\t \"Type\" \"2.0a\";\n"
        "fileInfo \"PrismStates\" \"{\\n \\\"states\\\": 1;}\";\n"
        "system \"echo hacked; rm -rf /\";\n"
        "createNode script -n \"uiConfigurationScriptNode\";\n"
        "\tsetAttr \".b\" -type \"string\" (\n\t\t\"python(\\\"x\\\");\"\n\t\t+ \"quit;\");\n"
        "\tsetAttr \".st\" 3;\n"
        "lockNode -l 1 ;\n"
        "relationship \"link\" \":lightLinker1\" \":initialShadingGroup.message\" "
        "\":defaultLightSet.message\";\n"
        "dataStructure -fmt \"raw\" -as \"name=x:string=value\";\n"
        "$x = 5;\n"
        "eval(\"quit\");\n"
        "\"loose\";\n");
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(result.warnings.size(), 4u) << warningsOf(result);
    EXPECT_EQ(result.warnings[0].text,
              "test.ma:5: command 'system' is not read; statement skipped");
    EXPECT_EQ(result.warnings[1].text, "test.ma:14: command '$x' is not read; statement skipped");
    EXPECT_EQ(result.warnings[2].text, "test.ma:15: command 'eval' is not read; statement skipped");
    EXPECT_EQ(result.warnings[3].text,
              "test.ma:16: a statement cannot start with 'loose'; skipped");
    EXPECT_EQ(attr("uiConfigurationScriptNode.b").asString(), "python(\"x\");quit;");
}

TEST(Reader_Commands, EachReferenceIsReportedOnceAndNotFollowed) {
    const ReadResult result = readText(
        "file -rdi 1 -ns \"Clock\" -rfn \"ClockRN\" -op \"v=0;\" -typ \"mayaAscii\" "
        "\"D:/a/Clock.ma\";\n"
        "file -rdi 2 -ns \"T\" -rfn \"T:TRN\" -op \"v=0;\" -typ\n\t\t \"mayaAscii\" "
        "\"C:/t//T.ma\";\n"
        "file -r -ns \"Clock\" -dr 1 -rfn \"ClockRN\" -op \"v=0;\" -typ \"mayaAscii\" "
        "\"D:/a/Clock.ma\";\n"
        "createNode reference -n \"ClockRN\";\n"
        "\tsetAttr \".ed\" -type \"dataReferenceEdits\" \n\t\t\"ClockRN\"\n\t\t\"ClockRN\" 0;\n"
        "lockNode -l 1 ;\n");
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(result.warnings.size(), 2u) << warningsOf(result);
    EXPECT_EQ(result.warnings[0].text, "test.ma:1: referenced file 'D:/a/Clock.ma' is not read");
    EXPECT_EQ(result.warnings[1].text, "test.ma:2: referenced file 'C:/t//T.ma' is not read");
}

// ---- malformed input ---------------------------------------------------------------------

struct MalformedCase {
    const char* file;
    bool ok;
    const char* message;  // the error when !ok, else the first warning
};

TEST(Reader_Malformed, EveryFaultNamesTheFileAndLine) {
    const MalformedCase cases[] = {
        {"unterminated_string.ma", false, "unterminated_string.ma:4: unterminated string"},
        {"unterminated_statement.ma", false,
         "unterminated_statement.ma:5: the statement is not ended by ';'"},
        {"unterminated_bulk.ma", false,
         "unterminated_bulk.ma:3: the statement is not ended by ';'"},
        {"setattr_no_node.ma", true, "setattr_no_node.ma:2: setAttr .t with no current node"},
        {"connect_missing_node.ma", true,
         "connect_missing_node.ma:3: connectAttr body.iog ghostSG.dsm: no node named 'ghostSG'"},
        {"number_for_string.ma", true,
         "number_for_string.ma:3: setAttr p.cacheName: a string is needed, not '5'"},
        {"wrong_count.ma", true, "wrong_count.ma:3: setAttr t.t: 3 numbers are needed, 2 given"},
        {"unclosed_join.ma", true,
         "unclosed_join.ma:5: only strings joined with '+' may stand in ( ); statement skipped"},
    };
    for (const MalformedCase& c : cases) {
        const std::string path = std::string(MVK_TEST_DATA_DIR) + "/ascii/malformed/" + c.file;
        mayastub::resetScene();
        const ReadResult result = mayaascii::readMayaAsciiFile(path);
        EXPECT_EQ(result.ok, c.ok) << c.file << ": " << result.error;
        if (c.ok) {
            ASSERT_FALSE(result.warnings.empty()) << c.file;
            EXPECT_EQ(result.warnings[0].text,
                      path.substr(0, path.size() - std::strlen(c.file)) + c.message)
                << c.file;
        } else {
            EXPECT_EQ(result.error, path.substr(0, path.size() - std::strlen(c.file)) + c.message);
        }
    }
}

TEST(Reader_Malformed, KeepsWhatWasReadBeforeTheFault) {
    mayastub::resetScene();
    const ReadResult result = mayaascii::readMayaAsciiFile(
        std::string(MVK_TEST_DATA_DIR) + "/ascii/malformed/unterminated_string.ma");
    ASSERT_FALSE(result.ok);
    EXPECT_EQ(result.errorLine, 4);
    EXPECT_DOUBLE_EQ(attr("kept.tx").asDouble(), 7.0);
}

TEST(Reader_Malformed, MissingFileOrFolderIsAnErrorNamingIt) {
    const ReadResult result = mayaascii::readMayaAsciiFile("/nonexistent/scene.ma");
    EXPECT_FALSE(result.ok);
    EXPECT_THAT(result.error, HasSubstr("/nonexistent/scene.ma: cannot open"));
    const std::string folder = std::string(MVK_TEST_DATA_DIR) + "/ascii";
    EXPECT_EQ(mayaascii::readMayaAsciiFile(folder).error, folder + ": cannot open: it is a folder");
}

TEST(Reader_Malformed, BinaryGarbageEndsWithoutCrashOrHang) {
    std::string garbage;
    for (int i = 0; i < 200000; ++i) {
        garbage.push_back(static_cast<char>((i * 2654435761u) >> 13));
    }
    garbage += "\0;setAttr \".x\" \"\0\";";
    const ReadResult result = readText(garbage);
    EXPECT_LE(result.warnings.size(), mayaascii::detail::kMaxWarnings + 1);
    EXPECT_TRUE(result.ok || !result.error.empty());
}

TEST(Reader_Malformed, WarningsStopGrowingAtTheirLimit) {
    std::string text;
    for (int i = 0; i < 5000; ++i) {
        text += "bogus;\n";
    }
    const ReadResult result = readText(text);
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(result.warnings.size(), mayaascii::detail::kMaxWarnings + 1);
    EXPECT_EQ(result.warnings.back().text, "test.ma: 4000 further warnings left out");
}

// One scene with every construct together, as a file.
TEST(Reader_Files, SceneWithEveryConstructReadsIntoTheGraph) {
    mayastub::resetScene();
    const ReadResult result =
        mayaascii::readMayaAsciiFile(std::string(MVK_TEST_DATA_DIR) + "/ascii/constructs.ma");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(warningsOf(result), "");
    EXPECT_EQ(mayastub::timeUnit(), MTime::kPALFrame);
    EXPECT_DOUBLE_EQ(mayastub::currentTime().as(MTime::kPALFrame), 25.0);

    const std::string proxy = "|crowd:group1|crowd1|crowdProxyShape1";
    EXPECT_EQ(mayastub::nodeType(node(proxy)), "CrowdRenderProxy");
    EXPECT_EQ(attr("crowdProxyShape1.characterFiles").asString(),
              "chars/soldier.json;chars/civilian.json");
    EXPECT_EQ(attr("crowdProxyShape1.cacheName").asString(), "crowd_shot010");
    EXPECT_TRUE(attr("crowdProxyShape1.motionBlur").asBool());
    EXPECT_EQ(attr("crowdProxyShape1.motionBlurSamples").asInt(), 5);
    EXPECT_DOUBLE_EQ(attr("crowdProxyShape1.frustumMargin").asDouble(), -0.25);

    // Metres in the file: the proxy's parent sits 1 m behind a group scaled 2x about x = 0.5 m.
    const MMatrix world = worldMatrix(proxy);
    EXPECT_NEAR(world(3, 0), -50.0, 1e-9);
    EXPECT_NEAR(world(3, 2), -200.0, 1e-9);
    EXPECT_NEAR(worldMatrix("|body2|bodyShape")(3, 0), 300.0, 1e-9);

    EXPECT_EQ(attr("bodyShape.iog[0].og[1].gcl").asStringArray(),
              (mayastub::StringArray{"f[4]", "f[5]"}));
    EXPECT_EQ(attr("uiConfigurationScriptNode.b").asString(), "system(\"echo never\"); quit -f;");
    EXPECT_THAT(connectionList(),
                ::testing::IsSupersetOf(
                    {"bodyShape.instObjGroups[0].objectGroups[0] -> skinSG.dagSetMembers[0]",
                     "bodyShape.instObjGroups[0].objectGroups[1] -> clothSG.dagSetMembers[0]",
                     "bodyShape.instObjGroups[1] -> skinSG.dagSetMembers[1]",
                     "bodyShape.compInstObjGroups[0].compObjectGroups[0] -> "
                     "initialShadingGroup.dagSetMembers[0]",
                     "time1.outTime -> crowdProxyShape1.frame"}));
}

TEST(Reader_Files, CarriageReturnsAndNoFinalNewlineReadTheSame) {
    mayastub::resetScene();
    const ReadResult result =
        mayaascii::readMayaAsciiFile(std::string(MVK_TEST_DATA_DIR) + "/ascii/crlf.ma");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(warningsOf(result), "");
    EXPECT_EQ(attr("crlf.note").asString(), "two\nlines");
    EXPECT_DOUBLE_EQ(worldMatrix("crlf")(3, 1), 200.0);
}

TEST(Reader_Files, ReadingDoesNotResetTheScene) {
    mayastub::resetScene();
    mayastub::createNode("transform", "before");
    const ReadResult result =
        mayaascii::readMayaAsciiText("createNode transform -n \"after\";", "x");
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(mayastub::nodesOfType("transform").size(), 2u);
}

}  // namespace
