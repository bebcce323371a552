// The three levels of a log record by name (error, warning, info), as the help, the summary,
// stderr, the JSON report and the HTML page all name them, and counts of records per level.
#pragma once

#include <cstdint>
#include <string>

namespace crowdproxy {

enum Level : int { kLevelError = 0, kLevelWarning = 1, kLevelInfo = 2 };

// Severity 0 and anything more severe is an error, 1 a warning, 2 and anything less is info.
inline Level levelOf(int severity) {
    return severity <= 0 ? kLevelError : severity == 1 ? kLevelWarning : kLevelInfo;
}
const char* levelName(Level level);
inline const char* levelName(int severity) {
    return levelName(levelOf(severity));
}

struct LevelCounts {
    uint64_t counts[3] = {0, 0, 0};

    void add(int severity) { ++counts[levelOf(severity)]; }
    void add(const LevelCounts& other) {
        for (int i = 0; i < 3; ++i)
            counts[i] += other.counts[i];
    }
    uint64_t operator[](Level level) const { return counts[level]; }
    // Records at level or above it (kLevelWarning: errors and warnings).
    uint64_t atOrAbove(Level level) const;
};

// --fail-on's verdict: with failOn 0 (error) or 1 (warning), whether a record at that level or
// above came or a procedural failed; failOn -1 never fails.
bool failsGate(int failOn, const LevelCounts& counts, bool proceduralFailed);

// "1 error, 5 warnings".
std::string problemsLine(const LevelCounts& counts);

}  // namespace crowdproxy
