// Translation scaling: the time per proxy node of Eval, QueryMaterials and Create on stand-in
// scenes of 100, 1,000 and 10,000 proxies, each with all 39 attributes and a mesh with its own
// shading engine, all sharing one character file of 50 shading groups. A well-behaved
// translation costs the same per node whatever the scene's size; the run ends with the ratio of
// each phase's per-node time at the largest size to that at the smallest, measured side by side.

#include <benchmark/benchmark.h>

#include <maya/MDagPath.h>
#include <maya/MObjectArray.h>
#include <maya/MTime.h>
#include <mayastub/PlugBuilder.h>
#include <mayastub/Scene.h>
#include <mvkCore/Character.h>
#include <mvkCore/Log.h>
#include <redshift/RSExtensionInterface.h>
#include <redshift/RSPluginObjects.h>
#include <redshift/RSProceduralRegistry.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kShadingGroups = 50;
const int kSizes[] = {100, 1000, 10000};
const char* const kPhases[] = {"Eval", "QueryMaterials", "Create"};

// The procedural the core makes for the crowd type: only what Create calls on it.
class BenchProcedural : public RSProcedural {
  public:
    explicit BenchProcedural(const RSProceduralInfo& info) : RSProcedural(info) {}
    void SetTransforms(RSArray<RSMatrix4x4>&) override {}
};

class BenchReceiver : public ProceduralReceiver {
  public:
    void OnPurge() override {}
    void AttachProcedural(RSProcedural*) override {}
};

class BenchCamera : public RenderCamera {
  public:
    RSMatrix4x4 GetMatrixB(int) override { return identity(); }
    RSMatrix4x4 GetMatrixA() override { return identity(); }

  private:
    static RSMatrix4x4 identity() {
        RSMatrix4x4 m{};
        m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
        return m;
    }
};

struct Attr {
    const char* name;
    mayastub::AttrType type;
    mayastub::Value value;
};

// Every attribute Eval reads; motion blur, frustum culling and level of detail on, so every
// section of the block is written and Create asks the camera for its matrices.
std::vector<Attr> proxyAttributes(const std::string& characterFile) {
    using mayastub::AttrType;
    return {
        {"frame", AttrType::kFloat, 12.0f},
        {"crowdFields", AttrType::kString, "crowdField1"},
        {"cacheName", AttrType::kString, "crowdCache"},
        {"cacheFileDir", AttrType::kString, "/caches/shot010/crowd"},
        {"characterFiles", AttrType::kString, characterFile},
        {"instancingEnabled", AttrType::kBool, false},
        {"motionBlur", AttrType::kBool, true},
        {"motionBlurStart", AttrType::kFloat, -0.25f},
        {"motionBlurWindowSize", AttrType::kFloat, 0.5f},
        {"motionBlurSamples", AttrType::kInt, int32_t(3)},
        {"enableFrustumCulling", AttrType::kBool, true},
        {"frustumMargin", AttrType::kFloat, 1.5f},
        {"cameraMargin", AttrType::kFloat, 2.5f},
        {"enableLOD", AttrType::kBool, true},
        {"objectIDBase", AttrType::kInt, int32_t(100)},
        {"objectIDMode", AttrType::kInt, int32_t(1)},
        {"renderEntityPercent", AttrType::kFloat, 100.0f},
        {"geometryTag", AttrType::kInt, int32_t(0)},
        {"dirmap", AttrType::kString, ""},
        {"shadingNamespaces", AttrType::kString, ""},
        {"logLevel", AttrType::kInt, int32_t(1)},
        {"enableLayout", AttrType::kBool, false},
        {"layoutFile", AttrType::kString, ""},
        {"terrainFile", AttrType::kString, ""},
        {"primaryVisibility", AttrType::kBool, true},
        {"castsShadows", AttrType::kBool, true},
        {"receiveShadows", AttrType::kBool, true},
        {"visibleInReflections", AttrType::kBool, true},
        {"visibleInRefractions", AttrType::kBool, true},
        {"rsEnableTesselation", AttrType::kBool, false},
        {"rsSubdivisionRule", AttrType::kShort, int16_t(0)},
        {"rsScreenSpaceAdaptive", AttrType::kBool, true},
        {"rsSmoothSubdiv", AttrType::kBool, true},
        {"rsMinEdgeLength", AttrType::kFloat, 4.0f},
        {"rsMaxSubdivisions", AttrType::kInt, int32_t(6)},
        {"rsOutOfFrustumFactor", AttrType::kFloat, 4.0f},
        {"rsEnableMatte", AttrType::kBool, false},
        {"rsMatteShowBackground", AttrType::kBool, true},
        {"rsMatteAlpha", AttrType::kFloat, 1.0f},
    };
}

bool check(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "bench_extension: scene set-up failed: %s\n", what.c_str());
        std::exit(1);
    }
    return ok;
}

std::string writeCharacterFile() {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "bench_extension_character.json";
    std::ofstream out(path, std::ios::binary);
    out << "{\"character\": \"extra\", \"shadingGroups\": [";
    for (int k = 0; k < kShadingGroups; ++k) {
        out << (k ? ", " : "") << "\"charShader" << k << "\"";
    }
    out << "]}\n";
    check(out.good(), "writing " + path.string());
    return path.string();
}

// The scene of one size, built once and translated by every phase of that size.
struct SceneOfSize {
    int size = 0;
    std::vector<ProxyNodeEntry> entries;
    MDagPath camera;
};

SceneOfSize& scene(int size) {
    static SceneOfSize current;
    if (current.size == size) {
        return current;
    }
    PurgeAll();
    mayastub::resetScene();
    mayastub::addDefaultNodes();
    current = SceneOfSize();
    current.size = size;

    // The character's shading groups: a shader each, feeding a shading engine.
    for (int k = 0; k < kShadingGroups; ++k) {
        const std::string n = std::to_string(k);
        MObject shader = mayastub::createNode("lambert", "charShader" + n);
        MObject engine = mayastub::createNode("shadingEngine", "charShader" + n + "SG");
        check(mayastub::connectAttr(shader, "oc", engine, "ss"), "shader " + n);
    }
    static const std::string characterFile = writeCharacterFile();
    const std::vector<Attr> attrs = proxyAttributes(characterFile);

    std::vector<MObject> proxies;
    for (int i = 0; i < size; ++i) {
        const std::string n = std::to_string(i);
        MObject transform = mayastub::createNode("transform", "crowd" + n);
        check(mayastub::setAttr(transform, "t", mayastub::Double3{double(i), 0.0, -double(i)}),
              "translate " + n);
        MObject proxy = mayastub::createNode("CrowdRenderProxy", "crowdShape" + n, transform);
        for (const Attr& attr : attrs) {
            mayastub::AttrDecl added;
            added.longName = attr.name;
            added.type = attr.type;
            check(mayastub::addAttribute(proxy, added) &&
                      mayastub::setAttr(proxy, attr.name, attr.value),
                  std::string(attr.name) + " on proxy " + n);
        }
        mayastub::AttrDecl previewMesh;
        previewMesh.longName = "previewMesh";
        previewMesh.type = mayastub::AttrType::kMessage;
        check(mayastub::addAttribute(proxy, previewMesh), "previewMesh " + n);
        MObject mesh = mayastub::createNode("mesh", "crowdPreviewShape" + n, transform);
        MObject engine = mayastub::createNode("shadingEngine", "crowdPreview" + n + "SG");
        check(mayastub::connectAttr(mesh, "msg", proxy, "previewMesh"), "mesh to proxy " + n);
        check(mayastub::connectAttr(mesh, "iog", engine, "dsm", mayastub::ConnectOptions{true}),
              "mesh to engine " + n);
        proxies.push_back(proxy);
    }
    for (const MObject& proxy : proxies) {
        for (const MDagPath& path : mayastub::dagPaths(proxy)) {
            current.entries.push_back(ProxyNodeEntry{path, {}});
        }
    }
    MObject cameraTransform = mayastub::createNode("transform", "persp");
    check(mayastub::setAttr(cameraTransform, "t", mayastub::Double3{0.0, 100.0, 500.0}),
          "camera translate");
    mayastub::createNode("camera", "perspShape", cameraTransform);
    check(mayastub::findDagPath("perspShape", current.camera), "camera path");
    return current;
}

const MTime kTime(12.0, MTime::kFilm);

void eval(const SceneOfSize& s) {
    Eval(s.entries.data(), s.entries.size(), kTime, 0);
}

void perNode(benchmark::State& state, int size) {
    state.counters["per_node"] = benchmark::Counter(
        size, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["nodes"] = size;
}

void BM_Eval(benchmark::State& state, int size) {
    SceneOfSize& s = scene(size);
    for (auto _ : state) {
        eval(s);
    }
    perNode(state, size);
}

void BM_QueryMaterials(benchmark::State& state, int size) {
    SceneOfSize& s = scene(size);
    eval(s);
    mvk::clearCharacterCache();
    mvk::resetCharacterParseCount();
    for (auto _ : state) {
        MObjectArray materials;
        QueryMaterials(s.entries.data(), s.entries.size(), materials);
        state.PauseTiming();
        check(materials.length() == static_cast<unsigned int>(size * (kShadingGroups)),
              "materials found: " + std::to_string(materials.length()));
        materials.clear();
        state.ResumeTiming();
    }
    perNode(state, size);
    // Loaded characters are cached: the shared file is parsed once for every node and pass.
    state.counters["parses"] = static_cast<double>(mvk::characterFileParseCount());
}

void BM_Create(benchmark::State& state, int size) {
    SceneOfSize& s = scene(size);
    eval(s);
    MObjectArray materials;
    QueryMaterials(s.entries.data(), s.entries.size(), materials);
    BenchReceiver receiver;
    BenchCamera camera;
    for (auto _ : state) {
        Create(s.entries.data(), s.entries.size(), nullptr, s.camera, &receiver, &camera);
    }
    perNode(state, size);
    check(RS_LiveProceduralCount() == static_cast<uint64_t>(size),
          "live procedurals: " + std::to_string(RS_LiveProceduralCount()));
    PurgeAll();
}

// The machines are shared: other work only ever adds time, so the fastest of several
// repetitions is the figure least disturbed by it.
double fastest(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

// Prints as usual and keeps the fastest per-node time of each benchmark, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "fastest") {
                continue;
            }
            const auto it = run.counters.find("per_node");
            if (it != run.counters.end()) {
                perNode_[run.run_name.function_name] = it->second.value;
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf(
            "\nper-node time (fastest of the repetitions), %d nodes against %d "
            "(target: at most 1.5x)\n",
            kSizes[2], kSizes[0]);
        for (const char* phase : kPhases) {
            const std::string small = name(phase, kSizes[0]);
            const std::string middle = name(phase, kSizes[1]);
            const std::string large = name(phase, kSizes[2]);
            if (perNode_.count(small) && perNode_.count(large) && perNode_[small] > 0) {
                std::printf("  %-15s %5.2fx   %8.3f us  %8.3f us  %8.3f us\n", phase,
                            perNode_[large] / perNode_[small], perNode_[small] * 1e6,
                            perNode_[middle] * 1e6, perNode_[large] * 1e6);
            }
        }
    }
    static std::string name(const char* phase, int size) {
        return std::string("BM_") + phase + "/" + std::to_string(size);
    }

  private:
    std::map<std::string, double> perNode_;
};

}  // namespace

int main(int argc, char** argv) {
    // Missing-data and progress messages off, as in a production render; every attribute is
    // present, so only the per-engine progress message would be composed.
    mvk::getLog().setThreshold(0);
    static const RSProceduralTypeId crowdType{{0xE4C47F68u, 0x2582466Bu, 0xBB52267Du, 0x900BC173u}};
    RS_RegisterProceduralType(crowdType, "BenchProcedural", [](const RSProceduralInfo& info) {
        return static_cast<RSProcedural*>(new BenchProcedural(info));
    });
    // Sizes outermost, so each scene is built once for its three phases.
    for (int size : kSizes) {
        for (const char* phase : kPhases) {
            void (*run)(benchmark::State&, int) = phase == kPhases[0]   ? BM_Eval
                                                  : phase == kPhases[1] ? BM_QueryMaterials
                                                                        : BM_Create;
            benchmark::RegisterBenchmark(RatioReporter::name(phase, size).c_str(), run, size)
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(5)
                ->ComputeStatistics("fastest", fastest)
                ->DisplayAggregatesOnly(true);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PurgeAll();
    return 0;
}
