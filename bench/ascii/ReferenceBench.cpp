// Reading a shot made of references: one crowd asset (a proxy with its 39 attributes, a preview
// mesh with its vertex data, shading) referenced 1, 10 and 100 times, each reference with a
// setAttr edit and a placeholder connection, against reading the asset alone as many times.

#include <benchmark/benchmark.h>

#include <mayaascii/MayaAsciiReader.h>
#include <mayastub/Scene.h>

#include "BenchSupport.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kVertices = 20000;  // about 1 MB of mesh data in the asset

const std::filesystem::path& folder() {
    return asciibench::runFolder("mvk-ref-bench");
}

const char* const kAttributes[][3] = {
    {"fra", "frame", "float"},
    {"cfl", "crowdFields", "string"},
    {"cnm", "cacheName", "string"},
    {"cfd", "cacheFileDir", "string"},
    {"chf", "characterFiles", "string"},
    {"ien", "instancingEnabled", "bool"},
    {"mbl", "motionBlur", "bool"},
    {"mbst", "motionBlurStart", "float"},
    {"mbws", "motionBlurWindowSize", "float"},
    {"mbsa", "motionBlurSamples", "long"},
    {"efc", "enableFrustumCulling", "bool"},
    {"frm", "frustumMargin", "float"},
    {"cmr", "cameraMargin", "float"},
    {"elod", "enableLOD", "bool"},
    {"oidb", "objectIDBase", "long"},
    {"oidm", "objectIDMode", "long"},
    {"rep", "renderEntityPercent", "float"},
    {"gtg", "geometryTag", "long"},
    {"dmp", "dirmap", "string"},
    {"sns", "shadingNamespaces", "string"},
};

std::string writeAsset() {
    const fs::path path = folder() / "crowdAsset.ma";
    std::ofstream out(path, std::ios::binary);
    out << "//Maya ASCII 2024 scene\nrequires maya \"2024\";\n"
           "currentUnit -l centimeter -a degree -t film;\n"
           "createNode transform -s -n \"persp\";\ncreateNode camera -s -n \"perspShape\" -p "
           "\"persp\";\ncreateNode transform -n \"crowd\";\n"
           "createNode CrowdRenderProxy -n \"crowdShape\" -p \"crowd\";\n";
    for (const auto& a : kAttributes) {
        const std::string type = a[2];
        out << "\taddAttr -ci true -sn \"" << a[0] << "\" -ln \"" << a[1] << "\" "
            << (type == "string" ? "-dt" : "-at") << " \"" << type << "\";\n";
    }
    for (const auto& a : kAttributes) {
        out << "\tsetAttr \"." << a[0] << "\""
            << (std::string(a[2]) == "string" ? " -type \"string\" \"value\"" : " 1") << ";\n";
    }
    out << "createNode mesh -n \"crowdPreviewShape\" -p \"crowd\";\n";
    out << "\tsetAttr -s " << kVertices << " \".vt[0:" << kVertices - 1 << "]\"";
    for (int i = 0; i < kVertices; ++i) {
        out << (i % 4 == 0 ? "\n\t\t" : " ") << i * 0.25 << " 1.5 -" << i * 0.125;
    }
    out << ";\ncreateNode lambert -n \"skin\";\ncreateNode shadingEngine -n \"skinSG\";\n"
           "connectAttr \"crowdPreviewShape.msg\" \"crowdShape.pvm\" -na;\n"
           "connectAttr \"skin.oc\" \"skinSG.ss\";\n"
           "connectAttr \"crowdPreviewShape.iog\" \"skinSG.dsm\" -na;\n";
    return path.string();
}

std::string writeShot(int references) {
    const fs::path path = folder() / ("shot_" + std::to_string(references) + ".ma");
    std::ofstream out(path, std::ios::binary);
    out << "//Maya ASCII 2024 scene\n";
    for (int i = 0; i < references; ++i) {
        out << "file -rdi 1 -ns \"crowd" << i << "\" -rfn \"crowd" << i
            << "RN\" \"crowdAsset.ma\";\n";
    }
    for (int i = 0; i < references; ++i) {
        out << "file -r -ns \"crowd" << i << "\" -dr 1 -rfn \"crowd" << i
            << "RN\" \"crowdAsset.ma\";\n";
    }
    out << "requires maya \"2024\";\ncurrentUnit -l centimeter -a degree -t film;\n"
           "createNode transform -s -n \"persp\";\n"
           "createNode camera -s -n \"perspShape\" -p \"persp\";\n"
           "createNode transform -n \"ctrl\";\n";
    for (int i = 0; i < references; ++i) {
        const std::string ns = "crowd" + std::to_string(i);
        out << "createNode reference -n \"" << ns << "RN\";\n"
            << "\tsetAttr \".ed\" -type \"dataReferenceEdits\" \"" << ns << "RN\" \"" << ns
            << "RN\" 2\n\t\t2 \"|" << ns << ":crowd|" << ns
            << ":crowdShape\" \"cacheName\" \" -type \\\"string\\\" \\\"shot\\\"\"\n\t\t5 4 \""
            << ns << "RN\" \"|" << ns << ":crowd.translateX\" \"" << ns
            << "RN.placeHolderList[1]\" \"\";\n";
    }
    for (int i = 0; i < references; ++i) {
        out << "connectAttr \"ctrl.tx\" \"crowd" << i << "RN.phl[1]\";\n";
    }
    return path.string();
}

void BM_ReadAssetAlone(benchmark::State& state) {
    const std::string asset = writeAsset();
    const int times = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        mayastub::resetScene();
        state.ResumeTiming();
        for (int i = 0; i < times; ++i) {
            benchmark::DoNotOptimize(mayaascii::readMayaAsciiFile(asset).ok);
        }
    }
    // Seconds per file read.
    state.counters["per_file"] =
        benchmark::Counter(double(state.iterations()) * times,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ReadShotOfReferences(benchmark::State& state) {
    writeAsset();
    const int references = int(state.range(0));
    const std::string shot = writeShot(references);
    size_t files = 0;
    for (auto _ : state) {
        state.PauseTiming();
        mayastub::resetScene();
        state.ResumeTiming();
        const mayaascii::ReadResult result = mayaascii::readMayaAsciiFile(shot);
        if (!result.ok || !result.warnings.empty()) {
            state.SkipWithError(result.ok ? result.warnings.front().text.c_str()
                                          : result.error.c_str());
            return;
        }
        files = result.files.size();
    }
    state.counters["files"] = double(files);
    // Seconds per referenced file read (the shot's own statements included).
    state.counters["per_reference"] =
        benchmark::Counter(double(state.iterations()) * references,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_ReadAssetAlone)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadShotOfReferences)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
