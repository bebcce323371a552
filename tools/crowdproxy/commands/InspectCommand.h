#pragma once

#include "Cli.h"

namespace crowdproxy {

// Lists a block file's items; returns the exit status.
int runInspect(const InspectOptions& options);

}  // namespace crowdproxy
