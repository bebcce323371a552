// Tests of ProxyRenderParams: its defaults, deep copies and bitwise equality.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "BlockTestSupport.h"
#include "ProxyRenderParams.h"

using blocktest::floatFromBits;
using mvk::redshiftplugin::ProxyRenderParams;

TEST(Record, DefaultsHoldWhatTheBlockDoesNotCarry) {
    const ProxyRenderParams p;
    EXPECT_EQ(p.version, 1);
    EXPECT_EQ(p.frame, 0.0f);
    EXPECT_FALSE(p.cameraIsOrtho);
    for (float v : p.cameraMatrixA) {
        EXPECT_EQ(v, 0.0f);
    }
    for (uint8_t b : p.reserved) {
        EXPECT_EQ(b, 0);
    }
    static_assert(sizeof p.reserved == 8, "eight reserved bytes");
    EXPECT_TRUE(p.shadingEngineNames.empty());
}

TEST(Record, CopyIsDeepAndEqualFieldByField) {
    ProxyRenderParams source = blocktest::richRecord();
    source.reserved[7] = 0xee;
    ProxyRenderParams copy(source);
    EXPECT_EQ(copy, source);
    ProxyRenderParams assigned;
    assigned = source;
    EXPECT_EQ(assigned, source);
    EXPECT_EQ(assigned.reserved[7], 0xee);

    copy.cacheFileDir += "/more";
    copy.shadingEngineNames["skinSG"] = "changed";
    copy.shadingEngineNames["newSG"] = "new";
    EXPECT_EQ(source.cacheFileDir, "/proj/cache/crowd");
    EXPECT_EQ(source.shadingEngineNames.size(), 2u);
    EXPECT_EQ(source.shadingEngineNames.at("skinSG"), "skinSG<1234>");
    EXPECT_NE(copy, source);
}

TEST(Record, EqualityComparesFloatBitsReservedBytesAndMapValues) {
    const ProxyRenderParams base = blocktest::richRecord();

    ProxyRenderParams nan = base;
    nan.frame = floatFromBits(0x7fc12345u);
    ProxyRenderParams nanCopy = nan;
    EXPECT_EQ(nan, nanCopy) << "a NaN field equals its own copy";
    nanCopy.frame = floatFromBits(0x7fc12346u);
    EXPECT_NE(nan, nanCopy) << "NaN payloads are told apart";

    ProxyRenderParams zero = base;
    zero.motionBlurStart = 0.0f;
    ProxyRenderParams negativeZero = base;
    negativeZero.motionBlurStart = -0.0f;
    EXPECT_NE(zero, negativeZero);

    ProxyRenderParams reserved = base;
    reserved.reserved[0] = 1;
    EXPECT_NE(reserved, base);

    ProxyRenderParams mapValue = base;
    mapValue.shadingEngineNames["skinSG"] = "skinSG<1235>";
    EXPECT_NE(mapValue, base);

    ProxyRenderParams matrix = base;
    matrix.cameraMatrixB[15] += 1.0f;
    EXPECT_NE(matrix, base);

    ProxyRenderParams flag = base;
    flag.rsMatteShowBackground = !flag.rsMatteShowBackground;
    EXPECT_NE(flag, base);
}
