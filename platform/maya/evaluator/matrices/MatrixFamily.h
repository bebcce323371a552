#pragma once

// The matrices family: the matrix nodes of rigs, one record per node type, gathering their
// inputs from plugs and leaving the math to mayastub/MatrixNodes.h.

#include "NodeFamilies.h"

#include <mayastub/MatrixNodes.h>

namespace mayastub {
namespace detail {

// A double3 input, `fallback` when it holds no three numbers.
inline rig::Vec3 vecOf(const Evaluation& eval, const Node& node, uint32_t attr,
                       const rig::Vec3& fallback) {
    const Value v = eval.input(node, attr);
    return v.componentCount() == 3 ? v.asDouble3() : fallback;
}

// A quaternion compound (Builder::quat): its four children follow its number.
inline rig::Quat quatOf(const Evaluation& eval, const Node& node, uint32_t compound) {
    return {eval.number(node, compound + 1), eval.number(node, compound + 2),
            eval.number(node, compound + 3), eval.number(node, compound + 4, 1.0)};
}

// Marks the four children of a quaternion output as outputs: each is asked for on its own.
inline void quatOutput(Builder& b, uint32_t compound) {
    for (uint32_t i = 1; i <= 4; ++i)
        b.output(compound + i);
}

// One component of a quaternion output by the child asked for.
inline Value quatComponent(const rig::Quat& q, uint32_t compound, const PlugKey& plug) {
    const double parts[4] = {q.x, q.y, q.z, q.w};
    return Value(parts[plug.attr - compound - 1]);
}

// Each record file adds its types.
void addMatrixArithmeticTypes(NodeTypeList& list);  // MatrixArithmetic.cpp
void addMatrixTransformTypes(NodeTypeList& list);   // MatrixTransforms.cpp
void addQuatTypes(NodeTypeList& list);              // QuatNodes.cpp

}  // namespace detail
}  // namespace mayastub
