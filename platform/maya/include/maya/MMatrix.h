#pragma once

// MMatrix: Maya's 4x4 double matrix.

#include <mayastub/Export.h>
#include <maya/MStatus.h>

#include <iosfwd>

// 4x4 doubles in row order; points are row vectors (p' = p x M), so the translation lives in the
// fourth row.
class MAYA_STUB_EXPORT MMatrix {
  public:
    MMatrix();  // identity
    MMatrix(const double m[4][4]);
    MMatrix(const float m[4][4]);
    MMatrix(const MMatrix& other) = default;
    MMatrix& operator=(const MMatrix& other) = default;

    double operator()(unsigned int row, unsigned int col) const { return matrix[row][col]; }
    double& operator()(unsigned int row, unsigned int col) { return matrix[row][col]; }
    double* operator[](unsigned int row) { return matrix[row]; }
    const double* operator[](unsigned int row) const { return matrix[row]; }

    MMatrix operator*(const MMatrix& right) const;
    MMatrix& operator*=(const MMatrix& right);
    MMatrix operator+(const MMatrix& right) const;
    MMatrix operator-(const MMatrix& right) const;
    MMatrix operator*(double scalar) const;
    bool operator==(const MMatrix& other) const;
    bool operator!=(const MMatrix& other) const;

    MMatrix transpose() const;
    // A singular matrix gives the identity.
    MMatrix inverse() const;
    MMatrix& setToIdentity();
    double det4x4() const;
    bool isEquivalent(const MMatrix& other, double tolerance = 1e-10) const;
    bool isSingular() const;
    MStatus get(double dest[4][4]) const;

    static const MMatrix identity;

    double matrix[4][4];
};

MAYA_STUB_EXPORT std::ostream& operator<<(std::ostream& os, const MMatrix& m);
