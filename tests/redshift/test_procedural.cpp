// Tests of the renderer core's procedurals: creation by type id, failing factories, purge.

#include <redshift/RSProceduralRegistry.h>
#include <redshift/RSTestObjects.h>

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>
#include "ExpectedCrowdData.h"

namespace {

const RSProceduralTypeId kCrowdType = {
    {expected::kCrowdTypeIdWords[0], expected::kCrowdTypeIdWords[1], expected::kCrowdTypeIdWords[2],
     expected::kCrowdTypeIdWords[3]}};
const RSProceduralTypeId kOtherType = {{1, 2, 3, 4}};

RSProcedural* make(const RSProceduralTypeId& id, const char* name,
                   const std::vector<uint8_t>& block) {
    return RS_Procedural_New(name, id.words[0], id.words[1], id.words[2], id.words[3], block.size(),
                             block.data());
}

class Procedurals : public testing::Test {
  protected:
    void SetUp() override {
        RS_ClearProceduralTypes();
        ASSERT_TRUE(RecordingProcedural::registerType(kCrowdType, "crowd"));
        liveBefore_ = RS_LiveProceduralCount();
    }
    void TearDown() override {
        RS_SetRefuseProceduralNew(false);
        RS_ClearProceduralTypes();
        EXPECT_EQ(RS_LiveProceduralCount(), liveBefore_);
    }
    uint64_t liveBefore_ = 0;
};

TEST_F(Procedurals, NewCopiesNameAndBlockAndAsksTheRegisteredFactory) {
    std::vector<uint8_t> block = {1, 2, 3, 0, 5};
    std::string name = "|crowd1|proxyShape1RedShift";
    RSProcedural* procedural = make(kCrowdType, name.c_str(), block);
    ASSERT_NE(procedural, nullptr);
    auto* recording = dynamic_cast<RecordingProcedural*>(procedural);
    ASSERT_NE(recording, nullptr);
    EXPECT_EQ(recording->blockAtCreation, block);

    name.assign(name.size(), 'x');
    block.assign(block.size(), 0xff);
    EXPECT_STREQ(procedural->GetName(), "|crowd1|proxyShape1RedShift");
    ASSERT_EQ(procedural->GetBlockSize(), 5u);
    EXPECT_EQ(std::vector<uint8_t>(procedural->GetBlock(), procedural->GetBlock() + 5),
              (std::vector<uint8_t>{1, 2, 3, 0, 5}));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(procedural->GetTypeId(i), kCrowdType.words[i]);
    }
    EXPECT_EQ(RS_ProceduralTypeName(kCrowdType), "crowd");
    RS_Procedural_Delete(procedural);
}

TEST_F(Procedurals, UnknownTypeIdGivesNull) {
    const uint64_t calls = RS_ProceduralNewCallCount();
    EXPECT_EQ(make(kOtherType, "p", {1}), nullptr);
    RSProceduralTypeId nearMiss = kCrowdType;
    nearMiss.words[3] ^= 1;
    EXPECT_EQ(make(nearMiss, "p", {1}), nullptr);
    EXPECT_EQ(RS_ProceduralNewCallCount(), calls + 2);
    RS_UnregisterProceduralType(kCrowdType);
    EXPECT_EQ(make(kCrowdType, "p", {1}), nullptr);
    EXPECT_FALSE(RS_IsProceduralTypeRegistered(kCrowdType));
}

TEST_F(Procedurals, RefuseSwitchMakesEveryNewFail) {
    RS_SetRefuseProceduralNew(true);
    EXPECT_EQ(make(kCrowdType, "p", {1}), nullptr);
    RS_SetRefuseProceduralNew(false);
    RSProcedural* procedural = make(kCrowdType, "p", {1});
    EXPECT_NE(procedural, nullptr);
    RS_Procedural_Delete(procedural);
}

TEST_F(Procedurals, FailingOrThrowingFactoryGivesNullAndLeavesNothingLive) {
    RS_RegisterProceduralType(kOtherType, "null",
                              [](const RSProceduralInfo&) -> RSProcedural* { return nullptr; });
    EXPECT_EQ(make(kOtherType, "p", {}), nullptr);
    RS_RegisterProceduralType(kOtherType, "throwing", [](const RSProceduralInfo&) -> RSProcedural* {
        throw std::runtime_error("no");
    });
    EXPECT_EQ(make(kOtherType, "p", {}), nullptr);
    EXPECT_FALSE(RS_RegisterProceduralType(kOtherType, "empty", RSProceduralFactory()));
    EXPECT_EQ(RS_LiveProceduralCount(), liveBefore_);
}

TEST_F(Procedurals, NullNameAndEmptyBlockAreAcceptedButANullBlockWithBytesIsNot) {
    RSProcedural* procedural =
        RS_Procedural_New(nullptr, kCrowdType.words[0], kCrowdType.words[1], kCrowdType.words[2],
                          kCrowdType.words[3], 0, nullptr);
    ASSERT_NE(procedural, nullptr);
    EXPECT_STREQ(procedural->GetName(), "");
    EXPECT_EQ(procedural->GetBlockSize(), 0u);
    RS_Procedural_Delete(procedural);
    EXPECT_EQ(RS_Procedural_New("p", kCrowdType.words[0], kCrowdType.words[1], kCrowdType.words[2],
                                kCrowdType.words[3], 8, nullptr),
              nullptr);
}

TEST_F(Procedurals, LiveRegistryListsInCreationOrderUntilDeleted) {
    RSProcedural* a = make(kCrowdType, "a", {1});
    RSProcedural* b = make(kCrowdType, "b", {2});
    RSProcedural* c = make(kCrowdType, "c", {3});
    EXPECT_EQ(RS_LiveProcedurals(), (std::vector<RSProcedural*>{a, b, c}));
    RS_Procedural_Delete(b);
    EXPECT_FALSE(RS_IsLiveProcedural(b));
    EXPECT_EQ(RS_LiveProcedurals(), (std::vector<RSProcedural*>{a, c}));
    RS_Procedural_Delete(a);
    RS_Procedural_Delete(c);
    EXPECT_EQ(RS_LiveProceduralCount(), liveBefore_);
}

TEST_F(Procedurals, ThousandsMadeAndDeletedInAnyOrderStayListedRight) {
    // Deletions from the middle, the front and the back, interleaved with new procedurals, as
    // several translations in one process would do; then a purge of everything left.
    std::vector<RSProcedural*> live;
    uint32_t pick = 7;
    for (int round = 0; round < 3000; ++round) {
        live.push_back(make(kCrowdType, "p", {static_cast<uint8_t>(round)}));
        ASSERT_NE(live.back(), nullptr);
        if (round % 3 == 2) {
            pick = pick * 1103515245u + 12345u;
            const size_t at = (pick >> 8) % live.size();
            RS_Procedural_Delete(live[at]);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }
    EXPECT_EQ(RS_LiveProcedurals(), live);
    EXPECT_EQ(RS_LiveProceduralCount(), liveBefore_ + live.size());
    for (RSProcedural* procedural : live) {
        EXPECT_TRUE(RS_IsLiveProcedural(procedural));
    }
    const uint64_t invalid = RS_InvalidProceduralDeleteCount();
    for (RSProcedural* procedural : live) {
        RS_Procedural_Delete(procedural);
    }
    for (RSProcedural* procedural : live) {
        EXPECT_FALSE(RS_IsLiveProcedural(procedural));
        RS_Procedural_Delete(procedural);
    }
    EXPECT_EQ(RS_InvalidProceduralDeleteCount(), invalid + live.size());
    EXPECT_TRUE(RS_LiveProcedurals().empty());
    RSProcedural* again = make(kCrowdType, "after the purge", {1});
    EXPECT_TRUE(RS_IsLiveProcedural(again));
    EXPECT_EQ(RS_LiveProcedurals(), std::vector<RSProcedural*>{again});
    RS_Procedural_Delete(again);
}

TEST_F(Procedurals, DeletingTwiceOrDeletingNullIsIgnored) {
    const uint64_t invalid = RS_InvalidProceduralDeleteCount();
    RSProcedural* procedural = make(kCrowdType, "p", {1});
    RS_Procedural_Delete(procedural);
    RS_Procedural_Delete(procedural);
    RS_Procedural_Delete(nullptr);
    EXPECT_EQ(RS_InvalidProceduralDeleteCount(), invalid + 1);
}

TEST_F(Procedurals, VirtualCallsReachTheTypeAndTransformsAreCopied) {
    RSProcedural* procedural = make(kCrowdType, "p", {1});
    uint64_t out[4] = {7, 7, 7, 7};
    procedural->PostCreateStepA();
    procedural->PostCreateStepB();
    procedural->PostCreateQuery(&out[0], &out[1], &out[2], &out[3]);
    {
        RSArray<RSMatrix4x4> transforms;
        transforms.Resize(1);
        for (int i = 0; i < 16; ++i) {
            transforms[0].m[i] = static_cast<float>(i);
        }
        procedural->SetTransforms(transforms);
    }
    auto* recording = static_cast<RecordingProcedural*>(procedural);
    EXPECT_EQ(recording->calls, (std::vector<std::string>{"PostCreateStepA", "PostCreateStepB",
                                                          "PostCreateQuery", "SetTransforms"}));
    ASSERT_EQ(recording->transformCalls.size(), 1u);
    ASSERT_EQ(recording->transformCalls[0].size(), 1u);
    EXPECT_EQ(recording->transformCalls[0][0].m[14], 14.0f);
    EXPECT_EQ(out[0], 7u);
    RS_Procedural_Delete(procedural);
}

}  // namespace
