// The renderer core stand-in: API version, counted allocation with failure switches, free.

#include <redshift/RSCore.h>
#include <redshift/RSProceduralRegistry.h>

#include <cstdlib>
#include <mutex>
#include <unordered_set>

namespace {

const uint32_t kDefaultAPIVersion = 2613;
// Larger requests are refused outright: no scene needs them, and sanitizer and valgrind runs
// treat such a malloc as an error of its own.
const uint64_t kLargestAllocation = uint64_t(1) << 40;

struct AllocationState {
    std::mutex mutex;
    std::unordered_set<void*> live;
    uint64_t failNext = 0;
    uint64_t invalidFrees = 0;
};

// Never destroyed: arrays in other libraries' static objects may free after our statics are gone.
AllocationState& allocations() {
    static AllocationState* state = new AllocationState();
    return *state;
}

uint32_t g_apiVersion = kDefaultAPIVersion;
RSAPIVersionObserver g_versionObserver = nullptr;
void* g_versionObserverUser = nullptr;

}  // namespace

uint32_t RS_GetAPIVersion() {
    if (g_versionObserver != nullptr) {
        g_versionObserver(g_versionObserverUser);
    }
    return g_apiVersion;
}

void RS_SetAPIVersionObserver(RSAPIVersionObserver observer, void* user) {
    g_versionObserver = observer;
    g_versionObserverUser = user;
}

void RS_SetAPIVersion(uint32_t version) {
    g_apiVersion = version;
}

void RS_ResetAPIVersion() {
    g_apiVersion = kDefaultAPIVersion;
}

void* RSAlloc(uint64_t bytes) {
    AllocationState& state = allocations();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.failNext > 0) {
        --state.failNext;
        return nullptr;
    }
    if (bytes > kLargestAllocation || bytes > SIZE_MAX) {
        return nullptr;
    }
    void* pointer = std::malloc(bytes != 0 ? static_cast<size_t>(bytes) : 1);
    if (pointer == nullptr) {
        return nullptr;
    }
    try {
        state.live.insert(pointer);
    } catch (...) {
        std::free(pointer);
        return nullptr;
    }
    return pointer;
}

void RSFree(void* pointer) {
    if (pointer == nullptr) {
        return;
    }
    AllocationState& state = allocations();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.live.erase(pointer) == 0) {
        ++state.invalidFrees;
        return;
    }
    std::free(pointer);
}

void RS_FailNextAllocations(uint64_t n) {
    AllocationState& state = allocations();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.failNext = n;
}

uint64_t RS_LiveAllocationCount() {
    AllocationState& state = allocations();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.live.size();
}

uint64_t RS_InvalidFreeCount() {
    AllocationState& state = allocations();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.invalidFrees;
}
