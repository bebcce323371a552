// Tests of the renderer core's API version, RSAlloc and RSFree.

#include <redshift/RSCore.h>
#include <redshift/RSProceduralRegistry.h>

#include <gtest/gtest.h>

namespace {

TEST(RSCore, APIVersionIs2613UnlessTheHostSetsAnother) {
    EXPECT_EQ(RS_GetAPIVersion(), 2613u);
    RS_SetAPIVersion(2612);
    EXPECT_EQ(RS_GetAPIVersion(), 2612u);
    RS_ResetAPIVersion();
    EXPECT_EQ(RS_GetAPIVersion(), 2613u);
}

TEST(RSAlloc, LiveCountFollowsAllocAndFree) {
    const uint64_t before = RS_LiveAllocationCount();
    void* a = RSAlloc(64);
    void* b = RSAlloc(0);
    void* c = RSAlloc(0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, c);
    EXPECT_EQ(RS_LiveAllocationCount(), before + 3);
    RSFree(a);
    RSFree(b);
    RSFree(c);
    RSFree(nullptr);
    EXPECT_EQ(RS_LiveAllocationCount(), before);
}

TEST(RSAlloc, FailSwitchRefusesExactlyTheNextN) {
    RS_FailNextAllocations(2);
    EXPECT_EQ(RSAlloc(16), nullptr);
    EXPECT_EQ(RSAlloc(16), nullptr);
    void* third = RSAlloc(16);
    EXPECT_NE(third, nullptr);
    RSFree(third);

    RS_FailNextAllocations(5);
    RS_FailNextAllocations(0);
    void* fine = RSAlloc(16);
    EXPECT_NE(fine, nullptr);
    RSFree(fine);
}

TEST(RSAlloc, ImpossibleSizeGivesNull) {
    EXPECT_EQ(RSAlloc(UINT64_MAX), nullptr);
}

TEST(RSFree, ForeignOrRepeatedPointerIsIgnoredAndCounted) {
    const uint64_t invalid = RS_InvalidFreeCount();
    const uint64_t live = RS_LiveAllocationCount();
    int local = 0;
    RSFree(&local);
    void* p = RSAlloc(8);
    RSFree(p);
    RSFree(p);
    EXPECT_EQ(RS_InvalidFreeCount(), invalid + 2);
    EXPECT_EQ(RS_LiveAllocationCount(), live);
}

}  // namespace
