#pragma once

// What a host and tests use to set up the renderer core: procedural types, the API version, the
// live procedurals and allocations, and the switches that make the core fail on purpose.

#include <redshift/RSCore.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct RSProceduralTypeId {
    uint32_t words[4];
};
inline bool operator==(const RSProceduralTypeId& a, const RSProceduralTypeId& b) {
    return a.words[0] == b.words[0] && a.words[1] == b.words[1] && a.words[2] == b.words[2] &&
           a.words[3] == b.words[3];
}
inline bool operator!=(const RSProceduralTypeId& a, const RSProceduralTypeId& b) {
    return !(a == b);
}

// Makes a procedural from the core's copies (see RSProceduralInfo); null means failure.
using RSProceduralFactory = std::function<RSProcedural*(const RSProceduralInfo& info)>;

// Registers (or replaces) the type under id. False when the factory is empty.
RS_CORE_API bool RS_RegisterProceduralType(const RSProceduralTypeId& id,
                                           const std::string& typeName,
                                           RSProceduralFactory factory);
RS_CORE_API bool RS_UnregisterProceduralType(const RSProceduralTypeId& id);
RS_CORE_API void RS_ClearProceduralTypes();
RS_CORE_API bool RS_IsProceduralTypeRegistered(const RSProceduralTypeId& id);
// Empty when the id is unknown.
RS_CORE_API std::string RS_ProceduralTypeName(const RSProceduralTypeId& id);

// Procedurals made by RS_Procedural_New and not yet deleted, in creation order.
RS_CORE_API std::vector<RSProcedural*> RS_LiveProcedurals();
RS_CORE_API uint64_t RS_LiveProceduralCount();
RS_CORE_API bool RS_IsLiveProcedural(const RSProcedural* procedural);
// Every call of RS_Procedural_New, and those that gave a procedural, since the process started.
RS_CORE_API uint64_t RS_ProceduralNewCallCount();
RS_CORE_API uint64_t RS_ProceduralCreatedCount();
// Calls of RS_Procedural_Delete with a pointer that was not a live procedural.
RS_CORE_API uint64_t RS_InvalidProceduralDeleteCount();

RS_CORE_API void RS_SetAPIVersion(uint32_t version);
RS_CORE_API void RS_ResetAPIVersion();
// Called at every RS_GetAPIVersion, before it answers; null stops it. For tests that check what
// a caller has done by the time it asks.
using RSAPIVersionObserver = void (*)(void* user);
RS_CORE_API void RS_SetAPIVersionObserver(RSAPIVersionObserver observer, void* user);

// Test switches.
// The next n calls of RSAlloc return null (0 ends a failure run early).
RS_CORE_API void RS_FailNextAllocations(uint64_t n);
// Blocks from RSAlloc not yet given back with RSFree.
RS_CORE_API uint64_t RS_LiveAllocationCount();
// Calls of RSFree with a pointer that RSAlloc did not hand out (or already took back).
RS_CORE_API uint64_t RS_InvalidFreeCount();
// While set, RS_Procedural_New refuses every call (after copying nothing).
RS_CORE_API void RS_SetRefuseProceduralNew(bool refuse);
RS_CORE_API bool RS_RefusesProceduralNew();
