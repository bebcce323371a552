#include "SceneGenerator.h"

#include <cstdio>
#include <string>

namespace asciibench {

namespace {

// Deterministic numbers, so that every run reads the same file.
class Numbers {
  public:
    double next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(state_ >> 11) / double(1ULL << 53) * 4.0 - 2.0;
    }

  private:
    uint64_t state_ = 0x9E3779B97F4A7C15ULL;
};

class Writer {
  public:
    explicit Writer(std::FILE* file) : file_(file) {}
    ~Writer() { flush(); }

    void text(const char* s) { text(std::string(s)); }
    void text(const std::string& s) {
        buffer_ += s;
        if (buffer_.size() > (1u << 20)) {
            flush();
        }
    }
    void number(double v) {
        char digits[32];
        const int n = std::snprintf(digits, sizeof digits, " %.9g", v);
        buffer_.append(digits, size_t(n));
    }
    void integer(long long v) {
        char digits[24];
        const int n = std::snprintf(digits, sizeof digits, " %lld", v);
        buffer_.append(digits, size_t(n));
    }
    void flush() {
        if (!buffer_.empty()) {
            ok_ = ok_ && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) == buffer_.size();
            bytes_ += buffer_.size();
            buffer_.clear();
        }
    }
    uint64_t bytes() const { return bytes_ + buffer_.size(); }
    bool ok() const { return ok_; }

  private:
    std::FILE* file_;
    std::string buffer_;
    uint64_t bytes_ = 0;
    bool ok_ = true;
};

std::string rangeOf(const char* attr, int first, int last) {
    return "\tsetAttr \"." + std::string(attr) + "[" + std::to_string(first) + ":" +
           std::to_string(last) + "]\"";
}

void writeMesh(Writer& w, Numbers& numbers, const std::string& name, int vertices) {
    const std::string shape = name + "Shape";
    w.text("createNode transform -n \"" + name + "\";\n");
    w.text("\trename -uid \"00000000-0000-0000-0000-000000000000\";\n");
    w.text("\tsetAttr \".t\" -type \"double3\"");
    w.number(numbers.next() * 100);
    w.number(0);
    w.number(numbers.next() * 100);
    w.text(" ;\n");
    w.text("createNode mesh -n \"" + shape + "\" -p \"" + name + "\";\n");
    w.text("\tsetAttr -k off \".v\";\n\tsetAttr \".vir\" yes;\n\tsetAttr \".vif\" yes;\n");
    w.text("\tsetAttr \".uvst[0].uvsn\" -type \"string\" \"map1\";\n");
    w.text("\tsetAttr -s " + std::to_string(vertices) + " \".uvst[0].uvsp\";\n");
    for (int first = 0; first < vertices; first += 250) {
        const int last = first + 249 < vertices ? first + 249 : vertices - 1;
        w.text(rangeOf("uvst[0].uvsp", first, last));
        if (first == 0) {
            w.text(" -type \"float2\"");
        }
        for (int i = first; i <= last; ++i) {
            w.number(numbers.next() * 0.25 + 0.5);
            w.number(numbers.next() * 0.25 + 0.5);
        }
        w.text(";\n");
    }
    w.text("\tsetAttr \".cuvs\" -type \"string\" \"map1\";\n");
    w.text("\tsetAttr -s " + std::to_string(vertices) + " \".vt\";\n");
    for (int first = 0; first < vertices; first += 166) {
        const int last = first + 165 < vertices ? first + 165 : vertices - 1;
        w.text(rangeOf("vt", first, last));
        w.text(" ");
        for (int i = first; i <= last; ++i) {
            w.number(numbers.next());
            w.number(numbers.next());
            w.number(numbers.next());
        }
        w.text(";\n");
    }
    const int edges = vertices * 2;
    w.text("\tsetAttr -s " + std::to_string(edges) + " \".ed\";\n");
    for (int first = 0; first < edges; first += 500) {
        const int last = first + 499 < edges ? first + 499 : edges - 1;
        w.text(rangeOf("ed", first, last));
        for (int i = first; i <= last; ++i) {
            w.integer(i % vertices);
            w.integer((i + 1) % vertices);
            w.integer(0);
        }
        w.text(";\n");
    }
    w.text("\tsetAttr -s " + std::to_string(vertices) + " \".n\";\n");
    for (int first = 0; first < vertices; first += 166) {
        const int last = first + 165 < vertices ? first + 165 : vertices - 1;
        w.text(rangeOf("n", first, last));
        w.text(" -type \"float3\"");
        for (int i = first; i <= last; ++i) {
            w.number(numbers.next() * 0.5);
            w.number(numbers.next() * 0.5);
            w.number(numbers.next() * 0.5);
        }
        w.text(";\n");
    }
    const int faces = vertices;
    w.text("\tsetAttr -s " + std::to_string(faces) + " -ch " + std::to_string(faces * 8) +
           " \".fc\";\n");
    for (int first = 0; first < faces; first += 500) {
        const int last = first + 499 < faces ? first + 499 : faces - 1;
        w.text(rangeOf("fc", first, last));
        if (first == 0) {
            w.text(" -type \"polyFaces\"");
        }
        w.text(" \n");
        for (int f = first; f <= last; ++f) {
            w.text("\t\tf 4");
            w.integer(2 * f % edges);
            w.integer((2 * f + 1) % edges);
            w.integer(-((2 * f + 2) % edges) - 1);
            w.integer(-((2 * f + 3) % edges) - 1);
            w.text("\n\t\tmu 0 4");
            w.integer(f % vertices);
            w.integer((f + 1) % vertices);
            w.integer((f + 2) % vertices);
            w.integer((f + 3) % vertices);
            w.text("\n");
        }
        w.text("\t\t;\n");
    }
    w.text("\tsetAttr \".cd\" -type \"dataPolyComponent\" Index_Data Edge 0 ;\n");
}

void writeProxy(Writer& w, Numbers& numbers, int index) {
    const std::string crowd = "crowd" + std::to_string(index);
    const std::string shape = "crowdProxyShape" + std::to_string(index);
    w.text("createNode transform -n \"" + crowd + "\";\n");
    w.text("\tsetAttr \".t\" -type \"double3\"");
    w.number(numbers.next() * 500);
    w.number(0);
    w.number(numbers.next() * 500);
    w.text(" ;\n\tsetAttr \".r\" -type \"double3\" 0");
    w.number(numbers.next() * 180);
    w.text(" 0 ;\n");
    w.text("createNode CrowdRenderProxy -n \"" + shape + "\" -p \"" + crowd + "\";\n");
    w.text("\tsetAttr -k off \".v\";\n");
    w.text("\tsetAttr \".frame\" 1;\n");
    w.text("\tsetAttr \".crowdFields\" -type \"string\" \"crowdField1\";\n");
    w.text("\tsetAttr \".cacheName\" -type \"string\" \"crowd_" + std::to_string(index) + "\";\n");
    w.text("\tsetAttr \".cacheFileDir\" -type \"string\" \"cache/crowd\";\n");
    w.text(
        "\tsetAttr \".characterFiles\" -type \"string\" "
        "\"characters/soldier.json;characters/civilian.json\";\n");
    const char* bools[] = {"instancingEnabled",    "motionBlur",
                           "enableFrustumCulling", "enableLOD",
                           "enableLayout",         "primaryVisibility",
                           "castsShadows",         "receiveShadows",
                           "visibleInReflections", "visibleInRefractions",
                           "rsEnableTesselation",  "rsScreenSpaceAdaptive",
                           "rsSmoothSubdiv",       "rsEnableMatte",
                           "rsMatteShowBackground"};
    for (const char* attr : bools) {
        w.text("\tsetAttr \"." + std::string(attr) + "\" " + (index % 2 ? "yes" : "no") + ";\n");
    }
    const char* numbersToSet[] = {"motionBlurStart",   "motionBlurWindowSize", "motionBlurSamples",
                                  "frustumMargin",     "cameraMargin",         "objectIDBase",
                                  "objectIDMode",      "renderEntityPercent",  "geometryTag",
                                  "logLevel",          "rsSubdivisionRule",    "rsMinEdgeLength",
                                  "rsMaxSubdivisions", "rsOutOfFrustumFactor", "rsMatteAlpha"};
    for (const char* attr : numbersToSet) {
        w.text("\tsetAttr \"." + std::string(attr) + "\"");
        w.integer(index % 7 + 1);
        w.text(";\n");
    }
    w.text("\tsetAttr \".dirmap\" -type \"string\" \"\";\n");
    w.text("\tsetAttr \".shadingNamespaces\" -type \"string\" \"soldier;civilian\";\n");
    w.text("\tsetAttr \".layoutFile\" -type \"string\" \"layout/crowd.json\";\n");
    w.text("\tsetAttr \".terrainFile\" -type \"string\" \"\";\n");
}

}  // namespace

bool writeMeshHeavyScene(const std::string& path, uint64_t targetBytes, int proxyCount,
                         GeneratedScene& written) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    Numbers numbers;
    bool ok = true;
    {
        Writer w(file);
        w.text("//Maya ASCII 2024 scene\n//Name: generated.ma\n//Codeset: UTF-8\n");
        w.text("requires maya \"2024\";\n");
        w.text("currentUnit -l centimeter -a degree -t film;\n");
        w.text("fileInfo \"application\" \"maya\";\n");
        w.text("createNode transform -s -n \"persp\";\n");
        w.text("\tsetAttr \".t\" -type \"double3\" 28 21 28 ;\n");
        w.text("\tsetAttr \".r\" -type \"double3\" -27.938352729602379 44.999999999999972 0 ;\n");
        w.text("createNode camera -s -n \"perspShape\" -p \"persp\";\n");
        w.text("\tsetAttr \".fl\" 34.999999999999993;\n");
        w.text("createNode shadingEngine -n \"bodySG\";\n");
        w.text("\tsetAttr \".ihi\" 0;\n\tsetAttr \".ro\" yes;\n");
        // Meshes about 1 MB each, and the proxies spread between them.
        const int verticesPerMesh = 12000;
        int proxiesWritten = 0;
        int meshes = 0;
        while (w.bytes() < targetBytes || proxiesWritten < proxyCount) {
            const std::string name = "body" + std::to_string(meshes);
            writeMesh(w, numbers, name, verticesPerMesh);
            ++meshes;
            // About the mesh count needed for the target: place proxies evenly over it.
            const uint64_t perMesh = w.bytes() / uint64_t(meshes);
            const uint64_t expected = perMesh == 0 ? 1 : targetBytes / perMesh + 1;
            while (proxiesWritten < proxyCount &&
                   uint64_t(proxiesWritten) * expected < uint64_t(proxyCount) * uint64_t(meshes)) {
                writeProxy(w, numbers, proxiesWritten++);
            }
            w.text("connectAttr \"" + name + "Shape.iog\" \"bodySG.dsm\" -na;\n");
        }
        w.text("select -ne :time1;\n\tsetAttr \".o\" 1;\n");
        w.text("// End of generated.ma\n");
        w.flush();
        ok = w.ok();
        written.bytes = w.bytes();
        written.proxies = proxiesWritten;
        written.meshes = meshes;
    }
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

}  // namespace asciibench
