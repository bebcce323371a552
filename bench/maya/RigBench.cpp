// A frame of a crowd placed by rigs: every proxy's transform parent-constrained to an animated
// anchor, against the same crowd whose transforms are keyed directly.

#include <mayastub/PlugBuilder.h>
#include <mayastub/Scene.h>
#include <maya/MDagPath.h>
#include <maya/MTime.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace mayastub;

namespace {

void connect(const std::string& src, const std::string& dst) {
    connectAttr(src, dst);
}

// A linear curve of tx from frame 1 to 100.
void keyTx(const std::string& node, double from, double to) {
    const std::string curve = node + "_translateX";
    MObject c = createNode("animCurveTL", curve);
    setAttr(c, "tan", Value(int16_t(2)));
    setAttr(c, "wgt", Value(false));
    setAttrElements(c, "ktv", 0, 1, {1, from, 100, to});
    connect(curve + ".o", node + ".tx");
}

std::vector<MDagPath> buildCrowd(int count, bool constrained) {
    resetScene();
    std::vector<MDagPath> shapes;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        const std::string crowd = "crowd" + n;
        createNode("transform", crowd);
        MObject shape = createNode("mesh", "crowdShape" + n, crowd);
        if (!constrained) {
            keyTx(crowd, i, i + 50);
        } else {
            const std::string anchor = "anchor" + n;
            createNode("transform", anchor);
            setAttr(anchor + ".r", Double3{0, 0.1 * i, 0});
            keyTx(anchor, i, i + 50);
            const std::string con = crowd + "_parentConstraint1";
            createNode("parentConstraint", con, crowd);
            for (const char* p : {"t", "rp", "rpt", "r", "ro", "s", "pm"}) {
                const std::string child = std::string(p) == "pm"    ? "tpm"
                                          : std::string(p) == "rpt" ? "trt"
                                                                    : "t" + std::string(p);
                connect(anchor + "." + p, con + ".tg[0]." + child);
            }
            connect(crowd + ".ro", con + ".cro");
            connect(crowd + ".pim", con + ".cpim");
            connect(crowd + ".rp", con + ".crp");
            connect(crowd + ".rpt", con + ".crt");
            for (const char* axis : {"x", "y", "z"}) {
                connect(con + ".ct" + axis, crowd + ".t" + axis);
                connect(con + ".cr" + axis, crowd + ".r" + axis);
            }
        }
        shapes.push_back(dagPaths(shape)[0]);
    }
    return shapes;
}

// Each iteration is one new frame: every proxy's world matrix, as Create asks for it.
void BM_CrowdFrame(benchmark::State& state) {
    const std::vector<MDagPath> shapes =
        buildCrowd(static_cast<int>(state.range(0)), state.range(1) != 0);
    double frame = 1;
    for (auto _ : state) {
        setCurrentTime(MTime(frame, MTime::kFilm));
        frame = frame >= 100 ? 1 : frame + 1;
        double sum = 0;
        for (const MDagPath& p : shapes)
            sum += p.inclusiveMatrix()[3][0];
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    resetScene();
}
BENCHMARK(BM_CrowdFrame)
    ->ArgNames({"proxies", "constrained"})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
