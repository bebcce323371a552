// The one table of node types the evaluator computes. A new type is one line here and its
// compute function (see Evaluator.h).

#include "ComputeFunctions.h"

#include <mutex>
#include <string>
#include <unordered_map>

namespace mayastub {
namespace detail {

namespace {

const ComputeEntry kComputeTable[] = {
    {"animCurveTL", computeAnimCurveTime},
    {"animCurveTA", computeAnimCurveTime},
    {"animCurveTT", computeAnimCurveTime},
    {"animCurveTU", computeAnimCurveTime},
    {"animCurveUL", computeAnimCurveDriven},
    {"animCurveUA", computeAnimCurveDriven},
    {"animCurveUT", computeAnimCurveDriven},
    {"animCurveUU", computeAnimCurveDriven},
    {"unitConversion", computeUnitConversion},
    {"timeToUnitConversion", computeTimeToUnitConversion},
    {"unitToTimeConversion", computeUnitToTimeConversion},
    {"transform", computeDagOutputs},
    {"joint", computeDagOutputs},
    {"mesh", computeDagOutputs},
    {"nurbsCurve", computeDagOutputs},
    {"nurbsSurface", computeDagOutputs},
    {"locator", computeDagOutputs},
    {"camera", computeDagOutputs},
    {"pointLight", computeDagOutputs},
    {"spotLight", computeDagOutputs},
    {"directionalLight", computeDagOutputs},
    {"areaLight", computeDagOutputs},
    {"ambientLight", computeDagOutputs},
    {"volumeLight", computeDagOutputs},
    {"multMatrix", computeMultMatrix},
    {"addMatrix", computeAddMatrix},
    {"wtAddMatrix", computeWtAddMatrix},
    {"inverseMatrix", computeInverseMatrix},
    {"transposeMatrix", computeTransposeMatrix},
    {"holdMatrix", computeHoldMatrix},
    {"fourByFourMatrix", computeFourByFourMatrix},
    {"composeMatrix", computeComposeMatrix},
    {"decomposeMatrix", computeDecomposeMatrix},
    {"pickMatrix", computePickMatrix},
    {"blendMatrix", computeBlendMatrix},
    {"aimMatrix", computeAimMatrix},
    {"eulerToQuat", computeEulerToQuat},
    {"quatToEuler", computeQuatToEuler},
    {"pointConstraint", computePointConstraint},
    {"orientConstraint", computeOrientConstraint},
    {"aimConstraint", computeAimConstraint},
    {"lookAt", computeLookAt},
    {"parentConstraint", computeParentConstraint},
    {"scaleConstraint", computeScaleConstraint},
};

}  // namespace

ComputeFn computeFunctionOf(const TypeInfo& type) {
    // Types live for the process, so their answers can be kept by address.
    static std::mutex mutex;
    static auto* byType = new std::unordered_map<const TypeInfo*, ComputeFn>();
    std::lock_guard<std::mutex> lock(mutex);
    auto it = byType->find(&type);
    if (it != byType->end())
        return it->second;
    ComputeFn fn = nullptr;
    for (const ComputeEntry& e : kComputeTable)
        if (type.name == e.nodeType)
            fn = e.compute;
    byType->emplace(&type, fn);
    return fn;
}

}  // namespace detail
}  // namespace mayastub
