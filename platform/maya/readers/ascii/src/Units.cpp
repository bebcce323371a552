// Length and angle units: factors to the internal units, and which attributes hold which kind.

#include "Units.h"

#include <string_view>

namespace mayaascii::detail {

namespace {

struct NamedFactor {
    const char* name;
    double factor;
};

constexpr double kPi = 3.14159265358979323846;

const NamedFactor kLinear[] = {
    {"mm", 0.1},   {"millimeter", 0.1}, {"cm", 1.0},      {"centimeter", 1.0},
    {"m", 100.0},  {"meter", 100.0},    {"km", 100000.0}, {"kilometer", 100000.0},
    {"in", 2.54},  {"inch", 2.54},      {"ft", 30.48},    {"foot", 30.48},
    {"yd", 91.44}, {"yard", 91.44},     {"mi", 160934.4}, {"mile", 160934.4},
};

const NamedFactor kAngular[] = {
    {"deg", kPi / 180.0}, {"degree", kPi / 180.0},       {"rad", 1.0},
    {"radian", 1.0},      {"min", kPi / (180.0 * 60.0)}, {"sec", kPi / (180.0 * 3600.0)},
};

constexpr std::string_view kLinearAttributes[] = {
    "translate",
    "rotatePivot",
    "scalePivot",
    "rotatePivotTranslate",
    "scalePivotTranslate",
    "centerOfInterest",
    "orthographicWidth",
    "nearClipPlane",
    "farClipPlane",
    "focusDistance",
    "selectHandle",
    "minTransLimit",
    "maxTransLimit",
    "targetTranslate",
    "targetRotatePivot",
    "targetRotateTranslate",
    "targetOffsetTranslate",
    "constraintTranslate",
    "constraintRotatePivot",
    "constraintRotateTranslate",
    "restTranslate",
    "inputTranslate",
    "outputTranslate",
    "distanceBetween",
    "point1",
    "point2",
    "inPoint",
};

constexpr std::string_view kAngularAttributes[] = {
    "rotate",
    "rotateAxis",
    "jointOrient",
    "coneAngle",
    "penumbraAngle",
    "minRotLimit",
    "maxRotLimit",
    "targetRotate",
    "targetOffsetRotate",
    "targetJointOrient",
    "constraintRotate",
    "constraintJointOrient",
    "restRotate",
    "lastTargetRotate",
    "inputRotate",
    "outputRotate",
    "twist",
    "roll",
    "preferredAngle",
    "angle",
    "euler",
};

template <size_t N>
bool lookUp(const NamedFactor (&table)[N], std::string_view name, double& factor) {
    for (const NamedFactor& entry : table) {
        if (name == entry.name) {
            factor = entry.factor;
            return true;
        }
    }
    return false;
}

// "translateX" and "translate" hold the same kind of value.
bool matchesFamily(std::string_view longName, std::string_view family) {
    const size_t length = family.size();
    if (longName.size() != length && longName.size() != length + 1) {
        return false;
    }
    if (longName.compare(0, length, family) != 0) {
        return false;
    }
    if (longName.size() == length) {
        return true;
    }
    const char axis = longName[length];
    return axis == 'X' || axis == 'Y' || axis == 'Z';
}

}  // namespace

bool linearUnitFactor(std::string_view name, double& centimetres) {
    return lookUp(kLinear, name, centimetres);
}

bool angularUnitFactor(std::string_view name, double& radians) {
    return lookUp(kAngular, name, radians);
}

UnitKind builtInUnitKind(const std::string& nodeType, const std::string& longName) {
    if (matchesFamily(longName, "offset")) {
        if (nodeType == "pointConstraint") {
            return UnitKind::kLinear;
        }
        if (nodeType == "orientConstraint" || nodeType == "aimConstraint" || nodeType == "lookAt") {
            return UnitKind::kAngular;
        }
        return UnitKind::kNone;
    }
    for (std::string_view family : kLinearAttributes) {
        if (matchesFamily(longName, family)) {
            return UnitKind::kLinear;
        }
    }
    for (std::string_view family : kAngularAttributes) {
        if (matchesFamily(longName, family)) {
            return UnitKind::kAngular;
        }
    }
    return UnitKind::kNone;
}

}  // namespace mayaascii::detail
