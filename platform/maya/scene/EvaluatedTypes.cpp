// Attributes of the node types that only the evaluator gives meaning to: time and unit
// conversions, the utility nodes of rigs. Maya's long and short names and the
// documented defaults (an unset input reads its default).

#include "TypeBuilder.h"

namespace mayastub {
namespace detail {

namespace {

void conversion(Builder& b, Kind inputType, Kind outputType) {
    dependNodeAttributes(b);
    b.add("conversionFactor", "cf", Kind::kDouble, Value(1.0));
    b.add("input", "i", inputType);
    b.add("output", "o", outputType);
}

void unitConversion(Builder& b) {
    conversion(b, Kind::kDouble, Kind::kDouble);
}
void timeToUnitConversion(Builder& b) {
    conversion(b, Kind::kTime, Kind::kDouble);
}
void unitToTimeConversion(Builder& b) {
    conversion(b, Kind::kDouble, Kind::kTime);
}

// ---- utility nodes ----

void scalarPair(Builder& b, Value first, Value second) {
    dependNodeAttributes(b);
    b.add("input1", "i1", Kind::kDouble, first);
    b.add("input2", "i2", Kind::kDouble, second);
    b.add("output", "o", Kind::kDouble);
}

void addDoubleLinear(Builder& b) {
    scalarPair(b, Value(0.0), Value(0.0));
}

void plusMinusAverage(Builder& b) {
    dependNodeAttributes(b);
    b.add("operation", "op", Kind::kShort, Value(int16_t(1)));
    b.multi("input1D", "i1", Kind::kDouble);
    uint32_t i2 = b.add("input2D", "i2", Kind::kDouble2, Value(), kNoAttr, true);
    b.add("input2Dx", "i2x", Kind::kDouble, Value(), i2);
    b.add("input2Dy", "i2y", Kind::kDouble, Value(), i2);
    uint32_t i3 = b.add("input3D", "i3", Kind::kDouble3, Value(), kNoAttr, true);
    b.add("input3Dx", "i3x", Kind::kDouble, Value(), i3);
    b.add("input3Dy", "i3y", Kind::kDouble, Value(), i3);
    b.add("input3Dz", "i3z", Kind::kDouble, Value(), i3);
    b.add("output1D", "o1", Kind::kDouble);
    b.tuple("output2D", "o2", Kind::kDouble2, Kind::kDouble,
            {{"output2Dx", "o2x"}, {"output2Dy", "o2y"}});
    b.tuple("output3D", "o3", Kind::kDouble3, Kind::kDouble,
            {{"output3Dx", "o3x"}, {"output3Dy", "o3y"}, {"output3Dz", "o3z"}});
}

void float3(Builder& b, const char* longName, const char* shortName, Float3 def,
            const char* const suffixLong[3], const char* const suffixShort[3]) {
    b.suffixed(longName, shortName, Kind::kFloat3, Kind::kFloat, suffixLong, suffixShort,
               Value(def));
}

void multiplyDivide(Builder& b) {
    dependNodeAttributes(b);
    b.add("operation", "op", Kind::kShort, Value(int16_t(1)));
    float3(b, "input1", "i1", {0, 0, 0}, kXYZLong, kXYZShort);
    float3(b, "input2", "i2", {1, 1, 1}, kXYZLong, kXYZShort);
    float3(b, "output", "o", {0, 0, 0}, kXYZLong, kXYZShort);
}

void reverse(Builder& b) {
    dependNodeAttributes(b);
    float3(b, "input", "i", {0, 0, 0}, kXYZLong, kXYZShort);
    float3(b, "output", "o", {0, 0, 0}, kXYZLong, kXYZShort);
}

void clampNode(Builder& b) {
    dependNodeAttributes(b);
    b.tuple("min", "mn", Kind::kFloat3, Kind::kFloat,
            {{"minR", "mnr"}, {"minG", "mng"}, {"minB", "mnb"}});
    b.tuple("max", "mx", Kind::kFloat3, Kind::kFloat,
            {{"maxR", "mxr"}, {"maxG", "mxg"}, {"maxB", "mxb"}});
    b.tuple("input", "ip", Kind::kFloat3, Kind::kFloat,
            {{"inputR", "ipr"}, {"inputG", "ipg"}, {"inputB", "ipb"}});
    b.tuple("output", "op", Kind::kFloat3, Kind::kFloat,
            {{"outputR", "opr"}, {"outputG", "opg"}, {"outputB", "opb"}});
}

void condition(Builder& b) {
    dependNodeAttributes(b);
    b.add("operation", "op", Kind::kShort);
    b.add("firstTerm", "ft", Kind::kFloat);
    b.add("secondTerm", "st", Kind::kFloat);
    b.tuple("colorIfTrue", "ct", Kind::kFloat3, Kind::kFloat,
            {{"colorIfTrueR", "ctr"}, {"colorIfTrueG", "ctg"}, {"colorIfTrueB", "ctb"}});
    b.tuple("colorIfFalse", "cf", Kind::kFloat3, Kind::kFloat,
            {{"colorIfFalseR", "cfr"}, {"colorIfFalseG", "cfg"}, {"colorIfFalseB", "cfb"}},
            Value(Float3{1, 1, 1}));
    b.rgb("outColor", "oc");
}

void blendColors(Builder& b) {
    dependNodeAttributes(b);
    b.add("blender", "b", Kind::kFloat, Value(0.5f));
    b.tuple("color1", "c1", Kind::kFloat3, Kind::kFloat,
            {{"color1R", "c1r"}, {"color1G", "c1g"}, {"color1B", "c1b"}}, Value(Float3{1, 0, 0}));
    b.tuple("color2", "c2", Kind::kFloat3, Kind::kFloat,
            {{"color2R", "c2r"}, {"color2G", "c2g"}, {"color2B", "c2b"}}, Value(Float3{0, 0, 1}));
    b.tuple("output", "op", Kind::kFloat3, Kind::kFloat,
            {{"outputR", "opr"}, {"outputG", "opg"}, {"outputB", "opb"}});
}

void blendTwoAttr(Builder& b) {
    dependNodeAttributes(b);
    b.add("attributesBlender", "ab", Kind::kFloat);
    b.multi("input", "i", Kind::kDouble);
    b.add("output", "o", Kind::kDouble);
}

void pairBlend(Builder& b) {
    dependNodeAttributes(b);
    b.add("weight", "w", Kind::kDouble, Value(1.0));
    b.add("rotInterpolation", "ri", Kind::kShort);
    b.add("rotateOrder", "ro", Kind::kShort);
    b.tuple("inTranslate1", "it1", Kind::kDouble3, Kind::kDouble,
            {{"inTranslateX1", "itx1"}, {"inTranslateY1", "ity1"}, {"inTranslateZ1", "itz1"}});
    b.tuple("inRotate1", "ir1", Kind::kDouble3, Kind::kDouble,
            {{"inRotateX1", "irx1"}, {"inRotateY1", "iry1"}, {"inRotateZ1", "irz1"}});
    b.tuple("inTranslate2", "it2", Kind::kDouble3, Kind::kDouble,
            {{"inTranslateX2", "itx2"}, {"inTranslateY2", "ity2"}, {"inTranslateZ2", "itz2"}});
    b.tuple("inRotate2", "ir2", Kind::kDouble3, Kind::kDouble,
            {{"inRotateX2", "irx2"}, {"inRotateY2", "iry2"}, {"inRotateZ2", "irz2"}});
    b.double3("outTranslate", "ot", kXYZLong, kXYZShort);
    b.double3("outRotate", "or", kXYZLong, kXYZShort);
}

void choice(Builder& b) {
    dependNodeAttributes(b);
    b.add("selector", "s", Kind::kInt);
    b.multi("input", "i", Kind::kDouble);
    b.add("output", "o", Kind::kDouble);
}

void animBlendScalar(Builder& b, Value inputDefault) {
    dependNodeAttributes(b);
    b.add("inputA", "ia", Kind::kDouble, inputDefault);
    b.add("inputB", "ib", Kind::kDouble, inputDefault);
    b.add("weightA", "wa", Kind::kDouble, Value(1.0));
    b.add("weightB", "wb", Kind::kDouble, Value(1.0));
    b.add("output", "o", Kind::kDouble, inputDefault);
}

void animBlendAdditive(Builder& b) {
    animBlendScalar(b, Value(0.0));
}

void animBlendScale(Builder& b) {
    animBlendScalar(b, Value(1.0));
    b.add("accumulationMode", "am", Kind::kShort);
}

void animBlendRotation(Builder& b) {
    dependNodeAttributes(b);
    b.double3("inputA", "ia", kXYZLong, kXYZShort);
    b.double3("inputB", "ib", kXYZLong, kXYZShort);
    b.add("weightA", "wa", Kind::kDouble, Value(1.0));
    b.add("weightB", "wb", Kind::kDouble, Value(1.0));
    b.double3("output", "o", kXYZLong, kXYZShort);
}

}  // namespace

const std::vector<TypeDef>& evaluatedTypeDefs() {
    static const std::vector<TypeDef> defs = {
        {"unitConversion", unitConversion, false, false, {}},
        {"timeToUnitConversion", timeToUnitConversion, false, false, {}},
        {"unitToTimeConversion", unitToTimeConversion, false, false, {}},
        {"addDoubleLinear", addDoubleLinear, false, false, {}},
        {"multDoubleLinear", addDoubleLinear, false, false, {}},
        {"plusMinusAverage", plusMinusAverage, false, false, {}},
        {"multiplyDivide", multiplyDivide, false, false, {}},
        {"reverse", reverse, false, false, {}},
        {"clamp", clampNode, false, false, {}},
        {"condition", condition, false, false, {}},
        {"blendColors", blendColors, false, false, {}},
        {"blendTwoAttr", blendTwoAttr, false, false, {}},
        {"pairBlend", pairBlend, false, false, {}},
        {"choice", choice, false, false, {}},
        {"animBlendNodeAdditiveDL", animBlendAdditive, false, false, {}},
        {"animBlendNodeAdditiveDA", animBlendAdditive, false, false, {}},
        {"animBlendNodeAdditiveF", animBlendAdditive, false, false, {}},
        {"animBlendNodeAdditiveScale", animBlendScale, false, false, {}},
        {"animBlendNodeAdditiveRotation", animBlendRotation, false, false, {}},
    };
    return defs;
}

}  // namespace detail
}  // namespace mayastub
