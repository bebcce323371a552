// The single chain, rotate plane and two bone solvers on plain chains (IkSolvers.h).

#include "IkSolvers.h"

#include <cmath>

namespace mayastub {
namespace rig {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Below this (relative to the bones' lengths) a chain counts as straight.
constexpr double kStraight = 1e-9;

Vec3 positionOf(const MMatrix& m) {
    return {m.matrix[3][0], m.matrix[3][1], m.matrix[3][2]};
}

MMatrix linearPart(MMatrix m) {
    m.matrix[3][0] = m.matrix[3][1] = m.matrix[3][2] = 0.0;
    return m;
}

double angleBetween(const Vec3& a, const Vec3& b) {
    return std::atan2(length(cross(a, b)), dot(a, b));
}

// The part of v square to the unit axis.
Vec3 across(const Vec3& v, const Vec3& axis) {
    return sub(v, mul(axis, dot(v, axis)));
}

// The chain's pose as one rotation matrix per joint, turned by rotations about joint pivots.
class Pose {
  public:
    Pose(const IkChain& chain, const std::vector<Vec3>& angles) : m_chain(&chain) {
        for (size_t i = 0; i < chain.joints.size(); ++i)
            m_rotation.push_back(eulerMatrix(angles[i], chain.joints[i].rotateOrder));
        update();
    }

    size_t size() const { return m_rotation.size(); }
    Vec3 joint(size_t i) const { return positionOf(m_world[i]); }
    Vec3 effector() const { return transformPoint({0, 0, 0}, m_chain->effector * m_world.back()); }

    // Turns joint i, and everything below it, by a world-space rotation about the joint.
    void turn(size_t i, const MMatrix& worldRotation) {
        const IkJoint& j = m_chain->joints[i];
        const MMatrix frame = linearPart(j.post * (i == 0 ? m_chain->parentWorld : m_world[i - 1]));
        const MMatrix local = frame * worldRotation * frame.inverse();
        m_rotation[i] = rotationOf(m_rotation[i] * local);
        update();
    }

    Vec3 angles(size_t i, const Vec3& near) const {
        return eulerNear(m_rotation[i], m_chain->joints[i].rotateOrder, near);
    }

  private:
    void update() {
        m_world.resize(m_rotation.size());
        MMatrix parent = m_chain->parentWorld;
        for (size_t i = 0; i < m_rotation.size(); ++i) {
            const IkJoint& j = m_chain->joints[i];
            m_world[i] = j.pre * m_rotation[i] * j.post * parent;
            parent = m_world[i];
        }
    }

    const IkChain* m_chain;
    std::vector<MMatrix> m_rotation;
    std::vector<MMatrix> m_world;
};

std::vector<Vec3> startAngles(const IkChain& chain) {
    std::vector<Vec3> out;
    for (const IkJoint& j : chain.joints)
        out.push_back(j.rotate);
    return out;
}

// The normal of the plane the chain bends in (start, second joint, effector); zero when straight.
Vec3 bendNormal(const Pose& pose) {
    const Vec3 s = pose.joint(0);
    const Vec3 m = pose.joint(1);
    const Vec3 e = pose.effector();
    const Vec3 u = sub(s, m), v = sub(e, m);
    const Vec3 n = cross(u, v);
    return length(n) > kStraight * length(u) * length(v) ? normalized(n) : Vec3{0, 0, 0};
}

// Bends the middle joint of a two-bone chain about `normal` so that the effector ends up as far
// from the start as the handle is, or as near as the bones allow.
void bend(Pose& pose, const Vec3& normal, const Vec3& goal) {
    const Vec3 s = pose.joint(0);
    const Vec3 m = pose.joint(1);
    const Vec3 e = pose.effector();
    const Vec3 u = sub(s, m), v = sub(e, m);
    const double a = length(u), b = length(v);
    if (a <= 0.0 || b <= 0.0)
        return;
    double d = length(sub(goal, s));
    d = std::fmin(std::fmax(d, std::fabs(a - b)), a + b);
    const double c = std::fmin(1.0, std::fmax(-1.0, (a * a + b * b - d * d) / (2 * a * b)));
    pose.turn(1, axisAngleRotation(normal, std::acos(c) - angleBetween(u, v)));
}

// Cyclic coordinate descent for longer chains: each joint from the end up turns the effector
// towards the handle.
void descend(Pose& pose, const IkGoal& goal) {
    for (int it = 0; it < goal.maxIterations; ++it) {
        for (size_t i = pose.size(); i-- > 0;) {
            const Vec3 p = pose.joint(i);
            pose.turn(i, arcRotation(sub(pose.effector(), p), sub(goal.position, p)));
        }
        if (length(sub(pose.effector(), goal.position)) <= goal.tolerance)
            return;
    }
}

// Turns the chain about the start-to-handle axis so that its bend normal is where the pole
// vector puts it (the middle joints on the pole's side), then by the twist.
void orientPlane(Pose& pose, const Vec3& normal, const IkChain& chain, const IkGoal& goal) {
    const Vec3 s = pose.joint(0);
    const Vec3 axis = normalized(sub(goal.position, s));
    if (length(axis) == 0.0)
        return;
    double angle = goal.twist;
    const Vec3 pole = normalized(across(transformVector(goal.poleVector, chain.parentWorld), axis));
    const Vec3 have = normalized(across(normal, axis));
    if (length(pole) > 0.0 && length(have) > 0.0) {
        const Vec3 want = cross(axis, pole);
        angle += std::atan2(dot(cross(have, want), axis), dot(have, want));
    }
    if (angle != 0.0)
        pose.turn(0, axisAngleRotation(axis, angle));
}

Vec3 clampToLimits(const IkJoint& j, Vec3 r) {
    for (int k = 0; k < 3; ++k) {
        if (j.minLimited[k] && r[k] < j.minLimit[k])
            r[k] = j.minLimit[k];
        if (j.maxLimited[k] && r[k] > j.maxLimit[k])
            r[k] = j.maxLimit[k];
    }
    return r;
}

}  // namespace

std::vector<MMatrix> chainWorlds(const IkChain& chain, const std::vector<Vec3>* rotate) {
    std::vector<MMatrix> out;
    MMatrix parent = chain.parentWorld;
    for (size_t i = 0; i < chain.joints.size(); ++i) {
        const IkJoint& j = chain.joints[i];
        const Vec3& r = rotate ? (*rotate)[i] : j.rotate;
        parent = j.pre * eulerMatrix(r, j.rotateOrder) * j.post * parent;
        out.push_back(parent);
    }
    return out;
}

IkSolution solveChain(const IkChain& chain, IkSolverType type, const IkGoal& goal) {
    IkSolution out;
    if (chain.joints.empty())
        return out;
    std::vector<Vec3> from = startAngles(chain);
    Pose pose(chain, from);
    Vec3 normal = chain.joints.size() >= 2 ? bendNormal(pose) : Vec3{0, 0, 0};
    // A chain already at the handle, within the solver's tolerance, keeps its pose: the solve
    // starts from it and has nothing to do.
    const bool there = length(sub(pose.effector(), goal.position)) <= goal.tolerance;
    if (!there) {
        if (chain.joints.size() >= 2 && length(normal) == 0.0) {
            // Straight: the preferred angles say which way it bends.
            std::vector<Vec3> preferred = from;
            for (size_t i = 1; i < chain.joints.size(); ++i)
                preferred[i] = chain.joints[i].preferredAngle;
            Pose bent(chain, preferred);
            normal = bendNormal(bent);
            if (length(normal) > 0.0)
                pose = bent;
        }
        if (chain.joints.size() == 2 && length(normal) > 0.0) {
            bend(pose, normal, goal.position);
        } else if (chain.joints.size() > 2 && length(normal) > 0.0) {
            descend(pose, goal);
            normal = bendNormal(pose);
        }
        // Aim the chain at the handle; its bend normal turns with it.
        const Vec3 s = pose.joint(0);
        const MMatrix aim = arcRotation(sub(pose.effector(), s), sub(goal.position, s));
        pose.turn(0, aim);
        normal = transformVector(normal, aim);
    }
    if (type != kSingleChainSolver && length(normal) > 0.0)
        orientPlane(pose, normal, chain, goal);
    out.rotate.resize(chain.joints.size());
    for (size_t i = 0; i < chain.joints.size(); ++i)
        out.rotate[i] = clampToLimits(chain.joints[i], pose.angles(i, chain.joints[i].rotate));
    const std::vector<MMatrix> worlds = chainWorlds(chain, &out.rotate);
    const Vec3 end = transformPoint({0, 0, 0}, chain.effector * worlds.back());
    out.reached = length(sub(end, goal.position)) <= goal.tolerance;
    return out;
}

Vec3 eulerNear(const MMatrix& rotation, int order, const Vec3& near) {
    static const int kAxes[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1},
                                    {0, 2, 1}, {1, 0, 2}, {2, 1, 0}};
    const int* ax = kAxes[order >= 0 && order < 6 ? order : 0];
    const Vec3 base = matrixEuler(rotation, order);
    Vec3 flipped = base;
    flipped[ax[0]] += kPi;
    flipped[ax[1]] = kPi - flipped[ax[1]];
    flipped[ax[2]] += kPi;
    Vec3 best = base;
    double bestDistance = -1.0;
    for (Vec3 r : {base, flipped}) {
        double distance = 0.0;
        for (int k = 0; k < 3; ++k) {
            r[k] += 2 * kPi * std::round((near[k] - r[k]) / (2 * kPi));
            distance += std::fabs(near[k] - r[k]);
        }
        if (bestDistance < 0.0 || distance < bestDistance) {
            best = r;
            bestDistance = distance;
        }
    }
    return best;
}

Vec3 blendRotation(const Vec3& fk, const Vec3& ik, int order, double weight) {
    if (weight >= 1.0)
        return ik;
    if (weight <= 0.0)
        return fk;
    const Quat a = eulerQuat(fk, order);
    Quat b = eulerQuat(ik, order);
    if (dot(a, b) < 0.0)
        b = {-b.x, -b.y, -b.z, -b.w};
    Vec3 near;
    for (int k = 0; k < 3; ++k)
        near[k] = fk[k] + (ik[k] - fk[k]) * weight;
    return eulerNear(quatMatrix(slerp(a, b, weight)), order, near);
}

}  // namespace rig
}  // namespace mayastub
