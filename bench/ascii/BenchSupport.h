#pragma once

// What the reader benchmarks share: the generated scene's figures, a folder of the run for the
// files they write, and the timing of a reader against the floor of reading the same file.

#include <benchmark/benchmark.h>

#include <mayastub/Scene.h>

#include "GeneratedScene.h"
#include "PeakMemory.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace asciibench {

// A folder of this run under the system's temporary folder, named prefix and a random suffix,
// made on first use and removed when the process exits.
const std::filesystem::path& runFolder(const char* prefix);

inline double seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

struct FloorAndRead {
    double floorSeconds = 0.0;
    double readSeconds = 0.0;
};

// Floor and reader run one after the other in every iteration, so that both see the same
// machine load; the iteration time is the reader's. Sets the counters every reader benchmark
// reports; false when the scene could not be written or the reader failed, the state then
// skipped saying so.
template <class Floor, class Read>
bool readAgainstFloor(benchmark::State& state, const std::string* scene, const GeneratedScene& info,
                      Floor floor, Read read, FloorAndRead& totals) {
    if (scene == nullptr) {
        state.SkipWithError("cannot write the generated scene");
        return false;
    }
    const std::string& path = *scene;
    size_t proxiesRead = 0;
    for (auto _ : state) {
        const auto floorStart = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(floor(path));
        const auto floorEnd = std::chrono::steady_clock::now();

        state.PauseTiming();
        mayastub::resetScene();
        state.ResumeTiming();
        const auto readStart = std::chrono::steady_clock::now();
        const auto result = read(path);
        const auto readEnd = std::chrono::steady_clock::now();
        if (!result.ok) {
            state.SkipWithError(result.error.c_str());
            return false;
        }
        proxiesRead = mayastub::nodesOfType("CrowdRenderProxy").size();
        totals.floorSeconds += seconds(floorEnd - floorStart);
        totals.readSeconds += seconds(readEnd - readStart);
        state.SetIterationTime(seconds(readEnd - readStart));
    }
    const double megabytesRead = double(info.bytes) / double(1 << 20) * double(state.iterations());
    state.SetBytesProcessed(int64_t(info.bytes) * int64_t(state.iterations()));
    state.counters["read_MB/s"] = megabytesRead / totals.readSeconds;
    state.counters["floor_MB/s"] = megabytesRead / totals.floorSeconds;
    state.counters["file_MB"] = double(info.bytes) / double(1 << 20);
    state.counters["proxies"] = double(proxiesRead);
    state.counters["peakRSS_MB"] = double(peakResidentBytes()) / double(1 << 20);
    mayastub::resetScene();
    return true;
}

// Reads the scene once and prints the process's peak resident memory before and after, so that
// each size is measured in a process of its own; the exit status.
template <class Read>
int printPeakRss(const std::string* path, const GeneratedScene& info, Read read) {
    if (path == nullptr) {
        std::fprintf(stderr, "cannot write the generated scene\n");
        return 1;
    }
    const uint64_t before = peakResidentBytes();
    mayastub::resetScene();
    const auto result = read(*path);
    if (!result.ok) {
        std::fprintf(stderr, "%s\n", result.error.c_str());
        return 1;
    }
    const uint64_t after = peakResidentBytes();
    std::printf("file %.1f MB, %d meshes, %d proxies, %zu CrowdRenderProxy nodes read\n",
                double(info.bytes) / double(1 << 20), info.meshes, info.proxies,
                mayastub::nodesOfType("CrowdRenderProxy").size());
    std::printf("peak RSS before reading %.1f MB, after reading %.1f MB\n",
                double(before) / double(1 << 20), double(after) / double(1 << 20));
    return 0;
}

}  // namespace asciibench
