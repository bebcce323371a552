// Tests of MvkString: allocator ownership, text operations and ordering.

#include <mvkCore/MvkString.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using mvk::MemoryAllocator;
using mvk::MvkString;

TEST(MvkString, EveryStringReleasesWhatItsAllocatorGave) {
    MemoryAllocator* strings = mvk::getStringAllocator();
    MemoryAllocator* defaults = mvk::getDefaultAllocator();
    const uint64_t stringsBefore = strings->liveAllocations();
    const uint64_t defaultsBefore = defaults->liveAllocations();
    {
        MvkString a("alpha", strings);
        MvkString b(std::string("beta"), defaults);
        MvkString c(a);
        MvkString empty(strings);
        c += "-more";
        b = a;
        b = "gamma";
        a = c;
        empty += "x";
        EXPECT_GT(strings->liveAllocations(), stringsBefore);
        EXPECT_GT(defaults->liveAllocations(), defaultsBefore);
    }
    EXPECT_EQ(strings->liveAllocations(), stringsBefore);
    EXPECT_EQ(defaults->liveAllocations(), defaultsBefore);
}

TEST(MvkString, CopyKeepsTheOriginalsAllocatorAndAssignmentKeepsItsOwn) {
    MemoryAllocator* strings = mvk::getStringAllocator();
    MemoryAllocator* defaults = mvk::getDefaultAllocator();
    const MvkString original("text", strings);
    const MvkString copy(original);
    EXPECT_EQ(copy.allocator(), strings);
    EXPECT_STREQ(copy.c_str(), "text");

    MvkString target("other", defaults);
    target = original;
    EXPECT_EQ(target.allocator(), defaults);
    EXPECT_STREQ(target.c_str(), "text");

    MvkString nullAllocator("x", nullptr);
    EXPECT_EQ(nullAllocator.allocator(), defaults);
}

TEST(MvkString, OperationsGiveTheExpectedText) {
    MvkString s(mvk::getStringAllocator());
    EXPECT_STREQ(s.c_str(), "");
    EXPECT_EQ(s.size(), 0u);
    s = "|crowd1|proxyShape1";
    s += "RedShift";
    EXPECT_STREQ(s.c_str(), "|crowd1|proxyShape1RedShift");
    EXPECT_EQ(s.size(), 27u);
    s += nullptr;
    s += "";
    EXPECT_STREQ(s.c_str(), "|crowd1|proxyShape1RedShift");
    const MvkString& same = s;  // through a reference, as a self-assignment comes in real code
    s = same;
    EXPECT_STREQ(s.c_str(), "|crowd1|proxyShape1RedShift");
    s += s;
    EXPECT_EQ(s.size(), 54u);
    s = s.c_str() + 27;  // text from its own storage
    EXPECT_STREQ(s.c_str(), "|crowd1|proxyShape1RedShift");
    s = static_cast<const char*>(nullptr);
    EXPECT_STREQ(s.c_str(), "");
    const MvkString fromNull(static_cast<const char*>(nullptr), nullptr);
    EXPECT_STREQ(fromNull.c_str(), "");
}

TEST(MvkString, MovedFromStringIsEmptyAndUsable) {
    MvkString a("moving", mvk::getStringAllocator());
    MvkString b(std::move(a));
    EXPECT_STREQ(b.c_str(), "moving");
    EXPECT_STREQ(a.c_str(), "");  // NOLINT: a moved-from string stays valid
    a = "again";
    EXPECT_STREQ(a.c_str(), "again");

    MvkString c("x", mvk::getDefaultAllocator());
    c = std::move(b);
    EXPECT_EQ(c.allocator(), mvk::getDefaultAllocator());
    EXPECT_STREQ(c.c_str(), "moving");
}

TEST(MvkString, LessIsUnsignedByteOrderWithPrefixFirst) {
    struct Case {
        const char* left;
        const char* right;
        bool less;
    };
    const Case cases[] = {
        {"a", "b", true},
        {"b", "a", false},
        {"ab", "abc", true},
        {"abc", "ab", false},
        {"", "a", true},
        {"", "", false},
        {"same", "same", false},
        {"Z", "a", true},
        {"z", "\xc3\xa9", true},
        {"\xc3\xa9", "z", false},
        {"skinSG", "skinSG1", true},
        {"a\x7f", "a\x80", true},
    };
    for (const Case& c : cases) {
        const MvkString left(c.left, nullptr);
        const MvkString right(c.right, nullptr);
        EXPECT_EQ(left < right, c.less) << '"' << c.left << "\" < \"" << c.right << '"';
    }
}

TEST(MvkString, KeysThatAreNotLessEitherWayAreOneMapEntry) {
    std::map<MvkString, int> map;
    map.emplace(MvkString("skinSG", mvk::getStringAllocator()), 1);
    map.emplace(MvkString(std::string("skinSG"), mvk::getStringAllocator()), 2);
    map.emplace(MvkString("clothSG", mvk::getStringAllocator()), 3);
    ASSERT_EQ(map.size(), 2u);
    EXPECT_STREQ(map.begin()->first.c_str(), "clothSG");
    EXPECT_EQ(map.at(MvkString("skinSG", nullptr)), 1);
}

}  // namespace
