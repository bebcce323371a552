// Maya ASCII reading against the floor of reading the same file and finding every ';' outside
// strings, on generated mesh-heavy scenes of 25 and 100 MB and a rig-heavy one of 20 MB, plus the
// peak resident memory.

#include <benchmark/benchmark.h>

#include <mayaascii/MayaAsciiReader.h>
#include <mayastub/Scene.h>

#include "BenchSupport.h"
#include "SceneGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kProxies = 300;

enum class Kind { kMeshHeavy, kRigHeavy };

// The scene of a kind and size, generated on first use and kept for the run.
const std::string* sceneOf(int megabytes, asciibench::GeneratedScene* info = nullptr,
                           Kind kind = Kind::kMeshHeavy) {
    static std::map<std::pair<Kind, int>, std::pair<std::string, asciibench::GeneratedScene>>
        scenes;
    auto it = scenes.find({kind, megabytes});
    if (it == scenes.end()) {
        const bool rig = kind == Kind::kRigHeavy;
        const std::string path = (asciibench::runFolder("mvk-ascii-bench") /
                                  ((rig ? "rig_" : "crowd_") + std::to_string(megabytes) + "MB.ma"))
                                     .string();
        asciibench::GeneratedScene written;
        const uint64_t bytes = uint64_t(megabytes) << 20;
        if (rig ? !asciibench::writeRigHeavyScene(path, bytes, written)
                : !asciibench::writeMeshHeavyScene(path, bytes, kProxies, written)) {
            return nullptr;
        }
        it = scenes.emplace(std::make_pair(kind, megabytes), std::make_pair(path, written)).first;
    }
    if (info != nullptr) {
        *info = it->second.second;
    }
    return &it->second.first;
}

// The least any reader must do: every byte read, every ';' outside strings found.
uint64_t countStatementEnds(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return 0;
    }
    std::vector<char> buffer(size_t(1) << 20);
    uint64_t count = 0;
    bool inString = false;
    bool escaped = false;
    size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), file)) != 0) {
        const char* p = buffer.data();
        const char* end = p + n;
        while (p < end) {
            if (escaped) {
                escaped = false;
                ++p;
            } else if (inString) {
                const char* quote = static_cast<const char*>(std::memchr(p, '"', end - p));
                const char* limit = quote != nullptr ? quote : end;
                const char* slash = static_cast<const char*>(std::memchr(p, '\\', limit - p));
                if (slash != nullptr) {
                    escaped = true;
                    p = slash + 1;
                } else if (quote != nullptr) {
                    inString = false;
                    p = quote + 1;
                } else {
                    p = end;
                }
            } else {
                const char* semi = static_cast<const char*>(std::memchr(p, ';', end - p));
                const char* limit = semi != nullptr ? semi : end;
                const char* quote = static_cast<const char*>(std::memchr(p, '"', limit - p));
                if (quote != nullptr) {
                    inString = true;
                    p = quote + 1;
                } else if (semi != nullptr) {
                    ++count;
                    p = semi + 1;
                } else {
                    p = end;
                }
            }
        }
    }
    std::fclose(file);
    return count;
}

void readAgainstFloor(benchmark::State& state, Kind kind) {
    asciibench::GeneratedScene info;
    const std::string* path = sceneOf(int(state.range(0)), &info, kind);
    asciibench::FloorAndRead totals;
    if (asciibench::readAgainstFloor(
            state, path, info, countStatementEnds,
            [](const std::string& file) { return mayaascii::readMayaAsciiFile(file); }, totals)) {
        state.counters["read/floor"] = totals.readSeconds / totals.floorSeconds;
    }
}

void BM_ReadMayaAscii(benchmark::State& state) {
    readAgainstFloor(state, Kind::kMeshHeavy);
}

void BM_ReadRigScene(benchmark::State& state) {
    readAgainstFloor(state, Kind::kRigHeavy);
}
BENCHMARK(BM_ReadRigScene)->Arg(20)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadMayaAscii)
    ->Arg(25)
    ->Arg(100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// Hostile shapes whose cost once grew with the square of their size: a skipped statement of
// many strings, and one node given many parents with `parent -add`. Time per item should stay
// flat as the argument grows.
std::string manyStringsStatement(int64_t strings) {
    std::string text = "//Maya ASCII 2020 scene\nnotAMayaCommand ";
    for (int64_t i = 0; i < strings; ++i) {
        text += "\"ab\" ";
    }
    return text + ";\n";
}

std::string manyParents(int64_t parents) {
    std::string text = "//Maya ASCII 2020 scene\ncreateNode transform -n \"child\";\n";
    for (int64_t i = 0; i < parents; ++i) {
        text += "createNode transform -n \"p" + std::to_string(i) + "\";\n";
    }
    for (int64_t i = 0; i < parents; ++i) {
        text += "parent -add \"child\" \"p" + std::to_string(i) + "\";\n";
    }
    return text;
}

void readTextEach(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        mayastub::resetScene();
        benchmark::DoNotOptimize(mayaascii::readMayaAsciiText(text, "hostile.ma").ok);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SkipManyStrings(benchmark::State& state) {
    readTextEach(state, manyStringsStatement(state.range(0)));
}
BENCHMARK(BM_SkipManyStrings)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_ParentAddMany(benchmark::State& state) {
    readTextEach(state, manyParents(state.range(0)));
}
BENCHMARK(BM_ParentAddMany)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// --peak-rss=MB: generate one scene, read it once and print the process's peak resident memory,
// so that each size is measured in a process of its own.
int peakRssOnly(int megabytes) {
    asciibench::GeneratedScene info;
    const std::string* path = sceneOf(megabytes, &info);
    return asciibench::printPeakRss(
        path, info, [](const std::string& file) { return mayaascii::readMayaAsciiFile(file); });
}

}  // namespace

// --write-rig=PATH: the 20 MB rig-heavy scene, for timing other tools on the same bytes.
int writeRigOnly(const char* path) {
    asciibench::GeneratedScene info;
    if (!asciibench::writeRigHeavyScene(path, uint64_t(20) << 20, info)) {
        std::fprintf(stderr, "cannot write %s\n", path);
        return 1;
    }
    std::printf("%s: %.1f MB, %d characters\n", path, double(info.bytes) / double(1 << 20),
                info.meshes);
    return 0;
}

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--peak-rss=", 11) == 0) {
            return peakRssOnly(std::atoi(argv[i] + 11));
        }
        if (std::strncmp(argv[i], "--write-rig=", 12) == 0) {
            return writeRigOnly(argv[i] + 12);
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf(
                "mayaAsciiBench [--peak-rss=MB | --write-rig=PATH] [benchmark options]\n"
                "  --peak-rss=MB     read one generated scene of MB megabytes and print the\n"
                "                    peak resident memory of the process\n"
                "  --write-rig=PATH  write the 20 MB rig-heavy scene to PATH and exit\n");
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
