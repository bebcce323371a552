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

// A quaternion as a compound of four doubles (x, y, z, w).
void quat(Builder& b, const char* longName, const char* shortName) {
    const uint32_t p = b.add(longName, shortName, Kind::kCompound);
    const char* const suffixLong[4] = {"X", "Y", "Z", "W"};
    const char* const suffixShort[4] = {"x", "y", "z", "w"};
    for (int i = 0; i < 4; ++i)
        b.add((std::string(longName) + suffixLong[i]).c_str(),
              (std::string(shortName) + suffixShort[i]).c_str(), Kind::kDouble,
              Value(i == 3 ? 1.0 : 0.0), static_cast<int32_t>(p));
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

void matrixList(Builder& b) {
    dependNodeAttributes(b);
    b.multi("matrixIn", "i", Kind::kMatrix);
    b.add("matrixSum", "o", Kind::kMatrix);
}

void wtAddMatrix(Builder& b) {
    dependNodeAttributes(b);
    const int32_t i = static_cast<int32_t>(b.multi("wtMatrix", "i", Kind::kCompound));
    b.add("matrixIn", "m", Kind::kMatrix, Value(), i);
    b.add("weightIn", "w", Kind::kDouble, Value(), i);
    b.add("matrixSum", "o", Kind::kMatrix);
}

void matrixInOut(Builder& b) {
    dependNodeAttributes(b);
    b.add("inputMatrix", "imat", Kind::kMatrix);
    b.add("outputMatrix", "omat", Kind::kMatrix);
}

void holdMatrix(Builder& b) {
    dependNodeAttributes(b);
    b.add("inMatrix", "i", Kind::kMatrix);
    b.add("outMatrix", "o", Kind::kMatrix);
}

void fourByFourMatrix(Builder& b) {
    dependNodeAttributes(b);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            const std::string digits = std::to_string(r) + std::to_string(c);
            b.add(("in" + digits).c_str(), ("i" + digits).c_str(), Kind::kDouble,
                  Value(r == c ? 1.0 : 0.0));
        }
    b.add("output", "o", Kind::kMatrix);
}

void composeMatrix(Builder& b) {
    dependNodeAttributes(b);
    vec3(b, "inputTranslate", "it");
    vec3(b, "inputRotate", "ir");
    vec3(b, "inputScale", "is", kNoAttr, kOne);
    vec3(b, "inputShear", "ish");
    quat(b, "inputQuat", "iq");
    b.add("inputRotateOrder", "iro", Kind::kShort);
    b.add("useEulerRotation", "uer", Kind::kBool, Value(true));
    b.add("outputMatrix", "omat", Kind::kMatrix);
}

void decomposeMatrix(Builder& b) {
    dependNodeAttributes(b);
    b.add("inputMatrix", "imat", Kind::kMatrix);
    b.add("inputRotateOrder", "ro", Kind::kShort);
    vec3(b, "outputTranslate", "ot");
    vec3(b, "outputRotate", "or");
    vec3(b, "outputScale", "os", kNoAttr, kOne);
    vec3(b, "outputShear", "osh");
    quat(b, "outputQuat", "oq");
}

void pickMatrix(Builder& b) {
    matrixInOut(b);
    b.add("useScale", "sca", Kind::kBool, Value(true));
    b.add("useShear", "she", Kind::kBool, Value(true));
    b.add("useRotate", "rot", Kind::kBool, Value(true));
    b.add("useTranslate", "tra", Kind::kBool, Value(true));
}

void blendMatrix(Builder& b) {
    matrixInOut(b);
    b.add("envelope", "env", Kind::kDouble, Value(1.0));
    const int32_t tgt = static_cast<int32_t>(b.multi("target", "tgt", Kind::kCompound));
    b.add("targetMatrix", "tmat", Kind::kMatrix, Value(), tgt);
    b.add("useMatrix", "umat", Kind::kBool, Value(true), tgt);
    b.add("weight", "wgt", Kind::kDouble, Value(1.0), tgt);
    b.add("scaleWeight", "sca", Kind::kDouble, Value(1.0), tgt);
    b.add("translateWeight", "tra", Kind::kDouble, Value(1.0), tgt);
    b.add("rotateWeight", "rot", Kind::kDouble, Value(1.0), tgt);
    b.add("shearWeight", "she", Kind::kDouble, Value(1.0), tgt);
}

void aimMatrix(Builder& b) {
    matrixInOut(b);
    b.add("envelope", "env", Kind::kDouble, Value(1.0));
    vec3(b, "primaryInputAxis", "pmi", kNoAttr, {1, 0, 0});
    b.add("primaryMode", "pm", Kind::kShort, Value(int16_t(1)));
    vec3(b, "primaryTargetVector", "pmiv");
    b.add("primaryTargetMatrix", "pmat", Kind::kMatrix);
    vec3(b, "secondaryInputAxis", "smi", kNoAttr, {0, 1, 0});
    b.add("secondaryMode", "sm", Kind::kShort);
    vec3(b, "secondaryTargetVector", "smiv");
    b.add("secondaryTargetMatrix", "smat", Kind::kMatrix);
    b.add("preSpaceMatrix", "prsm", Kind::kMatrix);
    b.add("postSpaceMatrix", "psm", Kind::kMatrix);
}

void eulerToQuat(Builder& b) {
    dependNodeAttributes(b);
    vec3(b, "inputRotate", "irt");
    b.add("inputRotateOrder", "iro", Kind::kShort);
    quat(b, "outputQuat", "oq");
}

void quatToEuler(Builder& b) {
    dependNodeAttributes(b);
    quat(b, "inputQuat", "iq");
    b.add("inputRotateOrder", "iro", Kind::kShort);
    vec3(b, "outputRotate", "ort");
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
        {"multMatrix", matrixList, false, false, {}},
        {"addMatrix", matrixList, false, false, {}},
        {"wtAddMatrix", wtAddMatrix, false, false, {}},
        {"inverseMatrix", matrixInOut, false, false, {}},
        {"transposeMatrix", matrixInOut, false, false, {}},
        {"holdMatrix", holdMatrix, false, false, {}},
        {"fourByFourMatrix", fourByFourMatrix, false, false, {}},
        {"composeMatrix", composeMatrix, false, false, {}},
        {"decomposeMatrix", decomposeMatrix, false, false, {}},
        {"pickMatrix", pickMatrix, false, false, {}},
        {"blendMatrix", blendMatrix, false, false, {}},
        {"aimMatrix", aimMatrix, false, false, {}},
        {"eulerToQuat", eulerToQuat, false, false, {}},
        {"quatToEuler", quatToEuler, false, false, {}},
    };
    return defs;
}

}  // namespace detail
}  // namespace mayastub
