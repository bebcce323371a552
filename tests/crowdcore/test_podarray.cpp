// Tests of PODArray: growth keeps every value, and the layout a C caller sees.

#include <mvkCore/PODArray.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PODArray, GrowsToTwiceCapacityPlusEightKeepingEveryValue) {
    mvk::PODArray<int*> array;
    EXPECT_EQ(array.count, 0u);
    EXPECT_EQ(array.capacity, 0u);
    EXPECT_EQ(array.storage, nullptr);
    std::vector<uint64_t> capacities;
    int values[60];
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(array.append(&values[i]));
        if (capacities.empty() || capacities.back() != array.capacity) {
            capacities.push_back(array.capacity);
        }
    }
    EXPECT_EQ(capacities, (std::vector<uint64_t>{8, 24, 56, 120}));
    EXPECT_EQ(array.count, 60u);
    for (int i = 0; i < 60; ++i) {
        EXPECT_EQ(array[i], &values[i]);
    }
    array.release();
    EXPECT_EQ(array.storage, nullptr);
    EXPECT_EQ(array.count, 0u);
}

TEST(PODArray, LayoutIsCountCapacityStorage) {
    using Array = mvk::PODArray<void*>;
    static_assert(sizeof(Array) == 24, "three 64-bit words");
    static_assert(offsetof(Array, count) == 0, "count first");
    static_assert(offsetof(Array, capacity) == 8, "then capacity");
    static_assert(offsetof(Array, storage) == 16, "then the storage pointer");
}

}  // namespace
