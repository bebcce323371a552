// Tests of the checking block reader: every cut prefix, damage named with item and offset.

#include <locale>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "BlockTestSupport.h"
#include "ProceduralParameterBlock.h"

using namespace mvk::redshiftplugin;
using blocktest::write;

namespace {

struct Stop {
    std::string item;
    uint64_t offset;
    size_t itemsBefore;  // complete items the lister hands back before the damage
    bool inString;
};

// Where reading a prefix of `length` bytes must stop, worked out from the listing of the whole.
Stop expectedStop(const std::vector<BlockItem>& items, uint64_t length) {
    for (size_t i = 0; i < items.size(); ++i) {
        const BlockItem& item = items[i];
        if (item.offset + item.size <= length) {
            continue;
        }
        if (item.kind != BlockItemKind::Map) {
            return {item.name, item.offset, i, item.kind == BlockItemKind::String};
        }
        if (length < item.offset + 8) {
            return {item.name + ".count", item.offset, i, false};
        }
        for (size_t e = 0; e < item.entries.size(); ++e) {
            const BlockMapEntry& entry = item.entries[e];
            const std::string name = item.name + "[" + std::to_string(e) + "].";
            const uint64_t valueAt = entry.offset + entry.key.size() + 1;
            if (length < valueAt) {
                return {name + "key", entry.offset, i, true};
            }
            if (length < valueAt + entry.value.size() + 1) {
                return {name + "value", valueAt, i, true};
            }
        }
    }
    ADD_FAILURE() << "no item contains byte " << length;
    return {};
}

std::vector<std::pair<std::string, ProxyRenderParams>> sampleRecords() {
    ProxyRenderParams worked;
    worked.frame = 1.0f;
    ProxyRenderParams ortho = blocktest::richRecord();
    ortho.cameraIsOrtho = true;
    ortho.motionBlur = false;
    ProxyRenderParams emptyStrings = blocktest::richRecord();
    emptyStrings.shadingEngineNames = {{"", ""}, {"k", ""}};
    emptyStrings.layoutFile.clear();
    return {{"worked example", worked},
            {"every section", blocktest::richRecord()},
            {"orthographic", ortho},
            {"empty map strings", emptyStrings}};
}

}  // namespace

TEST(CheckedReader, EveryProperPrefixFailsAtTheItemItCutsAndLeavesTheTargetAlone) {
    for (const auto& sample : sampleRecords()) {
        const std::vector<uint8_t> block = write(sample.second);
        std::vector<BlockItem> whole;
        ASSERT_TRUE(readBlockItems(block.data(), block.size(), whole)) << sample.first;
        const ProxyRenderParams old = blocktest::sentinelRecord();

        for (uint64_t length = 0; length < block.size(); ++length) {
            SCOPED_TRACE(testing::Message() << sample.first << ", first " << length << " bytes");
            // A copy of exactly the prefix, so reading one byte too far is seen by sanitizers.
            const std::vector<uint8_t> prefix(block.begin(), block.begin() + length);
            const Stop stop = expectedStop(whole, length);

            ProxyRenderParams target = old;
            BlockReadError error;
            EXPECT_FALSE(
                deserializeProxyRenderParamsChecked(target, prefix.data(), length, &error));
            EXPECT_EQ(target, old);
            EXPECT_EQ(error.item, stop.item);
            EXPECT_EQ(error.offset, stop.offset);
            if (stop.inString) {
                EXPECT_EQ(error.message,
                          "string has no terminating NUL before the end of the block");
            } else {
                EXPECT_EQ(error.message.rfind("needs ", 0), 0u) << error.message;
            }

            std::vector<BlockItem> items;
            BlockReadError listed;
            EXPECT_FALSE(readBlockItems(prefix.data(), length, items, &listed));
            EXPECT_EQ(listed.item, error.item);
            EXPECT_EQ(listed.offset, error.offset);
            EXPECT_EQ(listed.message, error.message);
            EXPECT_EQ(items.size(), stop.itemsBefore);

            BlockReadError checked;
            EXPECT_FALSE(checkProxyRenderParams(prefix.data(), length, &checked));
            EXPECT_EQ(checked.item, error.item);
            EXPECT_EQ(checked.offset, error.offset);
            EXPECT_EQ(checked.message, error.message);
        }
        EXPECT_TRUE(checkProxyRenderParams(block.data(), block.size())) << sample.first;
    }
}

TEST(CheckedReader, DamageIsNamedWithItemOffsetAndExactText) {
    ProxyRenderParams p;
    p.frame = 1.0f;
    const std::vector<uint8_t> good = write(p);
    struct Row {
        const char* what;
        std::vector<uint8_t> block;
        const char* item;
        uint64_t offset;
        const char* message;
    };
    auto with = [&](size_t at, uint8_t byte) {
        std::vector<uint8_t> b = good;
        b[at] = byte;
        return b;
    };
    std::vector<uint8_t> trailing = good;
    trailing.insert(trailing.end(), {0, 0, 0});
    std::vector<uint8_t> oneExtra = good;
    oneExtra.push_back(0x2a);
    const Row rows[] = {
        {"empty", {}, "version", 0, "needs 1 byte, only 0 left in the block"},
        {"cut in a matrix", std::vector<uint8_t>(good.begin(), good.begin() + 100),
         "proxyWorldInverseMatrix", 93, "needs 64 bytes, only 7 left in the block"},
        {"cut before a string", std::vector<uint8_t>(good.begin(), good.begin() + 174),
         "terrainFile", 174, "string has no terminating NUL before the end of the block"},
        {"trailing bytes", trailing, "end of block", 203,
         "3 bytes left after the last item (rsMatteAlpha)"},
        {"one trailing byte", oneExtra, "end of block", 203,
         "1 byte left after the last item (rsMatteAlpha)"},
        {"flag byte 2", with(28, 2), "motionBlur", 28, "bool byte is 2, not 0 or 1"},
        {"tail flag byte 255", with(198, 0xff), "rsMatteShowBackground", 198,
         "bool byte is 255, not 0 or 1"},
        {"unconditional flag", with(167, 7), "instancingEnabled", 167,
         "bool byte is 7, not 0 or 1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ProxyRenderParams target = blocktest::sentinelRecord();
        BlockReadError error;
        EXPECT_FALSE(deserializeProxyRenderParamsChecked(target, row.block.data(), row.block.size(),
                                                         &error));
        EXPECT_EQ(target, blocktest::sentinelRecord());
        EXPECT_EQ(error.item, row.item);
        EXPECT_EQ(error.offset, row.offset);
        EXPECT_EQ(error.message, row.message);
    }
}

// Groups digits by three with commas, as many a user's locale does.
struct GroupingPunctuation : std::numpunct<char> {
    char do_thousands_sep() const override { return ','; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(CheckedReader, DamageTextReadsTheSameWhateverTheGlobalLocale) {
    ProxyRenderParams p;
    std::vector<uint8_t> block = write(p);
    block.resize(block.size() + 1500, 0);
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new GroupingPunctuation));
    BlockReadError error;
    const bool read = checkProxyRenderParams(block.data(), block.size(), &error);
    std::locale::global(previous);
    EXPECT_FALSE(read);
    EXPECT_EQ(error.message, "1500 bytes left after the last item (rsMatteAlpha)");
}

TEST(CheckedReader, OrthoByteOtherThanZeroOrOneIsDamage) {
    ProxyRenderParams p;
    p.enableFrustumCulling = true;
    p.cameraIsOrtho = true;
    std::vector<uint8_t> block = write(p);
    block[158] = 2;
    ProxyRenderParams target;
    BlockReadError error;
    EXPECT_FALSE(deserializeProxyRenderParamsChecked(target, block.data(), block.size(), &error));
    EXPECT_EQ(error.item, "cameraIsOrtho");
    EXPECT_EQ(error.offset, 158u);
}

TEST(CheckedReader, NullDataWithoutErrorOutputFailsLikeAnEmptyBlock) {
    ProxyRenderParams target;
    EXPECT_FALSE(deserializeProxyRenderParamsChecked(target, nullptr, 64));
    BlockReadError error;
    std::vector<BlockItem> items(3);
    EXPECT_FALSE(readBlockItems(nullptr, 64, items, &error));
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(error.item, "version");
    EXPECT_EQ(error.offset, 0u);
}

TEST(CheckedReader, AHugeEntryCountStopsAtTheEndOfTheBlock) {
    ProxyRenderParams p;
    p.frame = 1.0f;
    std::vector<uint8_t> block = write(p);
    for (int i = 8; i < 16; ++i) {
        block[i] = 0xff;
    }
    ProxyRenderParams target;
    BlockReadError error;
    EXPECT_FALSE(deserializeProxyRenderParamsChecked(target, block.data(), block.size(), &error));
    EXPECT_EQ(error.item.rfind("shadingEngineNames[", 0), 0u) << error.item;
    EXPECT_LT(error.offset, block.size());
    // The bytes after the count read as keys that soon stop ascending.
    EXPECT_EQ(error.message,
              "key does not sort after the previous key (keys are unique and ascending)");
}

// The writer lists keys once each in ascending byte order; a block that lists them otherwise
// would read into a record that writes back different bytes, so it is damage.
TEST(CheckedReader, MapKeysThatDoNotAscendAreDamageAtTheOffendingKey) {
    ProxyRenderParams p;
    p.frame = 1.0f;
    const std::vector<uint8_t> empty = write(p);
    auto withKeys = [&](const std::vector<std::string>& keys) {
        std::vector<uint8_t> b(empty.begin(), empty.begin() + 8);
        const uint64_t count = keys.size();
        for (int i = 0; i < 8; ++i) {
            b.push_back(static_cast<uint8_t>(count >> (8 * i)));
        }
        for (const std::string& key : keys) {
            b.insert(b.end(), key.begin(), key.end());
            b.insert(b.end(), {0, 'v', 0});
        }
        b.insert(b.end(), empty.begin() + 16, empty.end());
        return b;
    };
    struct Row {
        const char* what;
        std::vector<std::string> keys;
        bool valid;
        const char* item;
        uint64_t offset;
    };
    const Row rows[] = {
        {"ascending", {"a", "ab", "b"}, true, "", 0},
        {"high bytes after low ones", {"skinSG", "\xe3lothSG"}, true, "", 0},
        {"descending", {"b", "a"}, false, "shadingEngineNames[1].key", 20},
        {"repeated", {"a", "a"}, false, "shadingEngineNames[1].key", 20},
        {"high byte before a low one",
         {"\xe3lothSG", "skinSG"},
         false,
         "shadingEngineNames[1].key",
         26},
        {"longer before its prefix", {"ab", "a"}, false, "shadingEngineNames[1].key", 21},
        {"third out of place", {"a", "c", "b"}, false, "shadingEngineNames[2].key", 24},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::vector<uint8_t> block = withKeys(row.keys);
        ProxyRenderParams target;
        BlockReadError error;
        std::vector<BlockItem> items;
        BlockReadError listed;
        EXPECT_EQ(deserializeProxyRenderParamsChecked(target, block.data(), block.size(), &error),
                  row.valid);
        EXPECT_EQ(readBlockItems(block.data(), block.size(), items, &listed), row.valid);
        if (row.valid) {
            EXPECT_EQ(write(target), block);
            continue;
        }
        EXPECT_EQ(target, ProxyRenderParams());
        EXPECT_EQ(error.item, row.item);
        EXPECT_EQ(error.offset, row.offset);
        EXPECT_EQ(error.message,
                  "key does not sort after the previous key (keys are unique and ascending)");
        EXPECT_EQ(listed.item, error.item);
        EXPECT_EQ(listed.offset, error.offset);
    }
}

TEST(CheckedReader, ManyEntriesReadBackLikeTheTrustingReader) {
    for (int count : {70, 75, 76, 300}) {
        ProxyRenderParams p = blocktest::richRecord();
        for (int i = 0; i < count; ++i) {
            p.shadingEngineNames["sg" + std::to_string(i)] = std::string(i % 40, 'v');
        }
        const std::vector<uint8_t> block = write(p);
        ProxyRenderParams checked;
        ASSERT_TRUE(deserializeProxyRenderParamsChecked(checked, block.data(), block.size()));
        ProxyRenderParams trusting;
        deserializeProxyRenderParams(trusting, block.data());
        EXPECT_EQ(checked, p) << count << " entries";
        EXPECT_EQ(trusting, p) << count << " entries";
    }
}

namespace {

void expectSameItems(const std::vector<BlockItem>& a, const std::vector<BlockItem>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "item " << i);
        EXPECT_EQ(a[i].name, b[i].name);
        EXPECT_EQ(a[i].offset, b[i].offset);
        EXPECT_EQ(a[i].size, b[i].size);
        EXPECT_EQ(a[i].kind, b[i].kind);
        EXPECT_EQ(a[i].integer, b[i].integer);
        EXPECT_EQ(a[i].floats, b[i].floats);
        EXPECT_EQ(a[i].text, b[i].text);
        ASSERT_EQ(a[i].entries.size(), b[i].entries.size());
        for (size_t e = 0; e < a[i].entries.size(); ++e) {
            EXPECT_EQ(a[i].entries[e].key, b[i].entries[e].key);
            EXPECT_EQ(a[i].entries[e].value, b[i].entries[e].value);
            EXPECT_EQ(a[i].entries[e].offset, b[i].entries[e].offset);
        }
    }
}

}  // namespace

TEST(CheckedReader, ListingIntoAVectorThatHeldAnotherBlockGivesTheFreshListing) {
    const auto samples = sampleRecords();
    std::vector<std::vector<uint8_t>> blocks;
    for (const auto& sample : samples) {
        blocks.push_back(write(sample.second));
    }
    ProxyRenderParams fewEntries = blocktest::richRecord();
    fewEntries.shadingEngineNames = {{"a", "b"}};
    blocks.push_back(write(fewEntries));
    for (const auto& before : blocks) {
        for (const auto& block : blocks) {
            // Whole blocks and a damaged prefix, after a listing of another block.
            for (const uint64_t length : {uint64_t(block.size()), uint64_t(block.size() / 2)}) {
                std::vector<BlockItem> reused;
                readBlockItems(before.data(), before.size(), reused);
                std::vector<BlockItem> fresh;
                BlockReadError freshError;
                BlockReadError reusedError;
                const bool freshRead = readBlockItems(block.data(), length, fresh, &freshError);
                EXPECT_EQ(readBlockItems(block.data(), length, reused, &reusedError), freshRead);
                EXPECT_EQ(reusedError.item, freshError.item);
                EXPECT_EQ(reusedError.offset, freshError.offset);
                expectSameItems(reused, fresh);
            }
        }
    }
}
