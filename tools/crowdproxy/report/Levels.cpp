// Message levels: their names, counts at or above a level, the --fail-on gate, the problems line.

#include "Levels.h"

namespace crowdproxy {

const char* levelName(Level level) {
    static const char* const kNames[] = {"error", "warning", "info"};
    return kNames[level];
}

uint64_t LevelCounts::atOrAbove(Level level) const {
    uint64_t total = 0;
    for (int i = 0; i <= level; ++i)
        total += counts[i];
    return total;
}

bool failsGate(int failOn, const LevelCounts& counts, bool proceduralFailed) {
    if (failOn < 0) {
        return false;
    }
    return proceduralFailed || counts.atOrAbove(failOn == 0 ? kLevelError : kLevelWarning) > 0;
}

std::string problemsLine(const LevelCounts& counts) {
    const uint64_t errors = counts[kLevelError];
    const uint64_t warnings = counts[kLevelWarning];
    return std::to_string(errors) + (errors == 1 ? " error, " : " errors, ") +
           std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings");
}

}  // namespace crowdproxy
