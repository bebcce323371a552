#pragma once

// The Foundation stand-in counts its live MString values itself; OpenMaya's liveCount() asks it.

#include <mayastub/Export.h>

#include <cstdint>

namespace mayastub::detail {

MAYA_FOUNDATION_EXPORT int64_t liveStringCount();

}  // namespace mayastub::detail
