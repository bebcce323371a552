// Tests of MString's storage: short texts held in the object, longer ones on the heap, and every
// move between the two giving the bytes a std::string would hold.

#include <maya/MString.h>

#include <mayastub/LiveCount.h>
#include <mayastub/Scene.h>
#include <mayastub/Strings.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <utility>

namespace {

using mayastub::toMString;
using mayastub::toStdString;

// Lengths on both sides of the object's own room (47 bytes) and of the first heap block's.
const size_t kLengths[] = {0, 1, 15, 16, 46, 47, 48, 49, 93, 94, 95, 200};

std::string pattern(size_t n, char first = 'a') {
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += static_cast<char>(first + i % 26);
    return s;
}

// The bytes, the counts and the terminating NUL, as a std::string holds them.
void expectHolds(const MString& s, const std::string& want, const std::string& what) {
    int count = -1;
    const char* bytes = s.asChar(count);
    ASSERT_EQ(count, static_cast<int>(want.size())) << what;
    EXPECT_EQ(s.length(), want.size()) << what;
    EXPECT_EQ(std::string(bytes, want.size()), want) << what;
    EXPECT_EQ(bytes[want.size()], '\0') << what;
    EXPECT_EQ(s.asUTF8(), bytes) << what;
    EXPECT_EQ(s.isEmpty(), want.empty()) << what;
}

TEST(MStringStorageTest, AppendsAcrossTheInlineRoomKeepEveryByte) {
    for (size_t before : kLengths)
        for (size_t added : kLengths) {
            const std::string what = std::to_string(before) + " + " + std::to_string(added);
            const std::string head = pattern(before), tail = pattern(added, 'A');
            MString text = toMString(head);
            text += toMString(tail);
            expectHolds(text, head + tail, what + " (MString)");
            MString chars = toMString(head);
            chars += tail.c_str();
            expectHolds(chars, head + tail, what + " (text)");
            expectHolds(toMString(head) + toMString(tail), head + tail, what + " (operator+)");
            expectHolds(toMString(head) + tail.c_str(), head + tail, what + " (+ text)");
        }
}

TEST(MStringStorageTest, NumbersAppendedAtTheEdgeOfTheInlineRoom) {
    struct Case {
        int i;
        unsigned int u;
    };
    const Case cases[] = {{0, 0u}, {-1, 1u}, {INT_MIN, UINT_MAX}, {INT_MAX, 4000000000u}};
    for (size_t before = 30; before <= 60; ++before)
        for (const Case& c : cases) {
            const std::string head = pattern(before);
            MString text = toMString(head);
            text += c.i;
            text += c.u;
            expectHolds(text, head + std::to_string(c.i) + std::to_string(c.u),
                        std::to_string(before) + " + " + std::to_string(c.i));
        }
}

TEST(MStringStorageTest, SelfAppendAndAssignFromItsOwnBytes) {
    for (size_t n : kLengths) {
        const std::string base = pattern(n);
        const std::string what = std::to_string(n);
        MString twice = toMString(base);
        twice += twice;
        expectHolds(twice, base + base, what + " s += s");
        MString text = toMString(base);
        text += text.asChar();
        expectHolds(text, base + base, what + " s += s.asChar()");
        MString joined = toMString(base);
        joined = joined + joined;
        expectHolds(joined, base + base, what + " s = s + s");
        if (n > 0) {
            MString tail = toMString(base);
            tail = tail.asChar() + n / 2;
            expectHolds(tail, base.substr(n / 2), what + " s = s.asChar() + n/2");
        }
        MString same = toMString(base);
        MString& alias = same;
        same = alias;
        expectHolds(same, base, what + " s = s");
        same = std::move(alias);
        expectHolds(same, base, what + " s = move(s)");
    }
}

TEST(MStringStorageTest, CopyMoveAndAssignBetweenInlineAndHeapTexts) {
    const size_t lengths[] = {0, 5, 47, 48, 120};
    for (size_t from : lengths)
        for (size_t to : lengths) {
            const std::string what = std::to_string(from) + " over " + std::to_string(to);
            const std::string source = pattern(from, 'a'), target = pattern(to, 'A');

            MString copied(toMString(source));
            const MString copy(copied);
            expectHolds(copy, source, what + " copy");
            expectHolds(copied, source, what + " copy source");

            MString original = toMString(source);
            MString moved(std::move(original));
            expectHolds(moved, source, what + " move");
            expectHolds(original, "", what + " moved-from");
            original += "again";  // still a usable value
            expectHolds(original, "again", what + " moved-from reused");

            MString assigned = toMString(target);
            const MString from1 = toMString(source);
            assigned = from1;
            expectHolds(assigned, source, what + " copy assign");
            expectHolds(from1, source, what + " copy assign source");
            assigned += "!";
            expectHolds(assigned, source + "!", what + " append after copy assign");

            MString moveTarget = toMString(target);
            MString moveSource = toMString(source);
            moveTarget = std::move(moveSource);
            expectHolds(moveTarget, source, what + " move assign");
            expectHolds(moveSource, "", what + " move-assigned-from");
            moveSource = toMString(target);
            expectHolds(moveSource, target, what + " move-assigned-from reused");

            MString textTarget = toMString(target);
            textTarget = source.c_str();
            expectHolds(textTarget, source, what + " assign text");
        }
}

TEST(MStringStorageTest, ByteCountKeepsEmbeddedNulBytes) {
    for (size_t n : {size_t{3}, size_t{47}, size_t{48}, size_t{100}}) {
        std::string bytes = pattern(n);
        bytes[1] = '\0';
        bytes[n - 1] = '\0';
        const std::string what = std::to_string(n);
        const MString text(bytes.data(), static_cast<int>(bytes.size()));
        expectHolds(text, bytes, what);
        EXPECT_EQ(text.index('\0'), 1) << what;
        EXPECT_EQ(text.rindex('\0'), static_cast<int>(n) - 1) << what;
        EXPECT_FALSE(text == bytes.c_str()) << what;  // the C text stops at the first NUL
        EXPECT_EQ(toStdString(MString(text)), bytes) << what;
        MString joined = text;
        joined += text;
        expectHolds(joined, bytes + bytes, what + " appended");
        EXPECT_EQ(toStdString(text.substring(0, static_cast<int>(n) - 1)), bytes) << what;
        // Order is by unsigned bytes, a NUL before everything and a prefix before its longer text.
        EXPECT_TRUE(MString("a", 1) < text) << what;
        EXPECT_FALSE(text < MString("a", 1)) << what;
    }
    expectHolds(MString("abc", 0), "", "no bytes");
    expectHolds(MString("abc", -4), "", "negative count");
    expectHolds(MString(nullptr, 3), "", "null text");
}

TEST(MStringStorageTest, HeapTextsCutAndChangeCase) {
    const std::string mixed = "Crowd_Shape_" + pattern(40, 'A') + "_" + pattern(40, 'a') + "_9";
    const MString text = toMString(mixed);
    std::string lower = mixed, upper = mixed;
    for (char& c : lower)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (char& c : upper)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    expectHolds(text.toLowerCase(), lower, "lower");
    expectHolds(text.toUpperCase(), upper, "upper");
    expectHolds(text, mixed, "unchanged");
    struct Cut {
        int start, end;
    };
    const int last = static_cast<int>(mixed.size()) - 1;
    for (Cut c : {Cut{0, last}, Cut{0, 46}, Cut{1, 48}, Cut{5, 70}, Cut{-3, 2}, Cut{60, 500},
                  Cut{last, last}, Cut{10, 9}}) {
        const int start = c.start < 0 ? 0 : c.start, end = c.end > last ? last : c.end;
        const std::string want =
            end < start ? "" : mixed.substr(static_cast<size_t>(start), end - start + 1);
        expectHolds(text.substring(c.start, c.end), want,
                    std::to_string(c.start) + ".." + std::to_string(c.end));
    }
    EXPECT_EQ(text.index('_'), 5);
    EXPECT_EQ(text.rindex('_'), last - 1);
    EXPECT_EQ(text.index('#'), -1);
    EXPECT_TRUE(text == mixed.c_str());
    EXPECT_TRUE(text == MString(mixed.c_str()));
    EXPECT_TRUE(text != toMString(mixed + "x"));
}

TEST(MStringStorageTest, LiveCountIsBackWhereItStartedWhateverTheStorage) {
    const int64_t before = mayastub::liveCount(mayastub::Counted::kString);
    {
        MString small("x");
        MString big = toMString(pattern(100));
        MString moved(std::move(big));
        MString copy(moved);
        small = std::move(copy);
        big += small;
        EXPECT_EQ(mayastub::liveCount(mayastub::Counted::kString), before + 4);
    }
    EXPECT_EQ(mayastub::liveCount(mayastub::Counted::kString), before);
}

}  // namespace
