// Tests of RSArray: its layout, resizing and where its storage comes from.

#include <redshift/RSCore.h>
#include <redshift/RSProceduralRegistry.h>

#include <gtest/gtest.h>

#include <cstddef>

namespace {

using Array = RSArray<RSMatrix4x4>;

RSMatrix4x4 filled(float value) {
    RSMatrix4x4 m;
    for (float& v : m.m) {
        v = value;
    }
    return m;
}

void fill(Array& array) {
    for (uint64_t i = 0; i < array.Size(); ++i) {
        array[i] = filled(static_cast<float>(i + 1));
    }
}

TEST(RSArray, MembersFollowTheVirtualTableInOrder) {
    static_assert(sizeof(Array) == 40, "table pointer and four 64-bit members");
    Array array;
    const char* base = reinterpret_cast<const char*>(&array);
    EXPECT_EQ(reinterpret_cast<const char*>(&array.m_data) - base, 8);
    EXPECT_EQ(reinterpret_cast<const char*>(&array.m_capacity) - base, 16);
    EXPECT_EQ(reinterpret_cast<const char*>(&array.m_size) - base, 24);
    EXPECT_EQ(reinterpret_cast<const char*>(&array.m_reserved) - base, 32);
    EXPECT_EQ(array.m_data, nullptr);
    EXPECT_EQ(array.m_capacity + array.m_size + array.m_reserved, 0u);
}

TEST(RSArray, ResizeCases) {
    struct Case {
        const char* name;
        uint64_t from;
        uint64_t to;
        uint64_t kept;  // leading elements that must survive
    };
    const Case cases[] = {
        {"same size", 3, 3, 3}, {"to zero", 3, 0, 0},    {"shrink", 3, 2, 2},
        {"grow", 1, 4, 1},      {"from empty", 0, 1, 0}, {"empty to empty", 0, 0, 0},
    };
    for (const Case& c : cases) {
        Array array;
        array.Resize(c.from);
        fill(array);
        array.m_reserved = c.from;
        const RSMatrix4x4* storageBefore = array.m_data;
        array.Resize(c.to);
        EXPECT_EQ(array.Size(), c.to) << c.name;
        EXPECT_EQ(array.Capacity(), c.to) << c.name;
        EXPECT_EQ(array.m_reserved, c.from < c.to ? c.from : c.to) << c.name;
        if (c.to == 0) {
            EXPECT_EQ(array.m_data, nullptr) << c.name;
        } else {
            ASSERT_NE(array.m_data, nullptr) << c.name;
        }
        if (c.from == c.to) {
            EXPECT_EQ(array.m_data, storageBefore) << c.name;
        }
        for (uint64_t i = 0; i < c.kept; ++i) {
            EXPECT_EQ(array[i].m[0], static_cast<float>(i + 1)) << c.name << " element " << i;
            EXPECT_EQ(array[i].m[15], static_cast<float>(i + 1)) << c.name << " element " << i;
        }
    }
}

TEST(RSArray, ReallocateGivesExactCapacityAndLowersOnlyTheSize) {
    Array array;
    array.Resize(2);
    fill(array);
    array.Reallocate(5);
    EXPECT_EQ(array.Capacity(), 5u);
    EXPECT_EQ(array.Size(), 2u);
    EXPECT_EQ(array[1].m[7], 2.0f);
    array.Reallocate(1);
    EXPECT_EQ(array.Capacity(), 1u);
    EXPECT_EQ(array.Size(), 1u);
    EXPECT_EQ(array[0].m[7], 1.0f);
}

TEST(RSArray, StorageComesFromRSAllocAndGoesBackOnDestruction) {
    const uint64_t live = RS_LiveAllocationCount();
    {
        Array array;
        array.Resize(1);
        EXPECT_EQ(RS_LiveAllocationCount(), live + 1);
        array.Resize(4);
        EXPECT_EQ(RS_LiveAllocationCount(), live + 1);
    }
    EXPECT_EQ(RS_LiveAllocationCount(), live);
}

TEST(RSArray, FailedAllocationLeavesTheArrayAsItWas) {
    Array array;
    RS_FailNextAllocations(1);
    array.Resize(1);
    EXPECT_EQ(array.m_data, nullptr);
    EXPECT_EQ(array.Size(), 0u);
    EXPECT_EQ(array.Capacity(), 0u);

    array.Resize(2);
    fill(array);
    const RSMatrix4x4* storage = array.m_data;
    RS_FailNextAllocations(1);
    array.Resize(4);
    EXPECT_EQ(array.m_data, storage);
    EXPECT_EQ(array.Size(), 2u);
    EXPECT_EQ(array.Capacity(), 2u);
    EXPECT_EQ(array[1].m[3], 2.0f);

    // Shrinking can still use the storage it has.
    RS_FailNextAllocations(1);
    array.Resize(1);
    EXPECT_EQ(array.Size(), 1u);
    EXPECT_EQ(array[0].m[3], 1.0f);
}

}  // namespace
