#pragma once

// The live tally of OpenMaya's value classes (MObject, MPlug, MDagPath, ...), shared by every
// part of the library that makes one.

#include <mayastub/LiveCount.h>

#include "LiveTally.h"

namespace mayastub::detail {

using ValueTally = LiveTally<struct ValueTallyOwner>;
inline void countUp(Counted kind) {
    ValueTally::add(static_cast<int>(kind), 1);
}
inline void countDown(Counted kind) {
    ValueTally::add(static_cast<int>(kind), -1);
}

}  // namespace mayastub::detail
