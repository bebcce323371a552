#pragma once

// The conversions family: unit conversions and the utility nodes rigs and crowd set-ups drive
// transforms and attributes with, as Maya's node documentation describes them, one record per
// node type. Where the documentation is silent: a division by zero gives 0, a clamp whose
// minimum exceeds its maximum passes its input through, a choice selector outside its inputs
// gives 0, and an additive scale layer multiplies (accumulationMode 0) the base by
// 1 + weightB x (inputB - 1), or adds weightB x (inputB - 1) to it (mode 1).

#include "NodeFamilies.h"

namespace mayastub {
namespace detail {

inline Value float3Value(const Double3& v) {
    return Value(Float3{float(v[0]), float(v[1]), float(v[2])});
}

inline double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

// A float3 with children named after it, one suffix each (input1X, i1x).
inline uint32_t float3Attr(Builder& b, const char* longName, const char* shortName, Float3 def,
                           const char* const suffixLong[3] = kXYZLong,
                           const char* const suffixShort[3] = kXYZShort) {
    return b.suffixed(longName, shortName, Kind::kFloat3, Kind::kFloat, suffixLong, suffixShort,
                      Value(def));
}

// Each record file adds its types.
void addUnitConversionTypes(NodeTypeList& list);   // UnitConversion.cpp
void addDoubleLinearTypes(NodeTypeList& list);     // DoubleLinear.cpp
void addPlusMinusAverageType(NodeTypeList& list);  // PlusMinusAverage.cpp
void addMultiplyDivideType(NodeTypeList& list);    // MultiplyDivide.cpp
void addReverseType(NodeTypeList& list);           // Reverse.cpp
void addClampType(NodeTypeList& list);             // Clamp.cpp
void addConditionType(NodeTypeList& list);         // Condition.cpp
void addBlendColorsType(NodeTypeList& list);       // BlendColors.cpp
void addBlendTwoAttrType(NodeTypeList& list);      // BlendTwoAttr.cpp
void addPairBlendType(NodeTypeList& list);         // PairBlend.cpp
void addChoiceType(NodeTypeList& list);            // Choice.cpp
void addAnimBlendTypes(NodeTypeList& list);        // AnimBlend.cpp
void addSetRangeType(NodeTypeList& list);          // SetRange.cpp
void addRemapValueType(NodeTypeList& list);        // RemapValue.cpp
void addBlendWeightedType(NodeTypeList& list);     // BlendWeighted.cpp
void addMuteType(NodeTypeList& list);              // Mute.cpp
void addVectorTypes(NodeTypeList& list);           // VectorNodes.cpp

}  // namespace detail
}  // namespace mayastub
