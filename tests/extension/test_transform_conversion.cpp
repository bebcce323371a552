// Conversions of Maya matrices into the record's and the renderer's float matrices.

#include "TransformConversion.h"

#include <redshift/RSProceduralRegistry.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using mvk::redshiftplugin::multiplyMatrices;
using mvk::redshiftplugin::setProceduralTransform;
using mvk::redshiftplugin::storeProxyWorldMatrices;
using mvk::redshiftplugin::toFloatMatrix;
using mvk::redshiftplugin::toRedshiftTransform;
using mvk::redshiftplugin::ZFlipMatrix;

using Values = std::vector<float>;

MMatrix makeMatrix(const std::vector<double>& v) {
    double rows[4][4];
    for (int i = 0; i < 16; ++i) {
        rows[i / 4][i % 4] = v[i];
    }
    return MMatrix(rows);
}

Values valuesOf(const RSMatrix4x4& m) {
    return Values(m.m, m.m + 16);
}
Values valuesOf(const float* m) {
    return Values(m, m + 16);
}

const double kPi = 3.14159265358979323846;
const std::vector<double> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const std::vector<double> kTranslation = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 3, 5, 1};
const std::vector<double> kScale2 = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
const std::vector<double> kProjective = {1, 2, 3, 0.5, 4, 5, 6, 0.25, 7, 8, 9, 2, 10, 11, 12, 3};

struct ConversionCase {
    std::string name;
    std::vector<double> source;
    Values redshift;
    Values floats;
};

void PrintTo(const ConversionCase& c, std::ostream* os) {
    *os << c.name;
}

class TransformConversionTable : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(TransformConversionTable, ConvertsAsExpected) {
    const ConversionCase& c = GetParam();
    const MMatrix source = makeMatrix(c.source);

    RSMatrix4x4 redshift;
    toRedshiftTransform(source, redshift);
    EXPECT_EQ(valuesOf(redshift), c.redshift);

    float floats[16];
    toFloatMatrix(source, floats);
    EXPECT_EQ(valuesOf(floats), c.floats);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TransformConversionTable,
    ::testing::Values(ConversionCase{"IdentityBecomesZFlip",
                                     kIdentity,
                                     {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1},
                                     {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
                      ConversionCase{"TranslationMirrorsZ",
                                     kTranslation,
                                     {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 2, 3, -5, 1},
                                     {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 3, 5, 1}},
                      ConversionCase{"UniformScaleNegatesThirdColumn",
                                     kScale2,
                                     {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, -2, 0, 0, 0, 0, 1},
                                     {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}},
                      ConversionCase{"FourthColumnReplacedForRendererKeptForRecord",
                                     kProjective,
                                     {1, 2, -3, 0, 4, 5, -6, 0, 7, 8, -9, 0, 10, 11, -12, 1},
                                     {1, 2, 3, 0.5f, 4, 5, 6, 0.25f, 7, 8, 9, 2, 10, 11, 12, 3}}),
    [](const ::testing::TestParamInfo<ConversionCase>& info) { return info.param.name; });

TEST(TransformConversion, ZFlipHeldTwiceWithEqualValuesBuiltOnce) {
    const Values flip = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    EXPECT_EQ(valuesOf(ZFlipMatrix<RSMatrix4x4>()), flip);
    EXPECT_EQ(valuesOf(ZFlipMatrix<mvk::Matrix4>().data()), flip);
    EXPECT_EQ(&ZFlipMatrix<RSMatrix4x4>(), &ZFlipMatrix<RSMatrix4x4>());
    EXPECT_EQ(&ZFlipMatrix<mvk::Matrix4>(), &ZFlipMatrix<mvk::Matrix4>());
}

TEST(TransformConversion, ToFloatMatrixRoundsToNearestAndOverflowsToInfinity) {
    std::vector<double> source = kIdentity;
    source[0] = 0.1;
    source[1] = 1e300;
    source[2] = -1e300;
    float floats[16];
    toFloatMatrix(makeMatrix(source), floats);
    EXPECT_EQ(floats[0], 0.1f);
    EXPECT_EQ(floats[1], std::numeric_limits<float>::infinity());
    EXPECT_EQ(floats[2], -std::numeric_limits<float>::infinity());
}

TEST(TransformConversion, MultiplyMatricesSumsInSinglePrecisionInColumnOrder) {
    // Row 0 of left against column 0 of right gives the terms 1e8, 1, -1e8, 1. Summed in order
    // k = 0..3 in floats, 1e8 + 1 rounds back to 1e8, so the result is 1 (2 in any wider or
    // reordered sum).
    RSMatrix4x4 left = {{1e8f, 1, -1e8f, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    RSMatrix4x4 right = {{1, 0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1}};
    RSMatrix4x4 product;
    multiplyMatrices(left, right, product);
    EXPECT_EQ(product.m[0], 1.0f);
    // Left applies first: a translation on the right moves the row of the point.
    RSMatrix4x4 scale = {{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}};
    RSMatrix4x4 move = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 4, 5, 1}};
    multiplyMatrices(scale, move, product);
    EXPECT_EQ(valuesOf(product), (Values{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 3, 4, 5, 1}));
}

TEST(TransformConversion, WorldTimesStoredInverseIsIdentityWithinRounding) {
    // Rotation of 30 degrees about y, non-uniform scale, translation.
    const double c = std::cos(kPi / 6), s = std::sin(kPi / 6);
    const MMatrix world =
        makeMatrix({2 * c, 0, -2 * s, 0, 0, 3, 0, 0, 0.5 * s, 0, 0.5 * c, 0, 7, -2, 11, 1});
    mvk::redshiftplugin::ProxyRenderParams params;
    storeProxyWorldMatrices(world, params);

    // Each element rounded to float on its own, and the inverse exactly as the crowd core
    // computes it from those floats.
    mvk::Matrix4 expectedWorld(false);
    for (int i = 0; i < 16; ++i) {
        expectedWorld.data()[i] = static_cast<float>(world(i / 4, i % 4));
    }
    mvk::Matrix4 expectedInverse(false);
    expectedInverse.inverse(expectedWorld, false);
    EXPECT_EQ(valuesOf(params.proxyWorldMatrix), valuesOf(expectedWorld.data()));
    EXPECT_EQ(valuesOf(params.proxyWorldInverseMatrix), valuesOf(expectedInverse.data()));
    for (int r = 0; r < 4; ++r) {
        for (int col = 0; col < 4; ++col) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) {
                sum += double(params.proxyWorldMatrix[4 * r + k]) *
                       params.proxyWorldInverseMatrix[4 * k + col];
            }
            EXPECT_NEAR(sum, r == col ? 1.0 : 0.0, 1e-5) << "element " << r << "," << col;
        }
    }
}

TEST(TransformConversion, RecordKeepsMayaAxesForTranslation) {
    mvk::redshiftplugin::ProxyRenderParams params;
    storeProxyWorldMatrices(makeMatrix(kTranslation), params);
    EXPECT_EQ(Values(params.proxyWorldMatrix + 12, params.proxyWorldMatrix + 16),
              (Values{2, 3, 5, 1}));
    EXPECT_EQ(Values(params.proxyWorldInverseMatrix + 12, params.proxyWorldInverseMatrix + 16),
              (Values{-2, -3, -5, 1}));
}

// A procedural made directly, without the core, that keeps what it was handed.
class TransformKeepingProcedural : public RSProcedural {
  public:
    TransformKeepingProcedural() : RSProcedural(RSProceduralInfo{"", {0, 0, 0, 0}, nullptr, 0}) {}
    void SetTransforms(RSArray<RSMatrix4x4>& transforms) override {
        ++calls;
        for (uint64_t i = 0; i < transforms.Size(); ++i) {
            received.push_back(valuesOf(transforms[i]));
        }
    }
    int calls = 0;
    std::vector<Values> received;
};

TEST(TransformConversion, ProceduralReceivesOneMirroredTransformAndStorageIsReturned) {
    const uint64_t liveBefore = RS_LiveAllocationCount();
    TransformKeepingProcedural procedural;
    EXPECT_TRUE(setProceduralTransform(procedural, makeMatrix(kTranslation)));
    ASSERT_EQ(procedural.calls, 1);
    ASSERT_EQ(procedural.received.size(), 1u);
    EXPECT_EQ(procedural.received[0], (Values{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 2, 3, -5, 1}));
    EXPECT_EQ(RS_LiveAllocationCount(), liveBefore);
}

TEST(TransformConversion, NoStorageMeansNoSetTransforms) {
    const uint64_t liveBefore = RS_LiveAllocationCount();
    TransformKeepingProcedural procedural;
    RS_FailNextAllocations(1);
    EXPECT_FALSE(setProceduralTransform(procedural, makeMatrix(kIdentity)));
    RS_FailNextAllocations(0);
    EXPECT_EQ(procedural.calls, 0);
    EXPECT_EQ(RS_LiveAllocationCount(), liveBefore);
}

}  // namespace
