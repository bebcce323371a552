// Geometry data (meshes, NURBS, subdivision surfaces, particles, per-vertex colours) is passed
// over without a word, and what the graph does keep on those nodes still arrives.

#include <mayaascii/MayaAsciiReader.h>

#include <maya/MString.h>
#include <mayastub/PlugBuilder.h>
#include <mayastub/Scene.h>

#include "GeometryData.h"
#include "ReadTextSupport.h"

#include <gtest/gtest.h>

#include <string>

using mayaascii::ReadResult;

namespace {

using asciitest::readText;
using asciitest::warningsOf;

TEST(GeometryData, PlugsAreDataByAnyAttributeAlongThem) {
    using mayaascii::detail::isGeometryDataPlug;
    const char* const data[] = {"vt[0:7]",
                                "uvst[0].uvsp[3]",
                                "uvst[0].uvtw",
                                "clst[2].rprt",
                                "clst[0].clsp[0:9]",
                                "vclr[2].vfcl[0].frgb",
                                "vclr[12].vxal",
                                "vertexColor[1].vrgb",
                                "cp[4].xv",
                                "n[0:35]",
                                "pos0",
                                "ecr",
                                "wl[3].w[2]"};
    for (const char* plug : data) {
        EXPECT_TRUE(isGeometryDataPlug(plug)) << plug;
    }
    const char* const kept[] = {
        "uvst[0].uvsn", "clst[0].clsn", "cuvs", "iog[0].og[1].gcl", "ai_translator", "v",
        "dcol",         "uvst"};
    for (const char* plug : kept) {
        EXPECT_FALSE(isGeometryDataPlug(plug)) << plug;
    }
}

TEST(GeometryData, EveryKindIsPassedOverSilentlyAndTheRestKept) {
    const ReadResult result = readText(
        "createNode transform -n \"m\";\n"
        "createNode mesh -n \"mShape\" -p \"m\";\n"
        "\tsetAttr -k off \".v\";\n"
        "\tsetAttr \".uvst[0].uvsn\" -type \"string\" \"map1\";\n"
        "\tsetAttr -s 4 \".uvst[0].uvsp\";\n"
        "\tsetAttr \".uvst[0].uvsp[0]\" -type \"float2\" 0 1;\n"
        "\tsetAttr \".uvst[0].uvtw\" yes;\n"
        "\tsetAttr \".clst[0].clsn\" -type \"string\" \"colorSet1\";\n"
        "\tsetAttr \".clst[0].rprt\" 3;\n"
        "\tsetAttr \".clst[0].clam\" no;\n"
        "\tsetAttr -s 2 \".clst[0].clsp[0:1]\" 1 0 0 1 0 1 0 1;\n"
        "\tsetAttr \".vclr[0].vfcl[0].frgb\" -type \"float3\" 1 0 0;\n"
        "\tsetAttr \".ai_translator\" -type \"string\" \"polymesh\";\n"
        "createNode polyColorPerVertex -n \"pcpv\";\n"
        "\tsetAttr -s 2 \".vclr\";\n"
        "\tsetAttr \".vclr[0].vxal\" 1;\n"
        "\tsetAttr -s 2 \".vclr[0].vfcl\";\n"
        "\tsetAttr \".vclr[0].vfcl[0].frgb\" -type \"float3\" 0.5 0.25 1;\n"
        "\tsetAttr \".vclr[0].vfcl[0].vfal\" 1;\n"
        "\tsetAttr \".cn\" -type \"string\" \"colorSet1\";\n"
        "createNode nurbsCurve -n \"c\";\n"
        "\tsetAttr \".cc\" -type \"nurbsCurve\" \n\t\t1 1 0 no 3\n\t\t2 0 1\n\t\t2\n"
        "\t\t0 0 0\n\t\t1 0 0\n\t\t;\n"
        "\tsetAttr \".cp[0].xv\" 2;\n"
        "createNode subdiv -n \"sd\";\n"
        "\tsetAttr \".ecr\" -type \"subdivEdgeCrease\" 0 0;\n"
        "\tsetAttr \".fuv[0]\" -type \"subdivFaceUVIds\" 1 4 0 1 2 3;\n"
        "createNode particle -n \"p\";\n"
        "\tsetAttr \".pos0\" -type \"vectorArray\" 1 0 0 0 ;\n"
        "\tsetAttr \".id0\" -type \"doubleArray\" 1 0 ;\n"
        "createNode polyTweakUV -n \"ptuv\";\n"
        "connectAttr \"ptuv.uvtk[0]\" \"mShape.uvst[0].uvtw\";\n"
        "connectAttr \"pcpv.out\" \"mShape.i\";\n");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(warningsOf(result), "");
    EXPECT_EQ(mayastub::getAttr("mShape.uvst[0].uvsn").asString(), "map1");
    EXPECT_EQ(mayastub::getAttr("mShape.clst[0].clsn").asString(), "colorSet1");
    EXPECT_EQ(mayastub::getAttr("mShape.ai_translator").asString(), "polymesh");
    EXPECT_EQ(mayastub::getAttr("pcpv.cn").asString(), "colorSet1");
    EXPECT_FALSE(mayastub::hasAttribute(mayastub::findNode("pcpv"), "vclr"));
    EXPECT_EQ(mayastub::connections().size(), 1u);  // the mesh input, not the UV tweak
}

TEST(GeometryData, ValueOfAnUnknownTypeIsNamedWhateverItsLength) {
    std::string longValue;
    for (int i = 0; i < 40; ++i) {
        longValue += " " + std::to_string(i);
    }
    const ReadResult result = readText(
        "createNode transform -n \"a\";\n"
        "\tsetAttr \".x\" -type \"czLayerData\" 1 2;\n"
        "\tsetAttr \".y\" -type \"czLayerData\"" +
        longValue +
        ";\n"
        "\tsetAttr \".xm\" -type \"matrix\" \"xform\"" +
        longValue + ";\n");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(warningsOf(result),
              "test.ma:2: setAttr a.x: values of type 'czLayerData' are not kept\n"
              "test.ma:3: setAttr a.y: values of type 'czLayerData' are not kept\n");
}

}  // namespace
