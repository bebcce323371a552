// Matrix4's product, transform of points and inverse.

#include <mvkCore/Matrix4.h>

#include <cmath>
#include <cstring>
#include <utility>

namespace mvk {

Matrix4::Matrix4(bool initialise) : m() {
    if (initialise) {
        m[0] = m[5] = m[10] = m[15] = 1.0f;
    }
}

Matrix4::Matrix4(float m00, float m01, float m02, float m03, float m10, float m11, float m12,
                 float m13, float m20, float m21, float m22, float m23, float m30, float m31,
                 float m32, float m33)
    : m{m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33} {}

Matrix4::Matrix4(const float values[16]) : m() {
    std::memcpy(m, values, sizeof(m));
}

Matrix4 Matrix4::operator*(const Matrix4& right) const {
    Matrix4 result(false);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = m[4 * r] * right.m[c];
            for (int k = 1; k < 4; ++k) {
                sum += m[4 * r + k] * right.m[4 * k + c];
            }
            result.m[4 * r + c] = sum;
        }
    }
    return result;
}

bool Matrix4::operator==(const Matrix4& other) const {
    for (int i = 0; i < 16; ++i) {
        if (m[i] != other.m[i]) {
            return false;
        }
    }
    return true;
}

namespace {

// Gauss-Jordan elimination with partial pivoting on an n x n block of a (row stride 4); inv
// receives the inverse. False when a pivot is exactly zero or not finite.
bool invertBlock(float a[4][4], float inv[4][4], int n, float& determinant) {
    determinant = 1.0f;
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            inv[r][c] = r == c ? 1.0f : 0.0f;
        }
    }
    for (int column = 0; column < n; ++column) {
        int pivot = column;
        for (int r = column + 1; r < n; ++r) {
            if (std::fabs(a[r][column]) > std::fabs(a[pivot][column])) {
                pivot = r;
            }
        }
        const float pivotValue = a[pivot][column];
        if (pivotValue == 0.0f || !std::isfinite(pivotValue)) {
            return false;
        }
        if (pivot != column) {
            for (int c = 0; c < n; ++c) {
                std::swap(a[pivot][c], a[column][c]);
                std::swap(inv[pivot][c], inv[column][c]);
            }
            determinant = -determinant;
        }
        determinant *= pivotValue;
        const float scale = 1.0f / pivotValue;
        for (int c = 0; c < n; ++c) {
            a[column][c] *= scale;
            inv[column][c] *= scale;
        }
        for (int r = 0; r < n; ++r) {
            const float factor = a[r][column];
            if (r == column || factor == 0.0f) {
                continue;
            }
            for (int c = 0; c < n; ++c) {
                a[r][c] -= factor * a[column][c];
                inv[r][c] -= factor * inv[column][c];
            }
        }
    }
    return true;
}

}  // namespace

float Matrix4::inverse(const Matrix4& source, bool identityIfSingular) {
    float a[4][4];
    float inv[4][4];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            a[r][c] = source.m[4 * r + c];
        }
    }
    // Transforms keep (0, 0, 0, 1) in the last column: inverting only the 3 x 3 part keeps the
    // translation out of the pivoting, so a pure translation inverts exactly.
    const bool affine = a[0][3] == 0.0f && a[1][3] == 0.0f && a[2][3] == 0.0f && a[3][3] == 1.0f;
    float determinant = 0.0f;
    bool singular = !invertBlock(a, inv, affine ? 3 : 4, determinant);
    if (!singular && affine) {
        for (int c = 0; c < 3; ++c) {
            float sum = source.m[12] * inv[0][c];
            sum += source.m[13] * inv[1][c];
            sum += source.m[14] * inv[2][c];
            inv[3][c] = -sum;
            inv[c][3] = 0.0f;
        }
        inv[3][3] = 1.0f;
    }
    for (int r = 0; r < 4 && !singular; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (!std::isfinite(inv[r][c])) {
                singular = true;
                break;
            }
        }
    }
    if (singular) {
        *this = Matrix4(identityIfSingular);
        return 0.0f;
    }
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            m[4 * r + c] = inv[r][c];
        }
    }
    return determinant;
}

}  // namespace mvk
