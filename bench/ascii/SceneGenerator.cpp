// Writes large, deterministic crowd and rig scenes for the reader benchmarks.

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

std::string uid(uint64_t n) {
    char text[40];
    std::snprintf(text, sizeof text, "\"%08X-0000-4000-8000-%012llX\"", unsigned(n >> 20),
                  static_cast<unsigned long long>(n));
    return text;
}

void triple(Writer& w, Numbers& numbers, double scale) {
    w.number(numbers.next() * scale);
    w.number(numbers.next() * scale);
    w.number(numbers.next() * scale);
}

// One character: a joint hierarchy with bind poses, controls with NURBS shapes, animation
// curves on every control channel, parent constraints, a skinned mesh with sparse weights and
// per-vertex-face colours: what an animator's scene holds in tens of thousands of short lines.
void writeCharacter(Writer& w, Numbers& numbers, int c, uint64_t& ids) {
    const std::string p = "c" + std::to_string(c) + "_";
    constexpr int kJoints = 80;
    constexpr int kControls = 40;
    constexpr int kKeys = 24;
    constexpr int kVertices = 1500;
    w.text("createNode transform -n \"" + p + "rig\";\n");
    w.text("\trename -uid " + uid(ids++) + ";\n");
    for (int j = 0; j < kJoints; ++j) {
        const std::string name = p + "jnt" + std::to_string(j);
        const std::string parent =
            j == 0 ? p + "rig" : p + "jnt" + std::to_string(j % 10 == 0 ? 0 : j - 1);
        w.text("createNode joint -n \"" + name + "\" -p \"" + parent + "\";\n");
        w.text("\trename -uid " + uid(ids++) + ";\n");
        w.text(
            "\taddAttr -ci true -sn \"liw\" -ln \"lockInfluenceWeights\" -min 0 -max 1 -at "
            "\"bool\";\n");
        w.text("\tsetAttr \".uoc\" 1;\n\tsetAttr \".oc\" 2;\n");
        w.text("\tsetAttr \".t\" -type \"double3\"");
        triple(w, numbers, 10);
        w.text(" ;\n\tsetAttr \".jo\" -type \"double3\"");
        triple(w, numbers, 90);
        w.text(" ;\n\tsetAttr \".bps\" -type \"matrix\"");
        for (int k = 0; k < 16; ++k) {
            w.number(k % 5 == 0 ? 1.0 : numbers.next() * 0.01);
        }
        w.text(" ;\n\tsetAttr \".radi\" 0.5;\n");
        if (j > 0) {
            w.text("connectAttr \"" + parent + ".s\" \"" + name + ".is\";\n");
        }
    }
    static const char* const kChannels[] = {"translateX", "translateY", "translateZ",
                                            "rotateX",    "rotateY",    "rotateZ"};
    static const char* const kShort[] = {"tx", "ty", "tz", "rx", "ry", "rz"};
    for (int k = 0; k < kControls; ++k) {
        const std::string ctrl = p + "ctrl" + std::to_string(k);
        w.text("createNode transform -n \"" + ctrl + "_grp\" -p \"" + p + "rig\";\n");
        w.text("\trename -uid " + uid(ids++) + ";\n");
        w.text("createNode transform -n \"" + ctrl + "\" -p \"" + ctrl + "_grp\";\n");
        w.text("\trename -uid " + uid(ids++) + ";\n");
        w.text(
            "\taddAttr -is true -ci true -k true -sn \"ikFk\" -ln \"ikFk\" -bt \"IKFK\" -min 0 "
            "-max 1 -at \"double\";\n");
        w.text(
            "\taddAttr -ci true -k true -sn \"stretch\" -ln \"stretch\" -dv 1 -at \"double\";\n");
        w.text("\tsetAttr -l on -k off \".v\";\n\tsetAttr -k on \".ikFk\" 1;\n");
        w.text(
            "\tsetAttr -l on -k off \".sx\";\n\tsetAttr -l on -k off \".sy\";\n"
            "\tsetAttr -l on -k off \".sz\";\n");
        w.text("\tsetAttr \".rp\" -type \"double3\"");
        triple(w, numbers, 5);
        w.text(" ;\n\tsetAttr \".sp\" -type \"double3\"");
        triple(w, numbers, 5);
        w.text(" ;\n");
        w.text("createNode nurbsCurve -n \"" + ctrl + "Shape\" -p \"" + ctrl + "\";\n");
        w.text("\trename -uid " + uid(ids++) + ";\n");
        w.text("\tsetAttr -k off \".v\";\n\tsetAttr \".ove\" yes;\n\tsetAttr \".ovc\" 17;\n");
        w.text(
            "\tsetAttr \".cc\" -type \"nurbsCurve\" \n\t\t1 8 0 no 3\n\t\t9 0 1 2 3 4 5 6 7 8\n"
            "\t\t9\n");
        for (int v = 0; v < 9; ++v) {
            w.text("\t\t");
            triple(w, numbers, 2);
            w.text("\n");
        }
        w.text("\t\t;\n");
        for (int ch = 0; ch < 6; ++ch) {
            const std::string curve = ctrl + "_" + kChannels[ch];
            w.text(std::string("createNode ") + (ch < 3 ? "animCurveTL" : "animCurveTA") +
                   " -n \"" + curve + "\";\n");
            w.text("\trename -uid " + uid(ids++) + ";\n");
            w.text("\tsetAttr \".tan\" 18;\n\tsetAttr \".wgt\" no;\n");
            w.text("\tsetAttr -s " + std::to_string(kKeys) +
                   " \".ktv[0:" + std::to_string(kKeys - 1) + "]\"");
            for (int key = 0; key < kKeys; ++key) {
                w.integer(key * 4 + 1);
                w.number(numbers.next() * 10);
            }
            w.text(";\n");
            w.text("connectAttr \"" + curve + ".o\" \"" + ctrl + "." + kShort[ch] + "\";\n");
        }
        const std::string joint = p + "jnt" + std::to_string(k * 2);
        const std::string con = joint + "_parentConstraint1";
        w.text("createNode parentConstraint -n \"" + con + "\" -p \"" + joint + "\";\n");
        w.text("\trename -uid " + uid(ids++) + ";\n");
        w.text("\taddAttr -dcb 0 -ci true -k true -sn \"w0\" -ln \"" + ctrl +
               "W0\" -dv 1 -min 0 -at \"double\";\n");
        w.text(
            "\tsetAttr -k on \".nds\";\n\tsetAttr -k off \".v\";\n\tsetAttr -k off \".tx\";\n"
            "\tsetAttr -k off \".ty\";\n\tsetAttr -k off \".tz\";\n\tsetAttr -k off \".rx\";\n"
            "\tsetAttr -k off \".ry\";\n\tsetAttr -k off \".rz\";\n");
        w.text("\tsetAttr \".tg[0].tot\" -type \"double3\"");
        triple(w, numbers, 1);
        w.text(" ;\n\tsetAttr \".lr\" -type \"double3\"");
        triple(w, numbers, 30);
        w.text(" ;\n\tsetAttr \".rst\" -type \"double3\"");
        triple(w, numbers, 10);
        w.text(" ;\n\tsetAttr -k on \".w0\";\n");
        static const char* const kConnections[][2] = {{".t", ".tg[0].tt"},    {".rp", ".tg[0].trp"},
                                                      {".rpt", ".tg[0].trt"}, {".r", ".tg[0].tr"},
                                                      {".ro", ".tg[0].tro"},  {".s", ".tg[0].ts"},
                                                      {".pm", ".tg[0].tpm"},  {".ikFk", ".w0"}};
        for (const auto& pair : kConnections) {
            w.text("connectAttr \"" + ctrl + pair[0] + "\" \"" + con + pair[1] + "\";\n");
        }
        w.text("connectAttr \"" + con + ".ctx\" \"" + joint + ".tx\";\n");
        w.text("connectAttr \"" + con + ".cry\" \"" + joint + ".ry\";\n");
    }
    // The skinned mesh: small geometry, and per-vertex weights and colours one by one.
    const std::string body = p + "body";
    w.text("createNode transform -n \"" + body + "\" -p \"" + p + "rig\";\n");
    w.text("createNode mesh -n \"" + body + "Shape\" -p \"" + body + "\";\n");
    w.text("\tsetAttr -k off \".v\";\n\tsetAttr \".uvst[0].uvsn\" -type \"string\" \"map1\";\n");
    w.text("\tsetAttr -s " + std::to_string(kVertices) +
           " \".vt[0:" + std::to_string(kVertices - 1) + "]\"");
    for (int v = 0; v < kVertices; ++v) {
        triple(w, numbers, 20);
    }
    w.text(";\n");
    w.text("createNode skinCluster -n \"" + p + "skinCluster1\";\n");
    w.text("\trename -uid " + uid(ids++) + ";\n");
    w.text("\tsetAttr -s " + std::to_string(kVertices) + " \".wl\";\n");
    for (int v = 0; v < kVertices; ++v) {
        const std::string wl = "\tsetAttr \".wl[" + std::to_string(v) + "].w[";
        w.text("\tsetAttr -s 2 \".wl[" + std::to_string(v) + "].w\";\n");
        w.text(wl + std::to_string(v % kJoints) + "]\"");
        w.number(0.75);
        w.text(";\n" + wl + std::to_string((v + 1) % kJoints) + "]\"");
        w.number(0.25);
        w.text(";\n");
    }
    w.text("\tsetAttr -s " + std::to_string(kJoints) + " \".pm\";\n");
    w.text("createNode polyColorPerVertex -n \"" + p + "polyColorPerVertex1\";\n");
    w.text("\trename -uid " + uid(ids++) + ";\n");
    w.text("\tsetAttr \".uopa\" yes;\n\tsetAttr -s " + std::to_string(kVertices) + " \".vclr\";\n");
    for (int v = 0; v < kVertices; ++v) {
        const std::string vclr = "\tsetAttr \".vclr[" + std::to_string(v) + "]";
        w.text(vclr + ".vxal\" 1;\n");
        w.text("\tsetAttr -s 4 \".vclr[" + std::to_string(v) + "].vfcl\";\n");
        for (int f = 0; f < 4; ++f) {
            const std::string vfcl = vclr + ".vfcl[" + std::to_string(v * 4 + f) + "]";
            w.text(vfcl + ".frgb\" -type \"float3\"");
            triple(w, numbers, 0.5);
            w.text(";\n" + vfcl + ".vfal\" 1;\n");
        }
    }
    w.text("\tsetAttr \".cn\" -type \"string\" \"colorSet1\";\n\tsetAttr \".clamped\" 1;\n");
    w.text("connectAttr \"" + p + "polyColorPerVertex1.out\" \"" + body + "Shape.i\";\n");
}

// Opens the file, writes Maya's header of that version, lets body write the scene and ends it as
// Maya does; false when any of it could not be written.
template <class Body>
bool writeScene(const std::string& path, const std::string& version, const std::string& name,
                GeneratedScene& written, Body body) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    Numbers numbers;
    bool ok = true;
    {
        Writer w(file);
        w.text("//Maya ASCII " + version + " scene\n//Name: " + name + "\n//Codeset: UTF-8\n");
        w.text("requires maya \"" + version + "\";\n");
        w.text("currentUnit -l centimeter -a degree -t film;\n");
        w.text("fileInfo \"application\" \"maya\";\n");
        body(w, numbers);
        w.text("select -ne :time1;\n\tsetAttr \".o\" 1;\n");
        w.text("// End of " + name + "\n");
        w.flush();
        ok = w.ok();
        written.bytes = w.bytes();
    }
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

}  // namespace

bool writeMeshHeavyScene(const std::string& path, uint64_t targetBytes, int proxyCount,
                         GeneratedScene& written) {
    return writeScene(path, "2024", "generated.ma", written, [&](Writer& w, Numbers& numbers) {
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
        written.proxies = proxiesWritten;
        written.meshes = meshes;
    });
}

bool writeRigHeavyScene(const std::string& path, uint64_t targetBytes, GeneratedScene& written) {
    return writeScene(path, "2025ff01", "rig.ma", written, [&](Writer& w, Numbers& numbers) {
        uint64_t ids = 1;
        int characters = 0;
        while (w.bytes() < targetBytes) {
            writeCharacter(w, numbers, characters++, ids);
        }
        written.meshes = characters;
    });
}

}  // namespace asciibench
