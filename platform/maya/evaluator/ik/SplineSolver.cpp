// The spline solver (SplineSolver.h): points found along the curve by arc length and chord,
// bones turned onto them by the smallest rotation from the pose they had, then twisted.

#include "SplineSolver.h"

#include "curves/CurveMath.h"

#include <algorithm>
#include <cmath>

namespace mayastub {
namespace rig {

namespace {

Vec3 positionOf(const MMatrix& m) {
    return {m.matrix[3][0], m.matrix[3][1], m.matrix[3][2]};
}

MMatrix linearPart(MMatrix m) {
    m.matrix[3][0] = m.matrix[3][1] = m.matrix[3][2] = 0.0;
    return m;
}

// The share of the twist a joint at `at` (0 start, 1 last) has.
double twistShare(int type, double at) {
    switch (type) {
        case kTwistEaseIn:
            return at * at;
        case kTwistEaseOut:
            return 1.0 - (1.0 - at) * (1.0 - at);
        case kTwistEaseInOut:
            return at * at * (3.0 - 2.0 * at);
        default:
            return at;
    }
}

class Along {
  public:
    explicit Along(const NurbsCurveData& data) : m_curve(data), m_length(m_curve.length()) {
        const curves::CurveSample end = m_curve.sample(m_curve.maxParam());
        m_end = end.point;
        m_endTangent = normalized(end.d1);
    }

    double length() const { return m_length; }
    Vec3 at(double s) const { return m_curve.sample(m_curve.paramAtLength(s)).point; }

    // The first point past arc length `from` at distance `reach` from `origin`; `from` moves on
    // to it.
    Vec3 next(const Vec3& origin, double reach, double& from) const {
        const double step = std::max(reach / 8.0, 1e-9 * std::max(1.0, m_length));
        double lo = from;
        while (lo < m_length) {
            const double hi = std::min(lo + step, m_length);
            if (distance(origin, at(hi)) >= reach) {
                double a = lo, b = hi;
                for (int i = 0; i < 60 && b - a > 1e-15 * std::max(1.0, m_length); ++i) {
                    const double mid = 0.5 * (a + b);
                    (distance(origin, at(mid)) >= reach ? b : a) = mid;
                }
                from = b;
                return at(b);
            }
            lo = hi;
        }
        from = m_length;
        // Past the end: along the end's tangent, where the line is `reach` from the origin.
        const Vec3 d = sub(m_end, origin);
        const double b = dot(d, m_endTangent);
        const double c = dot(d, d) - reach * reach;
        const double root = b * b - c;
        const double u = root > 0 ? -b + std::sqrt(root) : std::max(0.0, -b);
        return add(m_end, mul(m_endTangent, u));
    }

  private:
    static double distance(const Vec3& a, const Vec3& b) { return rig::length(sub(a, b)); }

    curves::Curve m_curve;
    double m_length;
    Vec3 m_end;
    Vec3 m_endTangent;
};

}  // namespace

std::vector<Vec3> solveSplineChain(const IkChain& chain, const NurbsCurveData& curve,
                                   const SplineGoal& goal) {
    std::vector<Vec3> out;
    const size_t n = chain.joints.size();
    if (n == 0)
        return out;
    const Along along(curve);
    // Each bone as its joint holds it: where the next joint (or the effector) sits in its space.
    std::vector<Vec3> bones(n);
    for (size_t i = 0; i < n; ++i)
        bones[i] = positionOf(i + 1 < n ? chain.joints[i + 1].post : chain.effector);

    double s = std::min(std::max(goal.offset, 0.0), 1.0) * along.length();
    MMatrix parent = chain.parentWorld;
    double twistBefore = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const IkJoint& j = chain.joints[i];
        MMatrix rotation = eulerMatrix(j.rotate, j.rotateOrder);
        const MMatrix world = j.pre * rotation * j.post * parent;
        const Vec3 origin = positionOf(world);
        const Vec3 bone = transformVector(bones[i], world);
        const double reach = length(bone);
        MMatrix w;
        if (reach > 0.0) {
            const Vec3 target = along.next(origin, reach, s);
            const Vec3 aim = normalized(sub(target, origin));
            w = arcRotation(normalized(bone), aim);
            const double share =
                n > 1 ? twistShare(goal.twistType, double(i) / double(n - 1)) : 1.0;
            const double angle = (i == 0 ? goal.roll : 0.0) + goal.twist * (share - twistBefore);
            twistBefore = share;
            w = w * axisAngleRotation(aim, angle);
        }
        const MMatrix frame = linearPart(j.post * parent);
        rotation = rotationOf(rotation * (frame * w * frame.inverse()));
        const Vec3 r = eulerNear(rotation, j.rotateOrder, j.rotate);
        out.push_back(r);
        parent = j.pre * eulerMatrix(r, j.rotateOrder) * j.post * parent;
    }
    return out;
}

}  // namespace rig
}  // namespace mayastub
