// crowdproxy inspect: a block file's items, listed or as JSON.
#pragma once

#include "cli/CommandLine.h"

namespace crowdproxy {

// Lists a block file's items; returns the exit status.
int runInspect(const InspectOptions& options);

}  // namespace crowdproxy
