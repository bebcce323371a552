// The crowd I/O library's start and finish counts, safe across threads.

#include <mvkCrowdIO/CrowdIO.h>

#include <atomic>

namespace mvk {
namespace crowdio {

namespace {
std::atomic<uint64_t> g_depth{0};
std::atomic<uint64_t> g_inits{0};
std::atomic<uint64_t> g_finishes{0};
}  // namespace

void init() {
    ++g_inits;
    ++g_depth;
}

void finish() {
    ++g_finishes;
    uint64_t depth = g_depth.load();
    while (depth > 0 && !g_depth.compare_exchange_weak(depth, depth - 1)) {
    }
}

bool isInitialised() {
    return g_depth.load() > 0;
}
uint64_t initCallCount() {
    return g_inits.load();
}
uint64_t finishCallCount() {
    return g_finishes.load();
}

}  // namespace crowdio
}  // namespace mvk
