#pragma once

// The spline solver behind an ikHandle with an ikSplineSolver: the chain's joints laid along a
// curve, each bone keeping its length, then rolled and twisted about the bones. A plain function
// of the chain and the curve in world space: no scene involved.

#include "IkSolvers.h"

#include <mayastub/CurveData.h>

#include <vector>

namespace mayastub {
namespace rig {

// Maya's twistType: how the twist spreads from the start joint (none) to the last (all of it).
enum SplineTwist { kTwistLinear = 0, kTwistEaseIn = 1, kTwistEaseOut = 2, kTwistEaseInOut = 3 };

struct SplineGoal {
    double offset = 0.0;  // where along the curve the chain starts, as a fraction of its length
    double roll = 0.0;    // the whole chain about its start joint's bone
    double twist = 0.0;   // reached at the last joint
    int twistType = kTwistLinear;
};

// The rotations that lay the chain along the curve (which must be valid), starting where its
// start joint is: each next joint goes to the first point further along the curve at its bone's
// length, past the curve's end along the end's tangent.
std::vector<Vec3> solveSplineChain(const IkChain& chain, const NurbsCurveData& curve,
                                   const SplineGoal& goal);

}  // namespace rig
}  // namespace mayastub
