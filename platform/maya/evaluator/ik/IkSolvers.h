#pragma once

// The joint chain solvers behind Maya's ikHandle (single chain, rotate plane, two bone), as plain
// functions of a chain's joints and a goal: no scene involved. Row vectors (p' = p x M), radians.

#include <mayastub/RigMath.h>
#include <maya/MMatrix.h>

#include <vector>

namespace mayastub {
namespace rig {

// One joint of a chain: its local matrix is pre x R(rotate, rotateOrder) x post, where pre holds
// scale and rotate axis and post the joint orient, inverse scale and translate.
struct IkJoint {
    MMatrix pre;
    Vec3 rotate = {0, 0, 0};  // the pose the solve starts from (the forward-kinematics one)
    int rotateOrder = kXYZ;
    MMatrix post;
    Vec3 preferredAngle = {0, 0, 0};
    bool minLimited[3] = {false, false, false};
    bool maxLimited[3] = {false, false, false};
    Vec3 minLimit = {0, 0, 0};
    Vec3 maxLimit = {0, 0, 0};
};

// The joints a handle drives, start joint first, down to the one the end effector sits under.
struct IkChain {
    MMatrix parentWorld;  // the start joint's parent's world matrix
    std::vector<IkJoint> joints;
    MMatrix effector;  // the end effector's matrix under the last joint
};

// The spline solver's chains are laid along a curve by SplineSolver.h, not by solveChain.
enum IkSolverType { kSingleChainSolver, kRotatePlaneSolver, kTwoBoneSolver, kSplineSolver };

struct IkGoal {
    Vec3 position = {0, 0, 0};    // the handle's world position
    Vec3 poleVector = {0, 0, 1};  // in the start joint's parent space
    double twist = 0.0;           // about the start-to-handle axis
    int maxIterations = 100;      // chains of more than two bones
    double tolerance = 1e-5;
};

struct IkSolution {
    std::vector<Vec3> rotate;  // per joint, in its rotate order, near the pose it started from
    bool reached = false;      // whether the effector got to the handle
};

// The world matrices of the chain's joints for the given rotations (the joints' own when null).
std::vector<MMatrix> chainWorlds(const IkChain& chain, const std::vector<Vec3>* rotate = nullptr);

// The rotations that bring the chain's effector to the goal. A straight chain bends the way its
// preferred angles bend it; one that cannot bend, or cannot reach, points straight at the handle.
IkSolution solveChain(const IkChain& chain, IkSolverType type, const IkGoal& goal);

// The Euler angles of a rotation closest to `near`: every equivalent triple (the flipped one,
// and whole turns added to each angle) is considered.
Vec3 eulerNear(const MMatrix& rotation, int order, const Vec3& near);

// The joint rotations blended from forward kinematics (weight 0) to the solution (weight 1), by
// quaternions along the shorter arc.
Vec3 blendRotation(const Vec3& fk, const Vec3& ik, int order, double weight);

}  // namespace rig
}  // namespace mayastub
