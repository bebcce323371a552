// Render contexts and their container, driven through Eval and read through the exported
// classes.

#include "ExtensionTestSupport.h"

#include <mvkCore/MemoryAllocator.h>

using namespace exttest;
using mvk::MvkString;
using mvk::redshiftplugin::makeShadingEngineString;
using mvk::redshiftplugin::ShadingEngineMap;

namespace {

class ContextTest : public ExtensionTest {};

void addEngine(RedShiftContext& context, const char* name, const char* unique) {
    context.shadingEngines.emplace(makeShadingEngineString(name), makeShadingEngineString(unique));
}

std::string valueOf(const ShadingEngineMap& map, const char* key) {
    auto it = map.find(makeShadingEngineString(key));
    return it == map.end() ? std::string("<missing>") : std::string(it->second.c_str());
}

struct GrowthCase {
    const char* label;
    std::vector<int> counts;  // successive Eval node counts
    uint64_t capacity;
};

class ContainerGrowthTest : public ContextTest, public ::testing::WithParamInterface<GrowthCase> {};

TEST_P(ContainerGrowthTest, Eval_ResizeFollowsGrowthRule) {
    const GrowthCase& c = GetParam();
    std::vector<ProxyNodeEntry> all = fullProxies(30);
    mvk::LogCapture capture(0);
    for (int n : c.counts) {
        std::vector<ProxyNodeEntry> entries(all.begin(), all.begin() + n);
        eval(entries);
        ASSERT_EQ(container().count(), static_cast<uint64_t>(n));
    }
    EXPECT_EQ(container().capacity(), c.capacity);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContainerGrowthTest,
    ::testing::Values(GrowthCase{"EmptyToOne", {1}, 8}, GrowthCase{"EightToNine", {8, 9}, 24},
                      GrowthCase{"OneByOne", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 24},
                      GrowthCase{"EightToThirty", {8, 30}, 30}, GrowthCase{"ZeroOnEmpty", {0}, 0},
                      GrowthCase{"SameCountTwice", {5, 5}, 8},
                      GrowthCase{"ToZeroKeepsCapacity", {8, 9, 0}, 24}),
    [](const ::testing::TestParamInfo<GrowthCase>& info) { return info.param.label; });

TEST_F(ContextTest, Eval_ResizeKeepsEveryMemberOfSurvivingContexts) {
    std::vector<ProxyNodeEntry> all = fullProxies(9);
    std::vector<ProxyNodeEntry> first(all.begin(), all.begin() + 2);
    eval(first);
    RecordingReceiver receiver;
    RSProcedural* procedurals[2] = {newTestProcedural("p0"), newTestProcedural("p1")};
    for (int i = 0; i < 2; ++i) {
        RedShiftContext& context = container()[i];
        context.procedural = procedurals[i];
        context.targetObject = &receiver;
        context.params.proxyWorldMatrix[5] = 3.0f + i;  // Eval never writes it
        addEngine(context, "skinSG", i == 0 ? "skinSG<1>" : "skinSG<2>");
    }

    for (int n : {9, 2}) {  // grows (copies into new storage), then resizes to the same count
        std::vector<ProxyNodeEntry> entries(all.begin(), all.begin() + n);
        eval(entries);
        for (int i = 0; i < 2; ++i) {
            const RedShiftContext& context = container()[i];
            EXPECT_EQ(context.procedural, procedurals[i]);
            EXPECT_EQ(context.targetObject, &receiver);
            EXPECT_EQ(context.params.proxyWorldMatrix[5], 3.0f + i);
            EXPECT_EQ(valueOf(context.shadingEngines, "skinSG"),
                      i == 0 ? "skinSG<1>" : "skinSG<2>");
        }
        if (n == 9) {
            const RedShiftContext& fresh = container()[8];
            EXPECT_EQ(fresh.procedural, nullptr);
            EXPECT_EQ(fresh.targetObject, nullptr);
            EXPECT_TRUE(fresh.shadingEngines.empty());
            EXPECT_EQ(fresh.params.proxyWorldMatrix[5], 0.0f);
        }
    }
    EXPECT_TRUE(RS_IsLiveProcedural(procedurals[0]));
    EXPECT_TRUE(RS_IsLiveProcedural(procedurals[1]));
    PurgeAll();  // while the receiver still lives
}

TEST_F(ContextTest, Context_DefaultHasNoProceduralTargetOrEngines) {
    RedShiftContext context;
    EXPECT_EQ(context.procedural, nullptr);
    EXPECT_EQ(context.targetObject, nullptr);
    EXPECT_TRUE(context.shadingEngines.empty());
    EXPECT_EQ(context.params, mvk::redshiftplugin::ProxyRenderParams());
}

TEST_F(ContextTest, Context_CopiesShareTheProceduralAndOwnTheirMap) {
    RSProcedural* procedural = newTestProcedural();
    RecordingReceiver receiver;
    RedShiftContext source;
    source.procedural = procedural;
    source.targetObject = &receiver;
    source.params.crowdFields = "fields";
    addEngine(source, "skinSG", "skinSG<7>");
    {
        RedShiftContext copy(source);
        EXPECT_EQ(copy.procedural, procedural);
        EXPECT_EQ(copy.targetObject, &receiver);
        EXPECT_EQ(copy.params, source.params);
        copy.shadingEngines.begin()->second = "changed";
        copy.params.crowdFields = "other";
        EXPECT_EQ(valueOf(source.shadingEngines, "skinSG"), "skinSG<7>");
        EXPECT_EQ(source.params.crowdFields, "fields");

        RedShiftContext assigned;
        addEngine(assigned, "oldSG", "oldSG<1>");
        assigned = source;
        EXPECT_EQ(assigned.procedural, procedural);
        EXPECT_EQ(assigned.shadingEngines.size(), 1u);
        EXPECT_EQ(valueOf(assigned.shadingEngines, "skinSG"), "skinSG<7>");
        EXPECT_EQ(valueOf(assigned.shadingEngines, "oldSG"), "<missing>");
    }
    // Neither the copies' destruction nor the source's touches the procedural or the receiver.
    EXPECT_TRUE(RS_IsLiveProcedural(procedural));
    EXPECT_EQ(receiver.purgeCount, 0);
    RS_Procedural_Delete(procedural);
}

TEST_F(ContextTest, Context_SelfAssignmentLeavesEverythingAsItWas) {
    RecordingReceiver receiver;
    RedShiftContext context;
    RSProcedural* procedural = newTestProcedural();
    context.procedural = procedural;
    context.targetObject = &receiver;
    context.params.cacheName = "cache";
    addEngine(context, "aSG", "aSG<1>");
    addEngine(context, "bSG", "bSG<2>");
    const mvk::redshiftplugin::ProxyRenderParams before = context.params;

    RedShiftContext& alias = context;
    context = alias;

    EXPECT_EQ(context.procedural, procedural);
    EXPECT_EQ(context.targetObject, &receiver);
    EXPECT_EQ(context.params, before);
    ASSERT_EQ(context.shadingEngines.size(), 2u);
    EXPECT_EQ(valueOf(context.shadingEngines, "aSG"), "aSG<1>");
    EXPECT_EQ(valueOf(context.shadingEngines, "bSG"), "bSG<2>");
    RS_Procedural_Delete(procedural);
}

TEST_F(ContextTest, ShadingEngineMap_OneEntryPerKeyInKeyOrderWithStringAllocator) {
    ShadingEngineMap map;
    map.emplace(makeShadingEngineString("skinSG"), makeShadingEngineString("skinSG<1>"));
    map.emplace(makeShadingEngineString("skinSG"), makeShadingEngineString("skinSG<2>"));
    map.emplace(makeShadingEngineString("clothSG"), makeShadingEngineString("clothSG<3>"));
    ASSERT_EQ(map.size(), 2u);
    EXPECT_STREQ(map.begin()->first.c_str(), "clothSG");
    EXPECT_EQ(valueOf(map, "skinSG"), "skinSG<1>");
    EXPECT_EQ(map.begin()->first.allocator(), mvk::getStringAllocator());
}

// Contexts 0..n-1 of the singleton as a list of their crowdFields, to compare containers.
std::vector<std::string> fieldsOf(const RedShiftContextContainer& c) {
    std::vector<std::string> out;
    for (uint64_t i = 0; i < c.count(); ++i) {
        out.push_back(c[i].params.cacheName);
    }
    return out;
}

void nameContexts(const char* prefix) {
    for (uint64_t i = 0; i < container().count(); ++i) {
        container()[i].params.cacheName = prefix + std::to_string(i);
    }
}

TEST_F(ContextTest, Container_CopyHoldsExactlyTheSourceContexts) {
    eval(fullProxies(3));
    nameContexts("c");
    RSProcedural* procedural = newTestProcedural();
    container()[1].procedural = procedural;

    RedShiftContextContainer copy(container());
    EXPECT_EQ(copy.count(), 3u);
    EXPECT_EQ(copy.capacity(), 3u);
    EXPECT_EQ(fieldsOf(copy), fieldsOf(container()));
    EXPECT_EQ(copy[1].procedural, procedural);
}

TEST_F(ContextTest, Container_AssignSmallerKeepsCapacity) {
    std::vector<ProxyNodeEntry> all = fullProxies(5);
    eval(std::vector<ProxyNodeEntry>(all.begin(), all.begin() + 2));
    nameContexts("small");
    RedShiftContextContainer two(container());

    eval(all);
    nameContexts("big");
    ASSERT_EQ(container().capacity(), 8u);
    container() = two;

    EXPECT_EQ(container().count(), 2u);
    EXPECT_EQ(container().capacity(), 8u);
    EXPECT_EQ(fieldsOf(container()), (std::vector<std::string>{"small0", "small1"}));
}

TEST_F(ContextTest, Container_AssignLargerThanCapacityGrowsToExactCount) {
    eval(fullProxies(10));
    nameContexts("ten");
    RedShiftContextContainer ten(container());

    PurgeAll();
    mayastub::resetScene();
    eval(fullProxies(5));
    nameContexts("five");
    ASSERT_EQ(container().capacity(), 8u);
    container() = ten;

    EXPECT_EQ(container().count(), 10u);
    EXPECT_EQ(container().capacity(), 10u);
    EXPECT_EQ(fieldsOf(container()), fieldsOf(ten));
}

TEST_F(ContextTest, Container_AssignMoreWithinCapacityAssignsThenAppends) {
    std::vector<ProxyNodeEntry> all = fullProxies(6);
    eval(all);
    nameContexts("six");
    RedShiftContextContainer six(container());

    eval(std::vector<ProxyNodeEntry>(all.begin(), all.begin() + 2));
    nameContexts("two");
    container() = six;

    EXPECT_EQ(container().count(), 6u);
    EXPECT_EQ(container().capacity(), 8u);
    EXPECT_EQ(fieldsOf(container()), fieldsOf(six));
}

TEST_F(ContextTest, Container_SelfAssignmentChangesNothing) {
    eval(fullProxies(3));
    nameContexts("self");
    const std::vector<std::string> before = fieldsOf(container());
    RedShiftContextContainer& alias = container();
    container() = alias;
    EXPECT_EQ(container().count(), 3u);
    EXPECT_EQ(container().capacity(), 8u);
    EXPECT_EQ(fieldsOf(container()), before);
}

}  // namespace
