#pragma once

// The data of a NURBS curve as a curve shape holds it (its `cached` attribute, a `local` or
// `worldSpace` output): degree, form, knots and control vertices in Maya's layout.

#include <mayastub/Export.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mayastub {

struct NurbsCurveData {
    enum Form { kOpen = 0, kClosed = 1, kPeriodic = 2 };
    // Maya draws curves of degree 1 to 7; more is allowed, within reason.
    static constexpr int32_t kMaxDegree = 15;

    int32_t degree = 1;
    int32_t form = kOpen;
    bool rational = false;
    // 2 for a curve on a surface (x, y are the surface's u, v; z is 0), else 3.
    int32_t dimension = 3;
    // Maya's knot vector: degree - 1 knots fewer than a textbook one (no end knots), so
    // cvs + degree - 1 of them.
    std::vector<double> knots;
    // x, y, z in cartesian form and the weight (1 for a non-rational curve). A periodic curve
    // repeats its first `degree` vertices at the end.
    std::vector<std::array<double, 4>> cvs;

    bool operator==(const NurbsCurveData& o) const {
        return degree == o.degree && form == o.form && rational == o.rational &&
               dimension == o.dimension && knots == o.knots && cvs == o.cvs;
    }
};

// Whether the data makes a curve that can be evaluated: a degree of 1 or more, as many knots as
// the vertices call for, knots that never decrease and span a range, finite numbers, positive
// weights. `why` says what is wrong otherwise.
MAYA_STUB_EXPORT bool checkCurveData(const NurbsCurveData& curve, std::string& why);

// The curve that the numbers of a file's curve value describe, in the order Maya writes them:
// degree, spans, form, rational (0 or 1), dimension; the knot count and the knots; the vertex
// count and each vertex's coordinates (two or three, and its weight when rational). False with
// `why` for numbers that make no curve.
MAYA_STUB_EXPORT bool curveDataFromNumbers(const std::vector<double>& numbers, NurbsCurveData& out,
                                           std::string& why);

// Drops the curve data of curve shapes whose outputs feed no attribute that takes a curve: files
// carry the shapes of every control of a rig, and only the curves something evaluates need their
// data. Returns how many were dropped.
MAYA_STUB_EXPORT size_t dropUnreadCurveData();

}  // namespace mayastub
