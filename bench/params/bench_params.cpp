// Parameter block figures, each a ratio of two benchmarks measured side by side in one run:
//   writer  / floor (one operator new[] of the block's size plus one copy of its bytes)
//   checked / trusting reader, on the same blocks.
// Runs are repeated and interleaved at random, and the ratios are taken between medians, since
// the machines this runs on are shared and noisy.

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "ProxyRenderParams.h"

using namespace mvk::redshiftplugin;

namespace {

std::string pathOf(const char* stem, size_t length) {
    std::string path = std::string("/studio/projects/feature/crowd/") + stem;
    path.resize(length, 'x');
    return path;
}

// 20 shading engine entries, every section present, paths of 60 bytes.
ProxyRenderParams typicalRecord() {
    ProxyRenderParams p;
    p.crowdFields = "crowdField1";
    p.cacheName = "battle_scene_A";
    p.cacheFileDir = pathOf("cache/", 60);
    p.characterFiles = pathOf("characters/soldier.json", 60);
    p.dirmap = pathOf("dirmap/", 60);
    p.shadingNamespaces = "soldier;horse";
    p.proxyShadingEngine = "crowdProxySG<2147483647>";
    for (int i = 0; i < 20; ++i) {
        const std::string key = "soldier:part" + std::to_string(i) + "SG";
        p.shadingEngineNames[key] = key + "<" + std::to_string(1000000007u * (i + 1)) + ">";
    }
    p.frame = 101.0f;
    p.motionBlur = true;
    p.motionBlurWindowSize = 1.0f;
    p.motionBlurSamples = 2;
    p.enableFrustumCulling = true;
    p.cameraIsOrtho = false;
    p.enableLOD = true;
    for (int i = 0; i < 16; ++i) {
        p.proxyWorldMatrix[i] = p.proxyWorldInverseMatrix[i] = p.cameraMatrixA[i] =
            p.cameraMatrixB[i] = 0.5f * static_cast<float>(i);
    }
    p.layoutFile = pathOf("layout/", 60);
    p.terrainFile = pathOf("terrain/", 60);
    return p;
}

ProxyRenderParams minimalRecord() {
    ProxyRenderParams p;
    p.frame = 1.0f;
    return p;
}

struct Block {
    std::vector<uint8_t> bytes;
    explicit Block(const ProxyRenderParams& p) {
        uint8_t* data = nullptr;
        uint64_t size = 0;
        serializeProxyRenderParams(p, data, size);
        bytes.assign(data, data + size);
        delete[] data;
    }
};

const ProxyRenderParams& recordFor(int which) {
    static const ProxyRenderParams typical = typicalRecord();
    static const ProxyRenderParams minimal = minimalRecord();
    return which == 0 ? typical : minimal;
}

const Block& blockFor(int which) {
    static const Block typical(recordFor(0));
    static const Block minimal(recordFor(1));
    return which == 0 ? typical : minimal;
}

const char* caseName(int which) {
    return which == 0 ? "typical" : "minimal";
}

void BM_WriterFloor(benchmark::State& state) {
    const Block& block = blockFor(static_cast<int>(state.range(0)));
    const uint8_t* source = block.bytes.data();
    const size_t size = block.bytes.size();
    for (auto _ : state) {
        uint8_t* data = new uint8_t[size];
        std::memcpy(data, source, size);
        benchmark::DoNotOptimize(data);
        benchmark::ClobberMemory();
        delete[] data;
    }
    state.SetLabel(std::string(caseName(static_cast<int>(state.range(0)))) + ", " +
                   std::to_string(size) + " bytes");
}

void BM_Writer(benchmark::State& state) {
    const ProxyRenderParams& record = recordFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        uint8_t* data = nullptr;
        uint64_t size = 0;
        serializeProxyRenderParams(record, data, size);
        benchmark::DoNotOptimize(data);
        benchmark::ClobberMemory();
        delete[] data;
    }
    state.SetLabel(caseName(static_cast<int>(state.range(0))));
}

// The procedural's use: a fresh record filled from the block.
void BM_ReaderTrusting(benchmark::State& state) {
    const Block& block = blockFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ProxyRenderParams target;
        deserializeProxyRenderParams(target, block.bytes.data());
        benchmark::DoNotOptimize(target);
    }
    state.SetLabel(caseName(static_cast<int>(state.range(0))));
}

void BM_ReaderChecked(benchmark::State& state) {
    const Block& block = blockFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ProxyRenderParams target;
        bool ok =
            deserializeProxyRenderParamsChecked(target, block.bytes.data(), block.bytes.size());
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(target);
    }
    state.SetLabel(caseName(static_cast<int>(state.range(0))));
}

// The same record read again and again: string and map storage is reused, so what is left is
// the reading itself.
void BM_ReaderTrustingReused(benchmark::State& state) {
    const Block& block = blockFor(static_cast<int>(state.range(0)));
    ProxyRenderParams target;
    for (auto _ : state) {
        deserializeProxyRenderParams(target, block.bytes.data());
        benchmark::DoNotOptimize(target);
    }
    state.SetLabel(caseName(static_cast<int>(state.range(0))));
}

void BM_ReaderCheckedReused(benchmark::State& state) {
    const Block& block = blockFor(static_cast<int>(state.range(0)));
    ProxyRenderParams target;
    for (auto _ : state) {
        bool ok =
            deserializeProxyRenderParamsChecked(target, block.bytes.data(), block.bytes.size());
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(target);
    }
    state.SetLabel(caseName(static_cast<int>(state.range(0))));
}

BENCHMARK(BM_WriterFloor)->Arg(0)->Arg(1);
BENCHMARK(BM_Writer)->Arg(0)->Arg(1);
BENCHMARK(BM_ReaderTrusting)->Arg(0)->Arg(1);
BENCHMARK(BM_ReaderChecked)->Arg(0)->Arg(1);
BENCHMARK(BM_ReaderTrustingReused)->Arg(0)->Arg(1);
BENCHMARK(BM_ReaderCheckedReused)->Arg(0)->Arg(1);

// Keeps the median of every benchmark and prints the ratios after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians_[run.run_name.str()] = run.GetAdjustedRealTime();
            } else if (run.run_type == Run::RT_Iteration && run.repetitions <= 1) {
                medians_[run.run_name.str()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nratios of medians (real time):\n");
        for (const char* which : {"0", "1"}) {
            const char* name = std::string(which) == "0" ? "typical" : "minimal";
            ratio("writer / floor", name, "BM_Writer/", "BM_WriterFloor/", which, 2.0);
            ratio("checked / trusting reader", name, "BM_ReaderChecked/", "BM_ReaderTrusting/",
                  which, 1.25);
            ratio("checked / trusting reader, reused target", name, "BM_ReaderCheckedReused/",
                  "BM_ReaderTrustingReused/", which, 1.25);
        }
    }

  private:
    void ratio(const char* what, const char* name, const char* top, const char* bottom,
               const char* arg, double target) {
        const auto a = medians_.find(std::string(top) + arg);
        const auto b = medians_.find(std::string(bottom) + arg);
        if (a == medians_.end() || b == medians_.end() || b->second <= 0.0) {
            return;
        }
        const double r = a->second / b->second;
        std::printf("  %-42s %-8s %6.2fx  (%.1f ns / %.1f ns, target <= %.2fx: %s)\n", what, name,
                    r, a->second, b->second, target, r <= target ? "met" : "MISSED");
    }

    std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    // Defaults that make the ratios trustworthy on a busy machine; any flag given overrides.
    std::vector<char*> args(argv, argv + argc);
    static char repetitions[] = "--benchmark_repetitions=15";
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    static char minTime[] = "--benchmark_min_time=0.05";
    args.insert(args.begin() + 1, {repetitions, interleave, aggregates, minTime});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
