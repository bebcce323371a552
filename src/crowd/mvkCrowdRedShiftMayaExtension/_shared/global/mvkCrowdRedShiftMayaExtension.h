#pragma once

// Entry points: their first declaration, before any renderer header
#include "mvkCrowdRedShiftMayaExtensionEntryPoints.h"

// Renderer
#include <redshift/RSCore.h>
#include <redshift/RSExtensionInterface.h>
#include <redshift/RSPluginObjects.h>

// Project
#include "ProxyRenderParams.h"
#include "ShadingEngineMap.h"
#include "mvkCrowdRedShiftMayaExtensionExport.h"

#include <cstdint>
#include <vector>

namespace mvk::redshiftplugin {

// Everything the extension keeps for one proxy node between entry point calls.
// The procedural and the target object are only referred to: copying or destroying a context
// never deletes or purges them (Create and PurgeAll do that explicitly).
class RedShiftContext {
  public:
    MVK_EXTENSION_API RedShiftContext();
    MVK_EXTENSION_API RedShiftContext(const RedShiftContext& other);
    MVK_EXTENSION_API ~RedShiftContext();
    MVK_EXTENSION_API RedShiftContext& operator=(const RedShiftContext& other);

    ProxyRenderParams params;
    RSProcedural* procedural;
    ProceduralReceiver* targetObject;
    ShadingEngineMap shadingEngines;
};

// What a context that a shrinking resize dropped still refers to, kept so PurgeAll can still
// purge the receiver and release the procedural.
struct DroppedProcedural {
    RSProcedural* procedural;
    ProceduralReceiver* targetObject;
};

// Process-wide array of contexts: context i belongs to the i-th proxy node entry of every call.
// Storage comes from malloc; slots [0, count) hold constructed contexts.
class RedShiftContextContainer {
  public:
    MVK_EXTENSION_API RedShiftContextContainer(const RedShiftContextContainer& other);
    MVK_EXTENSION_API ~RedShiftContextContainer();
    MVK_EXTENSION_API RedShiftContextContainer& operator=(const RedShiftContextContainer& other);

    // Valid only while hasInstance() is true; never creates the singleton.
    MVK_EXTENSION_API static RedShiftContextContainer& getInstance();
    MVK_EXTENSION_API static bool hasInstance();

    uint64_t count() const { return m_count; }
    uint64_t capacity() const { return m_capacity; }
    // Unchecked: callers stay below count().
    RedShiftContext& operator[](uint64_t i) { return m_storage[i]; }
    const RedShiftContext& operator[](uint64_t i) const { return m_storage[i]; }

    // Used inside the library only (not exported).
    static RedShiftContextContainer& createInstance();  // creates the singleton if absent
    static void destroyInstance();                      // destroys it if present
    // Keeps contexts below min(count, n), default-constructs new ones, destroys the surplus
    // (remembering their procedurals). Grows to max(n, 2 * capacity + 8) when needed.
    void resize(uint64_t n);
    // Destroys every context; storage and capacity stay.
    void clear();
    // The procedurals that shrinking resizes dropped, in the order they were dropped. Kept
    // beside the singleton rather than in the container, whose layout is part of the
    // interface.
    static std::vector<DroppedProcedural>& droppedProcedurals();

  private:
    MVK_EXTENSION_API RedShiftContextContainer();
    void grow(uint64_t newCapacity);

    uint64_t m_count;
    uint64_t m_capacity;
    RedShiftContext* m_storage;
};

static_assert(sizeof(RedShiftContextContainer) == 24,
              "callers rely on the container's three-member layout");

}  // namespace mvk::redshiftplugin
