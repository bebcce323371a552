// Tests of the name index and node name tables against a standard map.

#include "NameIndex.h"
#include "NodeNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>

using mayastub::detail::NameEntry;
using mayastub::detail::NameIndex;
using mayastub::detail::NodeNames;

namespace {

#if defined(__SIZEOF_INT128__)
// The fold for compilers without a 128-bit integer hashes exactly as the one with it, so a name
// table is laid out alike whichever compiler built it.
TEST(NameIndex, FoldByHalvesIsTheFullProductsFold) {
    std::mt19937_64 random(11);
    const uint64_t edges[] = {0, 1, 0xFFFFFFFFu, 0x100000000ull, ~0ull, ~0ull - 1};
    for (uint64_t a : edges)
        for (uint64_t b : edges) {
            const unsigned __int128 r = static_cast<unsigned __int128>(a) * b;
            EXPECT_EQ(NameIndex::foldByHalves(a, b),
                      static_cast<uint64_t>(r) ^ static_cast<uint64_t>(r >> 64));
        }
    for (int i = 0; i < 100000; ++i) {
        const uint64_t a = random(), b = random();
        const unsigned __int128 r = static_cast<unsigned __int128>(a) * b;
        ASSERT_EQ(NameIndex::foldByHalves(a, b),
                  static_cast<uint64_t>(r) ^ static_cast<uint64_t>(r >> 64))
            << a << " * " << b;
    }
}
#endif

// Long runs of adds and removals over a small set of names (so that probes collide, wrap around
// and are closed up after removals) agree with a standard map at every step.
TEST(NameIndex, AgreesWithAStandardMapThroughAddsAndRemovals) {
    std::mt19937 random(7);
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i)
        names.push_back(i % 3 == 0 ? "attribute" + std::to_string(i) : "a" + std::to_string(i));
    names.push_back("");
    NameIndex index;
    std::unordered_map<std::string, uint32_t> expected;
    for (int step = 0; step < 20000; ++step) {
        const std::string& name = names[random() % names.size()];
        if (random() % 3 == 0) {
            index.erase(name);
            expected.erase(name);
        } else {
            const uint32_t value = static_cast<uint32_t>(random() % 1000);
            index.emplace(name, value);
            expected.emplace(name, value);
        }
        const std::string& probe = names[random() % names.size()];
        auto it = expected.find(probe);
        ASSERT_EQ(index.find(probe), it == expected.end() ? -1 : static_cast<int32_t>(it->second))
            << "step " << step << ": " << probe;
    }
    size_t seen = 0;
    index.forEach([&](std::string_view name, uint32_t value) {
        ++seen;
        auto it = expected.find(std::string(name));
        ASSERT_NE(it, expected.end()) << name;
        EXPECT_EQ(it->second, value) << name;
    });
    EXPECT_EQ(seen, expected.size());
    NameIndex copy = index;
    for (const std::string& name : names)
        EXPECT_EQ(copy.find(name), index.find(name)) << name;
}

// The scene's names through nodes taking and giving up names in random order: entries are
// found with what was put in them, and leave when nothing is left in them.
TEST(NodeNames, AgreesWithAStandardMapThroughTakingAndDropping) {
    std::mt19937 random(11);
    std::vector<std::string> names;
    for (int i = 0; i < 400; ++i)
        names.push_back((i % 4 == 0 ? "ns:node" : "n") + std::to_string(i));
    NodeNames table;
    std::unordered_map<std::string, std::vector<uint32_t>> expected;
    for (int step = 0; step < 30000; ++step) {
        const std::string& name = names[random() % names.size()];
        std::vector<uint32_t>& want = expected[name];
        if (random() % 2 == 0) {
            const uint32_t slot = static_cast<uint32_t>(step);
            table.get(name).whole.push_back(slot);
            want.push_back(slot);
        } else if (!want.empty()) {
            NameEntry* entry = table.find(name);
            ASSERT_NE(entry, nullptr) << name;
            const uint32_t gone = want[random() % want.size()];
            entry->whole.erase(gone);
            want.erase(std::remove(want.begin(), want.end(), gone), want.end());
            table.dropIfUnused(name);
        }
        if (want.empty())
            expected.erase(name);
        const std::string& probe = names[random() % names.size()];
        auto it = expected.find(probe);
        const NameEntry* got = table.find(probe);
        ASSERT_EQ(got != nullptr, it != expected.end()) << "step " << step << ": " << probe;
        if (got) {
            ASSERT_EQ(std::vector<uint32_t>(got->whole.begin(), got->whole.end()), it->second)
                << "step " << step << ": " << probe;
        }
    }
    table.clear();
    for (const std::string& name : names)
        EXPECT_EQ(table.find(name), nullptr) << name;
}

}  // namespace
