// Utility nodes as Maya's node documentation describes them, unset inputs at their defaults.

#include "SceneFixture.h"

#include <maya/MPlug.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace mayastub;

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Row {
    const char* type;
    std::vector<std::pair<const char*, Value>> inputs;
    const char* output;
    Double3 expected;  // a scalar output compares its first component
};

double componentOf(const Value& v, int c) {
    return v.componentCount() == 1 ? (c == 0 ? v.asDouble() : 0.0) : v.component(c);
}

// A remapValue ramp from (0, 0) to (1, 1), linear, with further inputs.
const std::vector<std::pair<const char*, Value>> kRamp = {
    {"i", Value(0.5)},         {"vl[0].vlp", Value(0.0)},  {"vl[0].vlfv", Value(0.0)},
    {"vl[1].vlp", Value(1.0)}, {"vl[1].vlfv", Value(1.0)},
};

std::vector<std::pair<const char*, Value>> withRamp(
    std::vector<std::pair<const char*, Value>> inputs) {
    std::vector<std::pair<const char*, Value>> all(kRamp.begin() + 1, kRamp.end());
    all.insert(all.end(), inputs.begin(), inputs.end());
    return all;
}

TEST_F(SceneTest, UtilityNodesComputeTheirOutputs) {
    const Row rows[] = {
        {"addDoubleLinear", {{"i1", Value(2.0)}, {"i2", Value(3.5)}}, "o", {5.5, 0, 0}},
        {"addDoubleLinear", {}, "o", {0, 0, 0}},
        {"multDoubleLinear", {{"i1", Value(2.0)}, {"i2", Value(3.5)}}, "o", {7, 0, 0}},
        {"multDoubleLinear", {{"i1", Value(2.0)}}, "o", {0, 0, 0}},
        {"plusMinusAverage",
         {{"i1[0]", Value(1.0)}, {"i1[3]", Value(2.0)}, {"i1[7]", Value(6.0)}},
         "o1",
         {9, 0, 0}},
        {"plusMinusAverage",
         {{"op", Value(2)}, {"i1[0]", Value(1.0)}, {"i1[3]", Value(2.0)}, {"i1[7]", Value(6.0)}},
         "o1",
         {-7, 0, 0}},
        {"plusMinusAverage",
         {{"op", Value(3)}, {"i3[0]", Value(Double3{1, 2, 3})}, {"i3[1]", Value(Double3{3, 4, 5})}},
         "o3",
         {2, 3, 4}},
        {"plusMinusAverage",
         {{"op", Value(0)}, {"i2[2]", Value(Double2{1, 2})}, {"i2[5]", Value(Double2{3, 4})}},
         "o2",
         {1, 2, 0}},
        {"plusMinusAverage", {{"op", Value(2)}, {"i3[0].i3y", Value(4.0)}}, "o3y", {4, 0, 0}},
        {"multiplyDivide", {{"i1", Value(Float3{1, 2, 3})}}, "o", {1, 2, 3}},  // input2 1, 1, 1
        {"multiplyDivide",
         {{"op", Value(2)}, {"i1", Value(Float3{1, 2, 3})}, {"i2", Value(Float3{2, 0, 4})}},
         "o",
         {0.5, 0, 0.75}},
        {"multiplyDivide",
         {{"op", Value(3)}, {"i1", Value(Float3{2, 3, 4})}, {"i2", Value(Float3{2, 0, 0.5})}},
         "o",
         {4, 1, 2}},
        {"multiplyDivide", {{"op", Value(0)}, {"i1", Value(Float3{7, 8, 9})}}, "oy", {8, 0, 0}},
        {"reverse", {{"i", Value(Float3{0.25f, 1, 0})}}, "o", {0.75, 0, 1}},
        {"clamp",
         {{"mn", Value(Float3{0, 0, 2})},
          {"mx", Value(Float3{1, 1, 1})},
          {"ip", Value(Float3{-1, 0.5f, 5})}},
         "op",
         {0, 0.5, 5}},
        {"condition", {}, "oc", {0, 0, 0}},  // 0 == 0: colorIfTrue's default
        {"condition", {{"op", Value(2)}, {"ft", Value(1.0)}}, "oc", {0, 0, 0}},
        {"condition", {{"op", Value(4)}, {"ft", Value(1.0)}}, "oc", {1, 1, 1}},
        {"condition",
         {{"op", Value(5)}, {"st", Value(2.0)}, {"ct", Value(Float3{4, 5, 6})}},
         "ocg",
         {5, 0, 0}},
        {"blendColors", {}, "op", {0.5, 0, 0.5}},
        {"blendColors", {{"b", Value(0.25)}}, "op", {0.25, 0, 0.75}},
        {"blendTwoAttr",
         {{"ab", Value(0.25)}, {"i[0]", Value(4.0)}, {"i[1]", Value(8.0)}},
         "o",
         {5, 0, 0}},
        {"pairBlend",
         {{"w", Value(0.5)}, {"it1", Value(Double3{0, 0, 0})}, {"it2", Value(Double3{2, 4, 6})}},
         "ot",
         {1, 2, 3}},
        {"pairBlend",
         {{"w", Value(0.5)}, {"ir2", Value(Double3{0, 0, kPi})}},
         "or",
         {0, 0, kPi / 2}},
        {"pairBlend",
         {{"w", Value(0.5)}, {"ri", Value(1)}, {"ir2", Value(Double3{0, kPi / 2, 0})}},
         "or",
         {0, kPi / 4, 0}},
        {"choice", {{"s", Value(2)}, {"i[0]", Value(1.0)}, {"i[2]", Value(9.0)}}, "o", {9, 0, 0}},
        {"choice", {{"s", Value(-1)}, {"i[0]", Value(1.0)}}, "o", {0, 0, 0}},
        {"animBlendNodeAdditiveDL", {{"ia", Value(1.0)}, {"ib", Value(2.0)}}, "o", {3, 0, 0}},
        {"animBlendNodeAdditiveDA",
         {{"ia", Value(1.0)}, {"ib", Value(2.0)}, {"wb", Value(0.5)}},
         "o",
         {2, 0, 0}},
        {"animBlendNodeAdditiveF", {}, "o", {0, 0, 0}},
        {"animBlendNodeAdditiveScale", {{"ia", Value(2.0)}, {"ib", Value(3.0)}}, "o", {6, 0, 0}},
        {"animBlendNodeAdditiveScale",
         {{"ia", Value(2.0)}, {"ib", Value(3.0)}, {"wb", Value(0.5)}},
         "o",
         {4, 0, 0}},
        {"animBlendNodeAdditiveScale", {}, "o", {1, 0, 0}},
        {"animBlendNodeAdditiveRotation",
         {{"ia", Value(Double3{1, 2, 3})}, {"ib", Value(Double3{1, 1, 1})}, {"wb", Value(2.0)}},
         "o",
         {3, 4, 5}},
        {"setRange",
         {{"v", Value(Float3{5, 15, -3})},
          {"on", Value(Float3{0, 10, 0})},
          {"om", Value(Float3{10, 20, 10})},
          {"n", Value(Float3{0, 0, 1})},
          {"m", Value(Float3{1, 100, 2})}},
         "ov",
         {0.5, 50, 1}},  // z below the old range: clamped
        {"setRange", {{"v", Value(Float3{4, 4, 4})}}, "ov", {0, 0, 0}},  // empty old range
        {"remapValue", kRamp, "ov", {0.5, 0, 0}},
        {"remapValue",
         withRamp({{"i", Value(0.25)}, {"omn", Value(10.0)}, {"omx", Value(20.0)}}),
         "ov",
         {12.5, 0, 0}},
        {"remapValue", withRamp({{"i", Value(0.25)}, {"vl[0].vli", Value(0)}}), "ov", {0, 0, 0}},
        {"remapValue",
         withRamp({{"i", Value(0.25)}, {"vl[0].vli", Value(2)}}),
         "ov",
         {0.15625, 0, 0}},
        {"remapValue", withRamp({{"i", Value(3.0)}, {"imx", Value(2.0)}}), "ov", {1, 0, 0}},
        {"remapValue", {{"i", Value(0.5)}}, "ov", {0, 0, 0}},  // no ramp points
        {"remapValue",
         {{"i", Value(0.5)},
          {"cl[0].clp", Value(0.0)},
          {"cl[0].clc", Value(Float3{0, 0, 1})},
          {"cl[1].clp", Value(1.0)},
          {"cl[1].clc", Value(Float3{1, 0, 0})}},
         "oc",
         {0.5, 0, 0.5}},
        {"blendWeighted",
         {{"i[0]", Value(2.0)}, {"i[3]", Value(4.0)}, {"w[0]", Value(0.5)}},
         "o",
         {5, 0, 0}},
        {"mute", {{"i", Value(7.0)}, {"h", Value(3.0)}}, "o", {3, 0, 0}},
        {"mute", {{"i", Value(7.0)}, {"h", Value(3.0)}, {"m", Value(false)}}, "o", {7, 0, 0}},
        {"distanceBetween",
         {{"p1", Value(Double3{1, 0, 0})}, {"p2", Value(Double3{4, 4, 0})}},
         "d",
         {5, 0, 0}},
        {"angleBetween", {}, "ang", {kPi / 2, 0, 0}},  // x to z
        {"angleBetween", {}, "a", {0, -1, 0}},
        {"angleBetween", {}, "eu", {0, -kPi / 2, 0}},
        {"angleBetween",
         {{"v1", Value(Double3{1, 1, 0})}, {"v2", Value(Double3{-2, 0, 0})}},
         "ang",
         {3 * kPi / 4, 0, 0}},
        {"vectorProduct",
         {{"i1", Value(Float3{1, 2, 3})}, {"i2", Value(Float3{4, 5, 6})}},
         "o",
         {32, 32, 32}},
        {"vectorProduct",
         {{"i1", Value(Float3{3, 0, 0})}, {"i2", Value(Float3{2, 2, 0})}, {"no", Value(true)}},
         "o",
         {std::sqrt(0.5), std::sqrt(0.5), std::sqrt(0.5)}},
        {"vectorProduct",
         {{"op", Value(2)}, {"i1", Value(Float3{2, 0, 0})}, {"i2", Value(Float3{0, 3, 0})}},
         "o",
         {0, 0, 6}},
        {"vectorProduct",
         {{"op", Value(2)},
          {"i1", Value(Float3{2, 0, 0})},
          {"i2", Value(Float3{0, 3, 0})},
          {"no", Value(true)}},
         "o",
         {0, 0, 1}},
        {"vectorProduct", {{"op", Value(0)}, {"i1", Value(Float3{1, 2, 3})}}, "o", {1, 2, 3}},
        {"pointMatrixMult", {{"ip", Value(Double3{1, 2, 3})}}, "o", {1, 2, 3}},
    };
    int n = 0;
    for (const Row& row : rows) {
        const std::string name = "node" + std::to_string(++n);
        MObject node = createNode(row.type, name);
        for (const auto& input : row.inputs)
            ASSERT_TRUE(setAttr(node, input.first, input.second)) << name << "." << input.first;
        MStatus status;
        const Value v = plugValue(findPlug(node, row.output), &status);
        ASSERT_TRUE(status) << row.type << "." << row.output;
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(componentOf(v, c), row.expected[c], 1e-6)
                << row.type << " (" << name << ")." << row.output << " component " << c;
    }
    EXPECT_TRUE(evaluationWarnings().empty());
}

TEST_F(SceneTest, DistancesAndPointsGoThroughTheirMatrices) {
    createNode("transform", "a");
    ASSERT_TRUE(setAttr("a.t", Value(Double3{0, 10, 0})));
    ASSERT_TRUE(setAttr("a.s", Value(Double3{2, 2, 2})));
    createNode("distanceBetween", "db");
    ASSERT_TRUE(setAttr("db.p1", Value(Double3{3, 0, 0})));
    ASSERT_TRUE(connectAttr("a.wm[0]", "db.im1"));  // (3, 0, 0) lands at (6, 10, 0)
    ASSERT_TRUE(setAttr("db.p2", Value(Double3{6, 0, 0})));
    EXPECT_DOUBLE_EQ(findPlug("db.d").asDouble(), 10.0);
    createNode("pointMatrixMult", "pm");
    ASSERT_TRUE(setAttr("pm.ip", Value(Double3{1, 1, 1})));
    ASSERT_TRUE(connectAttr("a.wm[0]", "pm.im"));
    EXPECT_EQ(plugValue(findPlug("pm.o")).asDouble3(), (Double3{2, 12, 2}));
    ASSERT_TRUE(setAttr("pm.vm", Value(true)));
    EXPECT_EQ(plugValue(findPlug("pm.o")).asDouble3(), (Double3{2, 2, 2}));
    createNode("vectorProduct", "vp");
    ASSERT_TRUE(setAttr("vp.op", Value(4)));
    ASSERT_TRUE(setAttr("vp.i1", Value(Float3{1, 0, 0})));
    ASSERT_TRUE(connectAttr("a.wm[0]", "vp.m"));
    EXPECT_EQ(plugValue(findPlug("vp.o")).asDouble3(), (Double3{2, 10, 0}));
    EXPECT_TRUE(evaluationWarnings().empty());
}

TEST_F(SceneTest, UtilityOutputsDriveTransformsThroughWholeAndChildConnections) {
    createNode("transform", "box");
    createNode("multiplyDivide", "md");
    createNode("plusMinusAverage", "pma");
    ASSERT_TRUE(setAttr("md.i1", Value(Float3{1, 2, 3})));
    ASSERT_TRUE(setAttr("md.i2", Value(Float3{10, 10, 10})));
    ASSERT_TRUE(connectAttr("md.o", "box.t"));
    ASSERT_TRUE(connectAttr("md.oz", "pma.i1[0]"));
    ASSERT_TRUE(setAttr("pma.i1[1]", Value(0.5)));
    ASSERT_TRUE(connectAttr("pma.o1", "box.sy"));
    EXPECT_EQ(plugValue(findPlug("box.t")).asDouble3(), (Double3{10, 20, 30}));
    EXPECT_DOUBLE_EQ(findPlug("box.sy").asDouble(), 30.5);
    EXPECT_EQ(localMatrix(findNode("box"))(1, 1), 30.5);
}

}  // namespace
