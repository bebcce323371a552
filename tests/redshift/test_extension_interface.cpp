// Tests of the layout of the renderer's extension interface records.

#include <redshift/RSExtensionInterface.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

namespace {

TEST(ExtensionInterface, NodeEntriesAre80BytesApartAndBeginWithTheDagPath) {
    // Storage only: the layout is what matters, not a live path.
    alignas(ProxyNodeEntry) unsigned char storage[2 * sizeof(ProxyNodeEntry)];
    auto* entries = reinterpret_cast<ProxyNodeEntry*>(storage);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(&entries[1]) - storage, 80);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(&entries[0].path), storage);
    EXPECT_STREQ(kRSExtensionRegisterName, "Register");
    EXPECT_STREQ(kRSExtensionPurgeAllName, "PurgeAll");
    static_assert(std::is_same<RSExtensionEvalFn, decltype(&Eval)>::value, "Eval matches its type");
    static_assert(std::is_same<RSExtensionCreateFn, decltype(&Create)>::value,
                  "Create matches its type");
    static_assert(std::is_same<RSExtensionQueryMaterialsFn, decltype(&QueryMaterials)>::value,
                  "QueryMaterials matches its type");
}

}  // namespace
