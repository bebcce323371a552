// Attributes of the node types that only the evaluator gives meaning to: animation curves,
// time and unit conversions, the utility nodes of rigs. Maya's long and short names and the
// documented defaults (an unset input reads its default).

#include "TypeBuilder.h"

namespace mayastub {
namespace detail {

namespace {

// Every animation curve; `input` is the time for the T curves and the driver's value for the U
// curves, `output` the curve's unit.
void animCurve(Builder& b, Kind inputType, Kind outputType) {
    dependNodeAttributes(b);
    b.add("tangentType", "tan", Kind::kShort, Value(int16_t(18)));
    b.add("weightedTangents", "wgt", Kind::kBool, Value(true));
    b.add("preInfinity", "pre", Kind::kShort);
    b.add("postInfinity", "pst", Kind::kShort);
    uint32_t ktv = b.add("keyTimeValue", "ktv", Kind::kDouble2, Value(), kNoAttr, true);
    b.add("keyTime", "kt", Kind::kDouble, Value(), ktv);
    b.add("keyValue", "kv", Kind::kDouble, Value(), ktv);
    b.multi("keyTanInType", "kit", Kind::kShort);
    b.multi("keyTanOutType", "kot", Kind::kShort);
    b.multi("keyTanInX", "kix", Kind::kDouble);
    b.multi("keyTanInY", "kiy", Kind::kDouble);
    b.multi("keyTanOutX", "kox", Kind::kDouble);
    b.multi("keyTanOutY", "koy", Kind::kDouble);
    b.multi("keyTanLocked", "ktl", Kind::kBool);
    b.multi("keyWeightLocked", "kwl", Kind::kBool);
    b.multi("keyBreakdown", "kbd", Kind::kBool);
    b.add("rotationInterpolation", "roti", Kind::kShort);
    b.add("input", "i", inputType);
    b.add("output", "o", outputType);
}

void animCurveTL(Builder& b) {
    animCurve(b, Kind::kTime, Kind::kDouble);
}
void animCurveTT(Builder& b) {
    animCurve(b, Kind::kTime, Kind::kTime);
}
void animCurveUL(Builder& b) {
    animCurve(b, Kind::kDouble, Kind::kDouble);
}
void animCurveUT(Builder& b) {
    animCurve(b, Kind::kDouble, Kind::kTime);
}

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

}  // namespace

const std::vector<TypeDef>& evaluatedTypeDefs() {
    static const std::vector<TypeDef> defs = {
        {"animCurveTL", animCurveTL, false, false, {}},
        {"animCurveTA", animCurveTL, false, false, {}},
        {"animCurveTU", animCurveTL, false, false, {}},
        {"animCurveTT", animCurveTT, false, false, {}},
        {"animCurveUL", animCurveUL, false, false, {}},
        {"animCurveUA", animCurveUL, false, false, {}},
        {"animCurveUU", animCurveUL, false, false, {}},
        {"animCurveUT", animCurveUT, false, false, {}},
        {"unitConversion", unitConversion, false, false, {}},
        {"timeToUnitConversion", timeToUnitConversion, false, false, {}},
        {"unitToTimeConversion", unitToTimeConversion, false, false, {}},
    };
    return defs;
}

}  // namespace detail
}  // namespace mayastub
