// The one table of node types the evaluator computes. A new type is one line here and its
// compute function (see Evaluator.h).

#include "ComputeFunctions.h"

#include <string>

namespace mayastub {
namespace detail {

namespace {

const ComputeEntry kComputeTable[] = {
    {"transform", computeDagOutputs},
    {"joint", computeJointOutputs},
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
    {"pointConstraint", computePointConstraint},
    {"orientConstraint", computeOrientConstraint},
    {"aimConstraint", computeAimConstraint},
    {"lookAt", computeLookAt},
    {"parentConstraint", computeParentConstraint},
    {"scaleConstraint", computeScaleConstraint},
};

}  // namespace

ComputeFn computeFunctionFor(const std::string& typeName) {
    for (const ComputeEntry& e : kComputeTable)
        if (typeName == e.nodeType)
            return e.compute;
    return nullptr;
}

}  // namespace detail
}  // namespace mayastub
