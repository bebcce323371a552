// Attributes of the rig node types the evaluator computes: constraints (transforms, as in Maya)
// and the matrix nodes. Maya's long and short names and documented defaults; angles in radians.

#include "TypeBuilder.h"

namespace mayastub {
namespace detail {

namespace {

const Double3 kZero = {0, 0, 0};
const Double3 kOne = {1, 1, 1};

// A double3 with X/Y/Z children named after it, optionally inside a compound.
uint32_t vec3(Builder& b, const char* longName, const char* shortName, int32_t parent = kNoAttr,
              Double3 def = kZero) {
    const uint32_t p = b.add(longName, shortName, Kind::kDouble3, Value(def), parent);
    for (int i = 0; i < 3; ++i)
        b.add((std::string(longName) + kXYZLong[i]).c_str(),
              (std::string(shortName) + kXYZShort[i]).c_str(), Kind::kDouble, Value(def[i]), p);
    return p;
}

uint32_t constraintBase(Builder& b) {
    transformAttributes(b);
    b.add("enableRestPosition", "erp", Kind::kBool);
    b.add("lockOutput", "lo", Kind::kBool);
    return b.multi("target", "tg", Kind::kCompound);
}

// What every target that gives a position carries.
void targetPoint(Builder& b, int32_t tg) {
    vec3(b, "targetTranslate", "tt", tg);
    vec3(b, "targetRotatePivot", "trp", tg);
    vec3(b, "targetRotateTranslate", "trt", tg);
}

void targetTail(Builder& b, int32_t tg) {
    b.add("targetParentMatrix", "tpm", Kind::kMatrix, Value(), tg);
    b.add("targetWeight", "tw", Kind::kDouble, Value(1.0), tg);
}

void targetJoint(Builder& b, int32_t tg) {
    vec3(b, "targetJointOrient", "tjo", tg);
    b.add("targetScaleCompensate", "tsc", Kind::kBool, Value(), tg);
    vec3(b, "targetInverseScale", "tis", tg, kOne);
}

void constrainedPivot(Builder& b) {
    b.add("constraintParentInverseMatrix", "cpim", Kind::kMatrix);
    vec3(b, "constraintRotatePivot", "crp");
    vec3(b, "constraintRotateTranslate", "crt");
}

void constrainedRotation(Builder& b) {
    b.add("constraintRotateOrder", "cro", Kind::kShort);
    vec3(b, "constraintJointOrient", "cjo");
    vec3(b, "inverseScale", "is", kNoAttr, kOne);
    vec3(b, "constraintRotate", "cr");
    vec3(b, "restRotate", "rsrr");
}

void pointConstraint(Builder& b) {
    const int32_t tg = static_cast<int32_t>(constraintBase(b));
    targetPoint(b, tg);
    targetTail(b, tg);
    constrainedPivot(b);
    vec3(b, "offset", "o");
    vec3(b, "constraintTranslate", "ct");
    vec3(b, "restTranslate", "rst");
}

void orientConstraint(Builder& b) {
    const int32_t tg = static_cast<int32_t>(constraintBase(b));
    vec3(b, "targetRotate", "tr", tg);
    b.add("targetRotateOrder", "tro", Kind::kShort, Value(), tg);
    targetJoint(b, tg);
    targetTail(b, tg);
    b.add("constraintParentInverseMatrix", "cpim", Kind::kMatrix);
    constrainedRotation(b);
    vec3(b, "offset", "o");
    b.add("interpType", "int", Kind::kShort, Value(int16_t(1)));
    vec3(b, "lastTargetRotate", "lr");
}

void aimBase(Builder& b) {
    const int32_t tg = static_cast<int32_t>(constraintBase(b));
    targetPoint(b, tg);
    targetTail(b, tg);
    constrainedPivot(b);
    vec3(b, "constraintTranslate", "ct");
    constrainedRotation(b);
    vec3(b, "aimVector", "a", kNoAttr, {1, 0, 0});
    vec3(b, "upVector", "u", kNoAttr, {0, 1, 0});
    vec3(b, "worldUpVector", "wu", kNoAttr, {0, 1, 0});
    b.add("worldUpMatrix", "wum", Kind::kMatrix);
    b.add("worldUpType", "wut", Kind::kShort, Value(int16_t(3)));
    vec3(b, "offset", "o");
}

void aimConstraint(Builder& b) {
    aimBase(b);
}

// The camera aim of Maya's camera-and-aim rigs: an aim constraint with a twist about the aim.
void lookAt(Builder& b) {
    aimBase(b);
    b.add("twist", "tws", Kind::kDouble);
    b.add("distanceBetween", "db", Kind::kDouble);
}

void parentConstraint(Builder& b) {
    const int32_t tg = static_cast<int32_t>(constraintBase(b));
    targetPoint(b, tg);
    vec3(b, "targetRotate", "tr", tg);
    b.add("targetRotateOrder", "tro", Kind::kShort, Value(), tg);
    vec3(b, "targetScale", "ts", tg, kOne);
    targetJoint(b, tg);
    vec3(b, "targetOffsetTranslate", "tot", tg);
    vec3(b, "targetOffsetRotate", "tor", tg);
    targetTail(b, tg);
    constrainedPivot(b);
    constrainedRotation(b);
    vec3(b, "constraintTranslate", "ct");
    b.add("interpType", "int", Kind::kShort, Value(int16_t(1)));
    vec3(b, "restTranslate", "rst");
    vec3(b, "lastTargetRotate", "lr");
}

void scaleConstraint(Builder& b) {
    const int32_t tg = static_cast<int32_t>(constraintBase(b));
    vec3(b, "targetScale", "ts", tg, kOne);
    targetTail(b, tg);
    b.add("constraintParentInverseMatrix", "cpim", Kind::kMatrix);
    vec3(b, "offset", "o", kNoAttr, kOne);
    vec3(b, "constraintScale", "cs", kNoAttr, kOne);
    vec3(b, "restScale", "rsrs", kNoAttr, kOne);
}

}  // namespace

const std::vector<TypeDef>& rigTypeDefs() {
    static const std::vector<TypeDef> defs = {
        {"pointConstraint", pointConstraint, true, true, {MFn::kTransform}},
        {"orientConstraint", orientConstraint, true, true, {MFn::kTransform}},
        {"aimConstraint", aimConstraint, true, true, {MFn::kTransform}},
        {"lookAt", lookAt, true, true, {MFn::kTransform}},
        {"parentConstraint", parentConstraint, true, true, {MFn::kTransform}},
        {"scaleConstraint", scaleConstraint, true, true, {MFn::kTransform}},
    };
    return defs;
}

}  // namespace detail
}  // namespace mayastub
