// The files a proxy's procedural will read, as its block names them and --map and the search
// folders resolve them, each with whether it is there: a farm job fails late on a missing one.
#pragma once

#include <vector>

#include "report/ReportStream.h"

namespace crowdproxy {

// Each character file, each cache folder, and the layout and terrain files when layout is on, in
// that order; nothing for a block the procedural could not read.
std::vector<ProxyInput> proceduralInputs(const CrowdProcedural& procedural);

}  // namespace crowdproxy
