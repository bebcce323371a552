#pragma once

// Matrix4 and Vector4: the crowd core's float matrix, its product and inverse.

#include <mvkCore/Export.h>

#include <type_traits>

namespace mvk {

struct Vector4 {
    float v[4];

    float& operator[](int i) { return v[i]; }
    const float& operator[](int i) const { return v[i]; }
};

// 16 floats in row order, element (r, c) at 4r + c, translation in the fourth row
// (row vectors: p' = p x M). Nothing else lives in it.
class MVK_CORE_API Matrix4 {
  public:
    // true: the identity; false: all zeros, for callers that overwrite every element.
    explicit Matrix4(bool initialise = true);
    Matrix4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
            float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33);
    explicit Matrix4(const float values[16]);

    // this x right.
    Matrix4 operator*(const Matrix4& right) const;
    bool operator==(const Matrix4& other) const;
    bool operator!=(const Matrix4& other) const { return !(*this == other); }

    Vector4& operator[](int row) { return *reinterpret_cast<Vector4*>(m + 4 * row); }
    const Vector4& operator[](int row) const {
        return *reinterpret_cast<const Vector4*>(m + 4 * row);
    }

    float* data() { return m; }
    const float* data() const { return m; }

    // Makes this the inverse of source (source may be this) and returns the determinant of
    // source. Gauss-Jordan elimination with partial pivoting in single precision, on the 3 x 3
    // part alone when the last column is (0, 0, 0, 1). A matrix is singular when a pivot is
    // exactly zero or a value is not finite: then 0 is returned and this becomes the zero matrix,
    // or the identity when identityIfSingular is true. A nearly singular matrix inverts to large
    // values.
    float inverse(const Matrix4& source, bool identityIfSingular);

    static Matrix4 identity() { return Matrix4(true); }

    float m[16];
};

static_assert(sizeof(Vector4) == 16, "a row is 4 floats");
static_assert(sizeof(Matrix4) == 64, "a matrix is 16 floats and nothing else");
static_assert(std::is_standard_layout<Matrix4>::value, "callers fill the floats in place");

}  // namespace mvk
