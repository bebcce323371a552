#pragma once

// Helpers for the rig tests: degrees, matrix comparison and test matrices.

#include <mayastub/RigMath.h>
#include <maya/MMatrix.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace rigtest {

using mayastub::rig::Vec3;

inline double deg(double d) {
    return d * std::acos(-1.0) / 180.0;
}

inline ::testing::AssertionResult matrixNear(const MMatrix& got, const MMatrix& want,
                                             double tolerance = 1e-9) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (std::fabs(got[i][j] - want[i][j]) > tolerance) {
                return ::testing::AssertionFailure()
                       << "element (" << i << "," << j << ") is " << got[i][j] << ", not "
                       << want[i][j] << "\ngot:\n"
                       << got << "\nwanted:\n"
                       << want;
            }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult vecNear(const Vec3& got, const Vec3& want,
                                          double tolerance = 1e-9) {
    for (int i = 0; i < 3; ++i)
        if (std::fabs(got[i] - want[i]) > tolerance)
            return ::testing::AssertionFailure()
                   << "(" << got[0] << ", " << got[1] << ", " << got[2] << ") is not (" << want[0]
                   << ", " << want[1] << ", " << want[2] << ")";
    return ::testing::AssertionSuccess();
}

// A matrix from a translation, XYZ angles and a scale.
inline MMatrix trs(const Vec3& t, const Vec3& r, const Vec3& s = {1, 1, 1}) {
    return mayastub::rig::compose(t, mayastub::rig::eulerMatrix(r, mayastub::rig::kXYZ), s);
}

}  // namespace rigtest
