// crowdproxy translate: the scene read, the extension driven through a translation, the report.
#pragma once

#include "cli/CommandLine.h"

namespace crowdproxy {

// Reads the scene, drives the extension through one translation and reports; returns the exit
// status.
int runTranslate(const TranslateOptions& options);

}  // namespace crowdproxy
