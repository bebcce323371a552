#pragma once

// The crowd I/O library's start and finish calls, and whether it is started.

#include <mvkCrowdIO/Export.h>

#include <cstdint>

namespace mvk {
namespace crowdio {

// Calls nest: the library stays started until every init has had its finish. A finish without
// an init is ignored.
MVK_CROWDIO_API void init();
MVK_CROWDIO_API void finish();

MVK_CROWDIO_API bool isInitialised();
MVK_CROWDIO_API uint64_t initCallCount();
MVK_CROWDIO_API uint64_t finishCallCount();

}  // namespace crowdio
}  // namespace mvk
