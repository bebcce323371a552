#pragma once

// Evaluation of NURBS curves in Maya's layout: points and derivatives at a parameter, arc length
// and the parameter at a length, for any degree, open, closed or periodic, rational or not.

#include <mayastub/CurveData.h>
#include <mayastub/RigMath.h>
#include <maya/MMatrix.h>

#include <vector>

namespace mayastub {
namespace curves {

using rig::Vec3;

// Position and its first two derivatives with respect to the parameter.
struct CurveSample {
    Vec3 point = {0, 0, 0};
    Vec3 d1 = {0, 0, 0};
    Vec3 d2 = {0, 0, 0};
};

class Curve {
  public:
    // The data must have passed checkCurveData and outlive the curve.
    explicit Curve(const NurbsCurveData& data);

    double minParam() const { return m_min; }
    double maxParam() const { return m_max; }
    // A parameter brought into the curve's range: wrapped round for a periodic curve, clamped
    // otherwise.
    double fit(double u) const;

    CurveSample sample(double u) const;
    // The length of the curve from its start to the parameter, and in all.
    double lengthTo(double u) const;
    double length() const { return m_lengths.empty() ? 0.0 : m_lengths.back(); }
    // The parameter at a length along the curve from its start (clamped to the curve).
    double paramAtLength(double s) const;

  private:
    int spanOf(double u) const;
    double spanLength(int span, double a, double b) const;
    double speed(double u) const;

    const NurbsCurveData& m_data;
    double m_min = 0.0;
    double m_max = 0.0;
    // Knot spans of non-zero width (index of their first knot) and the length at each one's end.
    std::vector<int> m_spans;
    std::vector<double> m_lengths;
};

// The curve with every vertex carried by a matrix (row vectors, p' = p x m).
NurbsCurveData transformed(const NurbsCurveData& data, const MMatrix& m);

// The unit tangent, principal normal (towards the centre of curvature) and curvature of a sample;
// a straight piece has a zero normal and curvature.
struct Frenet {
    Vec3 tangent = {0, 0, 0};
    Vec3 normal = {0, 0, 0};
    double curvature = 0.0;
};
Frenet frenet(const CurveSample& s);

}  // namespace curves
}  // namespace mayastub
