// Tests of the crowd core's Matrix4: layout, product order and inverse.

#include <mvkCore/Matrix4.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using mvk::Matrix4;

Matrix4 translation(float x, float y, float z) {
    return Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
}

Matrix4 scale(float x, float y, float z) {
    return Matrix4(x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1);
}

// Rotation about z for row vectors.
Matrix4 rotationZ(float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return Matrix4(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

Matrix4 rotationX(float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return Matrix4(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
}

float maxAbs(const Matrix4& m) {
    float largest = 0.0f;
    for (float v : m.m) {
        largest = std::fmax(largest, std::fabs(v));
    }
    return largest;
}

TEST(Matrix4, IsSixteenFloatsInRowOrder) {
    Matrix4 m(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(m[r][c], static_cast<float>(4 * r + c));
            EXPECT_EQ(&m[r][c], &m.m[4 * r + c]);
        }
    }
    m[3][2] = -5.0f;
    EXPECT_EQ(m.m[14], -5.0f);
    EXPECT_EQ(Matrix4(true), translation(0, 0, 0));
    EXPECT_EQ(Matrix4(false), scale(0, 0, 0) * Matrix4(false));
    Matrix4 assigned(false);
    assigned = m;
    EXPECT_EQ(assigned, m);
}

TEST(Matrix4, ProductHasTheObjectOnTheLeft) {
    const Matrix4 a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    EXPECT_EQ(a * a, Matrix4(90, 100, 110, 120, 202, 228, 254, 280, 314, 356, 398, 440, 426, 484,
                             542, 600));
    // Row vectors: the left factor applies first.
    EXPECT_EQ((translation(1, 2, 3) * scale(2, 2, 2))[3][0], 2.0f);
    EXPECT_EQ((scale(2, 2, 2) * translation(1, 2, 3))[3][0], 1.0f);
}

TEST(Matrix4, InverseTimesMatrixIsIdentityWithinFloatRounding) {
    struct Case {
        std::string name;
        Matrix4 m;
        float determinant;
    };
    const Case cases[] = {
        {"identity", Matrix4(true), 1.0f},
        {"translation", translation(2, 3, 5), 1.0f},
        {"rotation", rotationZ(0.7f) * rotationX(-1.2f), 1.0f},
        {"scale", scale(2, 3, 4), 24.0f},
        {"affine", scale(0.5f, 2, 3) * rotationX(0.3f) * rotationZ(2.5f) * translation(-10, 4, 250),
         3.0f},
        {"sheared affine",
         Matrix4(1, 0.5f, 0, 0, 0.25f, 1, 0.75f, 0, 0, 0, 2, 0, 100, -200, 300, 1),
         2.0f * (1 - 0.125f)},
        {"projective", Matrix4(0, 2, 0, 1, 1, 0, 0, 0, 0, 0, 0, -1, 0, 0, 3, 0), -6.0f},
        {"tiny scale far away", scale(1e-4f, 1e-4f, 1e-4f) * translation(1e4f, 0, -1e4f), 1e-12f},
    };
    for (const Case& c : cases) {
        Matrix4 inverse(false);
        const float determinant = inverse.inverse(c.m, false);
        EXPECT_NEAR(determinant, c.determinant, 1e-5f * std::fabs(c.determinant)) << c.name;
        const Matrix4 left = c.m * inverse;
        const Matrix4 right = inverse * c.m;
        const float tolerance =
            8 * std::numeric_limits<float>::epsilon() * maxAbs(c.m) * maxAbs(inverse);
        for (int i = 0; i < 16; ++i) {
            const float expected = (i % 5 == 0) ? 1.0f : 0.0f;
            EXPECT_NEAR(left.m[i], expected, tolerance) << c.name << " element " << i;
            EXPECT_NEAR(right.m[i], expected, tolerance) << c.name << " element " << i;
        }
    }
}

TEST(Matrix4, InverseOfTranslationNegatesIt) {
    Matrix4 inverse(false);
    inverse.inverse(translation(2, 3, 5), false);
    EXPECT_EQ(inverse, translation(-2, -3, -5));
}

TEST(Matrix4, InverseMayOverwriteItsOwnSource) {
    Matrix4 m = scale(2, 4, 8) * translation(1, 1, 1);
    Matrix4 expected(false);
    expected.inverse(m, false);
    EXPECT_EQ(m.inverse(m, false), 64.0f);
    EXPECT_EQ(m, expected);
}

TEST(Matrix4, SingularMatrixGivesZeroDeterminantAndZeroOrIdentity) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        std::string name;
        Matrix4 m;
    };
    const Case cases[] = {
        {"zero scale", scale(1, 0, 1) * translation(4, 5, 6)},
        {"all zero", Matrix4(false)},
        {"equal rows", Matrix4(1, 2, 3, 0, 1, 2, 3, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
        {"proportional rows", Matrix4(1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 0, 0, 0, 1, 0)},
        {"not a number", Matrix4(nan, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
        {"infinite", Matrix4(1, 0, 0, 0, 0, inf, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
    };
    for (const Case& c : cases) {
        Matrix4 zeroed(true);
        EXPECT_EQ(zeroed.inverse(c.m, false), 0.0f) << c.name;
        EXPECT_EQ(zeroed, Matrix4(false)) << c.name;
        Matrix4 identity(false);
        EXPECT_EQ(identity.inverse(c.m, true), 0.0f) << c.name;
        EXPECT_EQ(identity, Matrix4(true)) << c.name;
    }
}

}  // namespace
