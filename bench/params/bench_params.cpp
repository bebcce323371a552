// Parameter block figures, each the ratio of two operations timed side by side:
//   1. writer  / floor (one operator new[] of the block's size plus one copy of its bytes)
//   2. checked / trusting reader, on the same blocks.
// The two operations alternate in small batches within one benchmark, the benchmark is
// repeated, and the figure is the median ratio: the machines this runs on are shared and noisy.

#include <chrono>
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

// Times two operations in alternating batches inside one benchmark, so that whatever else the
// machine does at a moment weighs on both alike. Reports each one's time per call and the ratio.
template <class A, class B>
void sideBySide(benchmark::State& state, A&& a, B&& b) {
    using Clock = std::chrono::steady_clock;
    constexpr int kBatch = 16;
    Clock::duration timeA{}, timeB{};
    bool aFirst = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool runA = (turn == 0) == aFirst;
            const auto start = Clock::now();
            for (int k = 0; k < kBatch; ++k) {
                if (runA) {
                    a();
                } else {
                    b();
                }
            }
            (runA ? timeA : timeB) += Clock::now() - start;
        }
        aFirst = !aFirst;
    }
    const double calls = static_cast<double>(state.iterations()) * kBatch;
    const double nsA = std::chrono::duration<double, std::nano>(timeA).count() / calls;
    const double nsB = std::chrono::duration<double, std::nano>(timeB).count() / calls;
    state.counters["a_ns"] = nsA;
    state.counters["b_ns"] = nsB;
    state.counters["ratio"] = nsB > 0.0 ? nsA / nsB : 0.0;
    state.SetLabel(std::string(caseName(static_cast<int>(state.range(0)))) + ", " +
                   std::to_string(blockFor(static_cast<int>(state.range(0))).bytes.size()) +
                   " bytes");
}

// Figure 1: the writer against one operator new[] of the block's size plus one copy of its bytes.
void BM_WriterVsFloor(benchmark::State& state) {
    const ProxyRenderParams& record = recordFor(static_cast<int>(state.range(0)));
    const Block& block = blockFor(static_cast<int>(state.range(0)));
    const uint8_t* source = block.bytes.data();
    const size_t length = block.bytes.size();
    sideBySide(
        state,
        [&] {
            uint8_t* data = nullptr;
            uint64_t size = 0;
            serializeProxyRenderParams(record, data, size);
            benchmark::DoNotOptimize(data);
            benchmark::ClobberMemory();
            delete[] data;
        },
        [&] {
            uint8_t* data = new uint8_t[length];
            std::memcpy(data, source, length);
            benchmark::DoNotOptimize(data);
            benchmark::ClobberMemory();
            delete[] data;
        });
}

// Context for figure 1, not a figure: the same block gathered from the record with one memcpy
// per string (the nine strings and every key and value, each with its NUL) and one memcpy of all
// the fixed-size bytes, into one operator new[]. It shows what gathering the record's separately
// held strings costs by itself, whatever the format.
void BM_WriterVsGather(benchmark::State& state) {
    const ProxyRenderParams& record = recordFor(static_cast<int>(state.range(0)));
    const Block& block = blockFor(static_cast<int>(state.range(0)));
    const std::string* strings[] = {
        &record.crowdFields,        &record.cacheName,  &record.cacheFileDir,
        &record.characterFiles,     &record.dirmap,     &record.shadingNamespaces,
        &record.proxyShadingEngine, &record.layoutFile, &record.terrainFile};
    uint64_t stringBytes = 0;
    for (const std::string* text : strings) {
        stringBytes += text->size() + 1;
    }
    for (const auto& entry : record.shadingEngineNames) {
        stringBytes += entry.first.size() + entry.second.size() + 2;
    }
    const uint8_t* fixed = block.bytes.data();
    const size_t fixedBytes = block.bytes.size() - stringBytes;
    sideBySide(
        state,
        [&] {
            uint8_t* data = nullptr;
            uint64_t size = 0;
            serializeProxyRenderParams(record, data, size);
            benchmark::DoNotOptimize(data);
            benchmark::ClobberMemory();
            delete[] data;
        },
        [&] {
            uint64_t size = fixedBytes;
            for (const std::string* text : strings) {
                size += text->size() + 1;
            }
            for (const auto& entry : record.shadingEngineNames) {
                size += entry.first.size() + entry.second.size() + 2;
            }
            uint8_t* data = new uint8_t[size];
            uint8_t* at = data;
            for (const std::string* text : strings) {
                std::memcpy(at, text->c_str(), text->size() + 1);
                at += text->size() + 1;
            }
            for (const auto& entry : record.shadingEngineNames) {
                std::memcpy(at, entry.first.c_str(), entry.first.size() + 1);
                at += entry.first.size() + 1;
                std::memcpy(at, entry.second.c_str(), entry.second.size() + 1);
                at += entry.second.size() + 1;
            }
            std::memcpy(at, fixed, fixedBytes);
            benchmark::DoNotOptimize(data);
            benchmark::ClobberMemory();
            delete[] data;
        });
}

// Figure 2: both readers filling a fresh record, as the procedural does.
void BM_CheckedVsTrusting(benchmark::State& state) {
    const Block& block = blockFor(static_cast<int>(state.range(0)));
    const uint8_t* data = block.bytes.data();
    const uint64_t size = block.bytes.size();
    sideBySide(
        state,
        [&] {
            ProxyRenderParams target;
            bool ok = deserializeProxyRenderParamsChecked(target, data, size);
            benchmark::DoNotOptimize(ok);
            benchmark::DoNotOptimize(target);
        },
        [&] {
            ProxyRenderParams target;
            deserializeProxyRenderParams(target, data);
            benchmark::DoNotOptimize(target);
        });
}

// Figure 2 again, each reader reading into one record of its own over and over: string and map
// storage is reused, so what is left is the reading itself.
void BM_CheckedVsTrustingReused(benchmark::State& state) {
    const Block& block = blockFor(static_cast<int>(state.range(0)));
    const uint8_t* data = block.bytes.data();
    const uint64_t size = block.bytes.size();
    ProxyRenderParams checkedTarget;
    ProxyRenderParams trustingTarget;
    sideBySide(
        state,
        [&] {
            bool ok = deserializeProxyRenderParamsChecked(checkedTarget, data, size);
            benchmark::DoNotOptimize(ok);
            benchmark::DoNotOptimize(checkedTarget);
        },
        [&] {
            deserializeProxyRenderParams(trustingTarget, data);
            benchmark::DoNotOptimize(trustingTarget);
        });
}

BENCHMARK(BM_WriterVsFloor)->Arg(0)->Arg(1);
BENCHMARK(BM_WriterVsGather)->Arg(0)->Arg(1);
BENCHMARK(BM_CheckedVsTrusting)->Arg(0)->Arg(1);
BENCHMARK(BM_CheckedVsTrustingReused)->Arg(0)->Arg(1);

// Keeps the medians of the side-by-side counters and prints the figures after the usual table.
class FigureReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (median || single) {
                Figure& f = figures_[run.run_name.str()];
                f.label = run.report_label;
                f.a = counter(run, "a_ns");
                f.b = counter(run, "b_ns");
                f.ratio = counter(run, "ratio");
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nfigures (medians over the repetitions):\n");
        line("1 writer / floor", "BM_WriterVsFloor", 2.0);
        line("  (writer / memcpy gather, context)", "BM_WriterVsGather", 0.0);
        line("2 checked / trusting, fresh record", "BM_CheckedVsTrusting", 1.25);
        line("2 checked / trusting, reused record", "BM_CheckedVsTrustingReused", 1.25);
    }

  private:
    struct Figure {
        std::string label;
        double a = 0.0, b = 0.0, ratio = 0.0;
    };

    static double counter(const Run& run, const char* name) {
        const auto it = run.counters.find(name);
        return it == run.counters.end() ? 0.0 : static_cast<double>(it->second);
    }

    void line(const char* what, const char* benchmarkName, double target) {
        for (const char* arg : {"/0", "/1"}) {
            const auto it = figures_.find(std::string(benchmarkName) + arg);
            if (it == figures_.end()) {
                continue;
            }
            const Figure& f = it->second;
            if (target <= 0.0) {
                std::printf("  %-38s %-22s %6.2fx  (%.1f ns vs %.1f ns)\n", what, f.label.c_str(),
                            f.ratio, f.a, f.b);
                continue;
            }
            std::printf("  %-38s %-22s %6.2fx  (%.1f ns vs %.1f ns; target <= %.2fx: %s)\n", what,
                        f.label.c_str(), f.ratio, f.a, f.b, target,
                        f.ratio <= target ? "met" : "MISSED");
        }
    }

    std::map<std::string, Figure> figures_;
};

}  // namespace

int main(int argc, char** argv) {
    // Defaults that make the ratios trustworthy on a busy machine; any flag given overrides.
    std::vector<char*> args(argv, argv + argc);
    static char repetitions[] = "--benchmark_repetitions=15";
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    static char minTime[] = "--benchmark_min_time=0.1";
    args.insert(args.begin() + 1, {repetitions, interleave, aggregates, minTime});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 1;
    }
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
