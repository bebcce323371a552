#pragma once

#include "Cli.h"

namespace crowdproxy {

// Reads the scene, drives the extension through one translation and reports; returns the exit
// status.
int runTranslate(const TranslateOptions& options);

}  // namespace crowdproxy
