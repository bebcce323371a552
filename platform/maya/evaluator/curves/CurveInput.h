#pragma once

// What the records of the curves family share: reading a curve-valued input, and their add
// functions.

#include "CurveMath.h"
#include "NodeFamilies.h"

namespace mayastub {
namespace detail {

// The curve an input attribute reads (`holder` keeps it alive). False, with one warning naming
// the plug and keeping what the node drives at its stored values, when it reads no curve or one
// that cannot be evaluated.
bool curveInput(Evaluation& eval, const Node& node, uint32_t attr, Value& holder,
                const NurbsCurveData*& curve);

inline Value vectorValue(const curves::Vec3& v) {
    return Value(Double3{v[0], v[1], v[2]});
}

void addNurbsCurveShapeType(NodeTypeList& list);
void addMotionPathType(NodeTypeList& list);
void addPointOnCurveInfoType(NodeTypeList& list);
void addCurveInfoType(NodeTypeList& list);

}  // namespace detail
}  // namespace mayastub
