// Tests of the parameter block: the worked example, item names, both readers, odd blocks.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BlockTestSupport.h"
#include "ExpectedCrowdData.h"
#include "ProceduralParameterBlock.h"

using namespace mvk::redshiftplugin;
using blocktest::bitsOf;
using blocktest::floatFromBits;
using blocktest::workedExample;
using blocktest::write;

namespace {

std::vector<std::string> itemNames(const std::vector<uint8_t>& block) {
    std::vector<BlockItem> items;
    EXPECT_TRUE(readBlockItems(block.data(), block.size(), items));
    std::vector<std::string> names;
    for (const BlockItem& item : items) {
        names.push_back(item.name);
    }
    return names;
}

bool hasItem(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& n : names) {
        if (n == name) {
            return true;
        }
    }
    return false;
}

ProxyRenderParams readTrusting(const std::vector<uint8_t>& block, ProxyRenderParams target) {
    deserializeProxyRenderParams(target, block.data());
    return target;
}

ProxyRenderParams readChecked(const std::vector<uint8_t>& block, ProxyRenderParams target) {
    BlockReadError error;
    EXPECT_TRUE(deserializeProxyRenderParamsChecked(target, block.data(), block.size(), &error))
        << error.item << " at " << error.offset << ": " << error.message;
    return target;
}

}  // namespace

TEST(Block, DefaultRecordWritesTheWorkedExampleAndReadsBackEqual) {
    ProxyRenderParams p;
    p.frame = 1.0f;
    const ProxyRenderParams before = p;
    const std::vector<uint8_t> block = write(p);
    EXPECT_EQ(block, workedExample());
    EXPECT_EQ(p, before) << "writing leaves the record alone";

    EXPECT_EQ(readTrusting(block, ProxyRenderParams()), p);
    EXPECT_EQ(readChecked(block, ProxyRenderParams()), p);
}

TEST(Block, ListerNamesEveryItemAtItsOffsetWithItsValue) {
    ProxyRenderParams p;
    p.frame = 1.0f;
    const std::vector<uint8_t> block = write(p);
    std::vector<BlockItem> items;
    ASSERT_TRUE(readBlockItems(block.data(), block.size(), items));

    std::vector<std::string> defaultItems;
    for (const expected::BlockItemName& item : expected::kBlockItems) {
        if (!item.conditional) {
            defaultItems.push_back(item.name);
        }
    }
    ASSERT_EQ(defaultItems.size(), 39u);
    ASSERT_EQ(itemNames(block), defaultItems);

    uint64_t next = 0;
    for (const BlockItem& item : items) {
        EXPECT_EQ(item.offset, next) << item.name << " follows its predecessor without a gap";
        next = item.offset + item.size;
    }
    EXPECT_EQ(next, block.size());

    struct Row {
        size_t index;
        uint64_t offset, size;
        BlockItemKind kind;
    };
    const Row rows[] = {{0, 0, 1, BlockItemKind::U8},        {7, 7, 1, BlockItemKind::String},
                        {8, 8, 8, BlockItemKind::Map},       {9, 16, 4, BlockItemKind::F32},
                        {13, 29, 64, BlockItemKind::Matrix}, {15, 157, 1, BlockItemKind::Bool},
                        {30, 181, 2, BlockItemKind::I16},    {34, 189, 4, BlockItemKind::I32},
                        {38, 199, 4, BlockItemKind::F32}};
    for (const Row& row : rows) {
        const BlockItem& item = items[row.index];
        EXPECT_EQ(item.offset, row.offset) << item.name;
        EXPECT_EQ(item.size, row.size) << item.name;
        EXPECT_EQ(item.kind, row.kind) << item.name;
    }
    EXPECT_EQ(items[9].floats, std::vector<float>{1.0f});
    EXPECT_EQ(items[34].integer, 6);
    EXPECT_EQ(items[24].integer, 1) << "primaryVisibility";
    EXPECT_EQ(items[14].floats.size(), 16u);
    EXPECT_TRUE(items[8].entries.empty());
    EXPECT_STREQ(blockItemKindName(BlockItemKind::Vector3), "vec3");
}

TEST(Block, ConditionalSectionsFollowTheFlagsAndAbsentFieldsKeepTheirValues) {
    struct Row {
        bool motionBlur, frustum, ortho, lod;
        uint64_t size;
    };
    // 203 + 12 (motion blur) + 1 (cameraIsOrtho) + 136 (margins, camera matrices) + 12 (position)
    const Row rows[] = {
        {false, false, false, false, 203}, {true, false, false, false, 215},
        {false, true, false, false, 352},  {false, true, true, false, 204},
        {false, true, true, true, 216},    {false, false, false, true, 215},
        {false, false, true, true, 215},   {false, false, true, false, 203},
        {false, true, false, true, 352},   {true, true, true, true, 228},
        {true, true, false, true, 364},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "motionBlur " << row.motionBlur << " frustum " << row.frustum << " ortho "
                     << row.ortho << " lod " << row.lod);
        ProxyRenderParams p;
        p.motionBlur = row.motionBlur;
        p.motionBlurStart = 0.25f;
        p.motionBlurWindowSize = 1.0f;
        p.motionBlurSamples = 2;
        p.enableFrustumCulling = row.frustum;
        p.cameraIsOrtho = row.ortho;
        p.frustumMargin = 1.5f;
        p.cameraMargin = 2.5f;
        blocktest::fillMatrix(p.cameraMatrixA, 300.0f);
        blocktest::fillMatrix(p.cameraMatrixB, 400.0f);
        p.cameraLocalPosition[0] = 5.0f;
        p.enableLOD = row.lod;
        const std::vector<uint8_t> block = write(p);
        EXPECT_EQ(block.size(), row.size);

        const bool perspective = row.frustum && !row.ortho;
        const std::vector<std::string> names = itemNames(block);
        EXPECT_EQ(hasItem(names, "motionBlurSamples"), row.motionBlur);
        EXPECT_EQ(hasItem(names, "cameraIsOrtho"), row.frustum);
        EXPECT_EQ(hasItem(names, "cameraMatrixB"), perspective);
        EXPECT_EQ(hasItem(names, "cameraLocalPosition"), perspective || row.lod);

        const ProxyRenderParams old = blocktest::sentinelRecord();
        for (const ProxyRenderParams& r : {readTrusting(block, old), readChecked(block, old)}) {
            EXPECT_EQ(r.motionBlur, row.motionBlur);
            EXPECT_EQ(r.motionBlurStart, row.motionBlur ? 0.25f : old.motionBlurStart);
            EXPECT_EQ(r.motionBlurWindowSize, row.motionBlur ? 1.0f : old.motionBlurWindowSize);
            EXPECT_EQ(r.motionBlurSamples, row.motionBlur ? 2u : old.motionBlurSamples);
            EXPECT_EQ(r.cameraIsOrtho, row.frustum ? row.ortho : old.cameraIsOrtho);
            EXPECT_EQ(r.frustumMargin, perspective ? 1.5f : old.frustumMargin);
            EXPECT_EQ(r.cameraMargin, perspective ? 2.5f : old.cameraMargin);
            EXPECT_EQ(r.cameraMatrixA[0], perspective ? 300.0f : old.cameraMatrixA[0]);
            EXPECT_EQ(r.cameraMatrixB[15], perspective ? 415.0f : old.cameraMatrixB[15]);
            EXPECT_EQ(r.cameraLocalPosition[0],
                      perspective || row.lod ? 5.0f : old.cameraLocalPosition[0]);
            EXPECT_EQ(r.rsMatteAlpha, 1.0f) << "the tail is found after the sections";
            EXPECT_EQ(r.reserved[3], old.reserved[3]) << "the block does not carry it";
        }
    }
}

TEST(Block, TrustingReaderTakesAnyNonZeroOrthoByteAsOrthographic) {
    ProxyRenderParams p;
    p.enableFrustumCulling = true;
    p.cameraIsOrtho = true;
    p.enableLOD = true;
    std::vector<uint8_t> block = write(p);
    ASSERT_EQ(block.size(), 216u);
    ASSERT_EQ(block[157], 1) << "enableFrustumCulling";
    block[158] = 0x02;  // cameraIsOrtho

    ProxyRenderParams old = blocktest::sentinelRecord();
    ProxyRenderParams r = old;
    deserializeProxyRenderParams(r, block.data());
    EXPECT_TRUE(r.cameraIsOrtho);
    EXPECT_EQ(r.frustumMargin, old.frustumMargin) << "no camera part after an ortho byte";
    EXPECT_EQ(r.cameraLocalPosition[0], 0.0f) << "the position still follows enableLOD";
    EXPECT_EQ(r.rsMatteAlpha, 1.0f);
}

TEST(Block, MapEntriesFollowUnsignedKeyOrder) {
    ProxyRenderParams p;
    p.shadingEngineNames["b"] = "y";
    p.shadingEngineNames["a"] = "x";
    const std::vector<uint8_t> block = write(p);
    const std::vector<uint8_t> expected = {2, 0, 0, 0, 0, 0, 0, 0, 'a', 0, 'x', 0, 'b', 0, 'y', 0};
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + 8, block.begin() + 24), expected);
    EXPECT_EQ(block.size(), 203u + 8u);

    ProxyRenderParams q;
    for (const char* key : {"skin\xc3\xa9SG", "skinSG", "skin", "zz", "Z", "\x80"}) {
        q.shadingEngineNames[key] = std::string(key) + "<1>";
    }
    std::vector<BlockItem> items;
    const std::vector<uint8_t> qb = write(q);
    ASSERT_TRUE(readBlockItems(qb.data(), qb.size(), items));
    std::vector<std::string> keys;
    for (const BlockMapEntry& entry : items[8].entries) {
        keys.push_back(entry.key);
        EXPECT_EQ(entry.value, entry.key + "<1>");
    }
    const std::vector<std::string> order = {"Z", "skin", "skinSG", "skin\xc3\xa9SG", "zz", "\x80"};
    EXPECT_EQ(keys, order) << "a prefix first, bytes of 0x80 and up after ASCII";
    EXPECT_EQ(items[8].entries[0].offset, 16u);
    EXPECT_EQ(readTrusting(qb, ProxyRenderParams()), q);
}

TEST(Block, ValuesAtOddOffsetsSurviveBitForBitNaNAndNegativeZeroIncluded) {
    ProxyRenderParams p = blocktest::richRecord();
    p.frame = floatFromBits(0x7fc12345u);
    p.motionBlurStart = -0.0f;
    p.proxyWorldMatrix[5] = floatFromBits(0xffa00001u);
    p.cameraLocalPosition[2] = floatFromBits(0x80000001u);  // negative denormal
    p.rsMatteAlpha = floatFromBits(0x7f800000u);
    p.objectIDBase = static_cast<int32_t>(0x80000001u);
    p.motionBlurSamples = 0xfffffffeu;
    p.rsSubdivisionRule = -32768;
    p.version = 0xfe;
    const std::vector<uint8_t> block = write(p);

    std::vector<BlockItem> items;
    ASSERT_TRUE(readBlockItems(block.data(), block.size(), items));
    const BlockItem& frame = items[9];
    ASSERT_EQ(frame.name, "frame");
    EXPECT_EQ(frame.offset % 2, 1u) << "the strings leave frame at an odd offset";
    const std::vector<uint8_t> frameBytes(block.begin() + frame.offset,
                                          block.begin() + frame.offset + 4);
    EXPECT_EQ(frameBytes, (std::vector<uint8_t>{0x45, 0x23, 0xc1, 0x7f})) << "little-endian";

    for (const ProxyRenderParams& r :
         {readTrusting(block, ProxyRenderParams()), readChecked(block, ProxyRenderParams())}) {
        EXPECT_EQ(r, p);
        EXPECT_EQ(bitsOf(r.frame), 0x7fc12345u);
        EXPECT_EQ(bitsOf(r.motionBlurStart), 0x80000000u);
        EXPECT_EQ(bitsOf(r.proxyWorldMatrix[5]), 0xffa00001u);
        EXPECT_EQ(bitsOf(r.cameraLocalPosition[2]), 0x80000001u);
        EXPECT_EQ(r.version, 0xfe) << "the version is carried, not checked";
    }
    EXPECT_EQ(write(readTrusting(block, ProxyRenderParams())), block);
}

TEST(Block, ReadingMergesIntoTheTargetMapAndLaterEntriesWin) {
    ProxyRenderParams p;
    p.shadingEngineNames = {{"a", "new"}, {"b", "v"}};
    std::vector<uint8_t> block = write(p);

    ProxyRenderParams target;
    target.shadingEngineNames = {{"a", "old"}, {"keep", "k"}};
    const ShadingEngineNameMap merged = {{"a", "new"}, {"b", "v"}, {"keep", "k"}};
    EXPECT_EQ(readTrusting(block, target).shadingEngineNames, merged);
    EXPECT_EQ(readChecked(block, target).shadingEngineNames, merged);

    // Not a block the writer makes: "b" twice. The trusting reader merges it; the checked reader
    // refuses it, since the record it would read writes back different bytes.
    block[16] = 'b';
    const ShadingEngineNameMap twice = {{"a", "old"}, {"b", "v"}, {"keep", "k"}};
    EXPECT_EQ(readTrusting(block, target).shadingEngineNames, twice);
    BlockReadError error;
    EXPECT_FALSE(deserializeProxyRenderParamsChecked(target, block.data(), block.size(), &error));
    EXPECT_EQ(error.item, "shadingEngineNames[1].key");
}
