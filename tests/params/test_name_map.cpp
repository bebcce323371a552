// Tests of the shading engine name map: key order, insertion, lookup and erase.

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ShadingEngineNameMap.h"

using mvk::redshiftplugin::ShadingEngineNameMap;

namespace {

std::vector<std::string> keysOf(const ShadingEngineNameMap& map) {
    std::vector<std::string> keys;
    for (const auto& entry : map) {
        keys.push_back(entry.first);
    }
    return keys;
}

}  // namespace

TEST(NameMap, KeepsKeysInUnsignedByteOrderWhateverTheInsertionOrder) {
    const std::vector<std::string> inserted = {"zz", "\x80", "skinSG", "Z", "skin", "", "skin\xc3"};
    const std::vector<std::string> sorted = {"", "Z", "skin", "skinSG", "skin\xc3", "zz", "\x80"};
    ShadingEngineNameMap byIndex;
    ShadingEngineNameMap byInsert;
    ShadingEngineNameMap byEmplace;
    for (const std::string& key : inserted) {
        byIndex[key] = key + "!";
        EXPECT_TRUE(byInsert.insert({key, key + "!"}).second);
        EXPECT_TRUE(byEmplace.emplace(key, key + "!").second);
    }
    EXPECT_EQ(keysOf(byIndex), sorted);
    EXPECT_EQ(byIndex, byInsert);
    EXPECT_EQ(byIndex, byEmplace);
    for (const auto& entry : byIndex) {
        EXPECT_EQ(entry.second, entry.first + "!");
    }
}

TEST(NameMap, InsertKeepsTheFirstValueAndIndexingReplacesIt) {
    ShadingEngineNameMap map{{"b", "1"}, {"a", "2"}, {"b", "3"}};
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at("b"), "1") << "the first of two equal keys wins, as in std::map";

    const auto kept = map.insert({"a", "new"});
    EXPECT_FALSE(kept.second);
    EXPECT_EQ(kept.first->second, "2");
    EXPECT_FALSE(map.emplace("a", "new").second);
    EXPECT_FALSE(map.try_emplace("a", "new").second);
    EXPECT_EQ(map.at("a"), "2");

    map["a"] = "indexed";
    EXPECT_EQ(map.at("a"), "indexed");
    EXPECT_FALSE(map.insert_or_assign("a", "assigned").second);
    EXPECT_EQ(map.at("a"), "assigned");
    EXPECT_TRUE(map.insert_or_assign("c", "3").second);
    EXPECT_EQ(keysOf(map), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(NameMap, LookupAndEraseFindOnlyExactKeys) {
    ShadingEngineNameMap map{{"skin", "1"}, {"skinSG", "2"}};
    EXPECT_EQ(map.count("skin"), 1u);
    EXPECT_EQ(map.count("ski"), 0u);
    EXPECT_EQ(map.find("skinS"), map.end());
    EXPECT_EQ(map.lower_bound("skinS")->first, "skinSG");
    EXPECT_THROW(map.at("cloth"), std::out_of_range);
    EXPECT_EQ(map.erase("ski"), 0u);
    EXPECT_EQ(map.erase("skin"), 1u);
    EXPECT_EQ(keysOf(map), std::vector<std::string>{"skinSG"});
    map.erase(map.begin());
    EXPECT_TRUE(map.empty());
    EXPECT_NE(map, (ShadingEngineNameMap{{"skinSG", "2"}}));
}
