// crowdproxy scene: what a reader built from a scene file, as a listing or JSON.
#pragma once

#include "cli/CommandLine.h"

namespace crowdproxy {

// Lists the scene; returns the exit status.
int runScene(const SceneOptions& options);

}  // namespace crowdproxy
