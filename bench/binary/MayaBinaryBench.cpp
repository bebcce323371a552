// Maya binary reading against the floor of reading every byte of the same file, on generated
// mesh-heavy scenes of 25 and 100 MB, plus the peak resident memory.

#include <benchmark/benchmark.h>

#include <mayabinary/MayaBinaryReader.h>
#include <mayastub/Scene.h>

#include "BenchSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kProxies = 300;
constexpr uint32_t kProxyTypeId = 0x0012A000;  // made up: a studio names it with --node-types
constexpr int kVertices = 12000;

// ---- a small IFF writer, FOR8 as Maya 2014 and later write ----

std::string be(uint64_t v, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

std::string f64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    return be(bits, 8);
}

std::string chunk(const std::string& tag, const std::string& data) {
    return tag + std::string(4, '\0') + be(data.size(), 8) + data +
           std::string((8 - data.size() % 8) % 8, '\0');
}

std::string group(const std::string& form, const std::string& children) {
    return "FOR8" + std::string(4, '\0') + be(children.size() + 4, 8) + form + children;
}

std::string attr(const std::string& tag, const std::string& plug, const std::string& payload) {
    return chunk(tag, plug + std::string(1, '\0') + " " + payload);
}

std::string crea(const std::string& name, const std::string& parent, uint32_t serial) {
    std::string uuid = be(serial, 4) + be(0x4A11C0DE, 4) + be(serial * 7u, 4) + be(0xBEEF, 4);
    return chunk("CREA",
                 std::string(1, parent.empty() ? '\x8c' : '\x04') + name + std::string(1, '\0') +
                     (parent.empty() ? std::string() : parent + std::string(1, '\0')) + uuid);
}

using asciibench::GeneratedScene;

// Meshes of 12,000 vertices (their geometry in a MESH chunk, points and UVs in ranged chunks),
// with proxies spread between them, until the file reaches the size.
bool writeScene(const std::string& path, uint64_t size, GeneratedScene& info) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    // Written as it goes; the scene group's size is filled in at the end.
    uint64_t written = 0;
    bool ok = true;
    auto put = [&](const std::string& bytes) {
        ok = ok && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        written += bytes.size();
    };
    put("FOR8" + std::string(12, '\0') + "Maya");
    put(group("HEAD", chunk("VERS", "2025") + chunk("TUNI", "film") + chunk("TDUR", "141120000")));
    std::mt19937 random(7);
    std::string geometry(size_t(kVertices) * 160, '\0');
    for (char& c : geometry)
        c = static_cast<char>(random());
    const std::string points(size_t(kVertices) * 12, '\x3f');
    const std::string uvs(size_t(kVertices) * 8, '\x3e');
    const std::string range = "[0:" + std::to_string(kVertices - 1) + "]";
    uint32_t serial = 1;
    std::string proxyBlock;
    for (int p = 0; p < kProxies; ++p) {
        const std::string t = "crowd" + std::to_string(p);
        std::string shape = crea(t + "Shape", t, serial++);
        shape += attr("STR ", "characterFiles", "soldier.json;archer.json" + std::string(1, '\0'));
        for (int a = 0; a < 36; ++a)
            shape += attr("DBLE", "proxyAttribute" + std::to_string(a), f64(a * 0.5));
        proxyBlock +=
            group("XFRM", crea(t, "", serial++) + attr("DBL3", "t", f64(p) + f64(0) + f64(-p)));
        proxyBlock += group(be(kProxyTypeId, 4), shape);
    }
    const uint64_t meshBytes = geometry.size() + points.size() + uvs.size() + 400;
    const int meshes = int(size > meshBytes ? size / meshBytes : 1);
    for (int m = 0; m < meshes; ++m) {
        const std::string name = "mesh" + std::to_string(m);
        std::string shape = crea(name + "Shape", name, serial++);
        shape += attr("DBLE", "vir", f64(1));
        shape += attr("STR ", "uvst[0].uvsn", "map1" + std::string(1, '\0'));
        shape += attr("FLT2", "uvst[0].uvsp" + range, uvs);
        shape += attr("FLT3", "pt" + range, points);
        shape += chunk("MESH", geometry);
        put(group("XFRM", crea(name, "", serial++)));
        put(group("DMSH", shape));
        if (m == meshes / 2)
            put(proxyBlock);
    }
    put(group("HEAD", chunk("OBJN", std::to_string(serial - 1))));
    ok = ok && std::fseek(file, 8, SEEK_SET) == 0;
    const std::string sizeField = be(written - 16, 8);
    ok = ok && std::fwrite(sizeField.data(), 1, 8, file) == 8;
    ok = std::fclose(file) == 0 && ok;
    info.bytes = written;
    info.meshes = meshes;
    info.proxies = kProxies;
    return ok;
}

const std::string* sceneOf(int megabytes, GeneratedScene* info = nullptr) {
    static std::map<int, std::pair<std::string, GeneratedScene>> scenes;
    auto it = scenes.find(megabytes);
    if (it == scenes.end()) {
        const std::string path = (asciibench::runFolder("mvk-binary-bench") /
                                  ("crowd_" + std::to_string(megabytes) + "MB.mb"))
                                     .string();
        GeneratedScene written;
        if (!writeScene(path, uint64_t(megabytes) << 20, written))
            return nullptr;
        it = scenes.emplace(megabytes, std::make_pair(path, written)).first;
    }
    if (info != nullptr)
        *info = it->second.second;
    return &it->second.first;
}

const mayabinary::NodeTypeTable& proxyTypes() {
    static const mayabinary::NodeTypeTable table = {{kProxyTypeId, "CrowdRenderProxy"}};
    return table;
}

// The least a reader that looks at every byte must do: read them in 1 MiB pieces.
uint64_t readEveryByte(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return 0;
    std::vector<char> buffer(size_t(1) << 20);
    uint64_t sum = 0;
    size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), file)) != 0)
        sum += static_cast<unsigned char>(buffer[n - 1]);
    std::fclose(file);
    return sum;
}

mayabinary::ReadResult readScene(const std::string& path) {
    return mayabinary::readMayaBinaryFile(path, proxyTypes());
}

void BM_ReadMayaBinary(benchmark::State& state) {
    GeneratedScene info;
    const std::string* path = sceneOf(int(state.range(0)), &info);
    asciibench::FloorAndRead totals;
    asciibench::readAgainstFloor(state, path, info, readEveryByte, readScene, totals);
}
BENCHMARK(BM_ReadMayaBinary)
    ->Arg(25)
    ->Arg(100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

int peakRssOnly(int megabytes) {
    GeneratedScene info;
    const std::string* path = sceneOf(megabytes, &info);
    return asciibench::printPeakRss(path, info, readScene);
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--peak-rss=", 11) == 0)
            return peakRssOnly(std::atoi(argv[i] + 11));
        if (std::strcmp(argv[i], "--help") == 0)
            std::printf(
                "mayaBinaryBench [--peak-rss=MB] [benchmark options]\n"
                "  --peak-rss=MB  read one generated scene of MB megabytes and print the\n"
                "                 peak resident memory of the process\n");
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
