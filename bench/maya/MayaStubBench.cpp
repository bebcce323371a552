// Benchmarks of the Maya stand-in: building scenes, connections, plug reads, selection,
// matrices.

#include <mayastub/PlugBuilder.h>
#include <mayastub/Scene.h>
#include <maya/MDGContext.h>
#include <maya/MDagPath.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MObjectHandle.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MSelectionList.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace mayastub;

namespace {

// Mesh shapes under one group, each a member of one shading engine, as big crowd scenes have.
void buildMeshScene(int count) {
    resetScene();
    MObject sg = createNode("shadingEngine", "crowdSG");
    MObject root = createNode("transform", "crowd");
    for (int i = 0; i < count; ++i) {
        MObject xform = createNode("transform", "", root);
        setAttr(xform, "t", Double3{double(i), 0, 0});
        MObject shape = createNode("mesh", "", xform);
        connectAttr(findPlug(shape, "iog[0]"), findPlug(sg, "dsm"), ConnectOptions(true));
    }
}

void BM_BuildMeshScene(benchmark::State& state) {
    for (auto _ : state)
        buildMeshScene(static_cast<int>(state.range(0)));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["nodes"] = static_cast<double>(nodeCount());
}
BENCHMARK(BM_BuildMeshScene)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Every plug of a shading engine with thousands of members, and what is at its other end.
void BM_ConnectionsOfBigShadingEngine(benchmark::State& state) {
    buildMeshScene(static_cast<int>(state.range(0)));
    MFnDependencyNode fn(findNode("crowdSG"));
    for (auto _ : state) {
        MPlugArray plugs;
        fn.getConnections(plugs);
        size_t meshes = 0;
        for (unsigned int i = 0; i < plugs.length(); ++i) {
            MPlugArray other;
            plugs[i].connectedTo(other, true, true);
            for (unsigned int k = 0; k < other.length(); ++k)
                meshes += other[k].node().hasFn(MFn::kMesh);
        }
        benchmark::DoNotOptimize(meshes);
    }
}
BENCHMARK(BM_ConnectionsOfBigShadingEngine)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Read as the extension reads a proxy node, obsolete forms included.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
// The lookups and reads of one proxy node's evaluation: 39 attributes by name.
void BM_FindPlugAndRead(benchmark::State& state) {
    resetScene();
    MObject proxy = createNode("CrowdProxyStub", "proxyShape1", createNode("transform", "p"));
    std::vector<std::string> names;
    for (int i = 0; i < 39; ++i) {
        names.push_back("attribute" + std::to_string(i));
        addAttribute(proxy, AttrDecl(names.back(), "a" + std::to_string(i), AttrType::kFloat));
    }
    MFnDependencyNode fn(proxy);
    for (auto _ : state) {
        float sum = 0;
        for (const std::string& name : names) {
            MStatus status;
            MPlug plug = fn.findPlug(name.c_str(), &status);
            if (status)
                sum += plug.asFloat(MDGContext::fsNormal);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 39);
}
BENCHMARK(BM_FindPlugAndRead);
#pragma GCC diagnostic pop

// A shading group name searched through every namespace of a scene of many shading engines.
void BM_SelectAcrossNamespaces(benchmark::State& state) {
    resetScene();
    int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
        createNode("shadingEngine", "char" + std::to_string(i) + ":sg" + std::to_string(i % 50));
    for (auto _ : state) {
        MSelectionList list;
        list.add("sg7", true);
        benchmark::DoNotOptimize(list.length());
    }
}
BENCHMARK(BM_SelectAcrossNamespaces)->Arg(1000)->Arg(10000);

// The stand-in calls the extension makes for every shading engine it reaches through a
// character's shading group name: the selection, the engines connected to what it selects, the
// engine's name twice and its unique name, over a scene of 50 materials and their engines.
void BM_ShadingEngineReach(benchmark::State& state) {
    resetScene();
    std::vector<std::string> groups;
    for (int i = 0; i < 50; ++i) {
        groups.push_back("mat" + std::to_string(i));
        MObject material = createNode("lambert", groups.back());
        MObject engine = createNode("shadingEngine", groups.back() + "SG");
        connectAttr(findPlug(material, "oc"), findPlug(engine, "ss"));
    }
    size_t bytes = 0;
    size_t reaches = 0;
    for (auto _ : state) {
        for (const std::string& group : groups) {
            MObject holder;
            MSelectionList list;
            list.add(MString(group.c_str()), true);
            for (unsigned int k = 0; k < list.length(); ++k) {
                list.getDependNode(k, holder);
                MFnDependencyNode fn(holder);
                MPlugArray plugs;
                fn.getConnections(plugs);
                for (unsigned int i = 0; i < plugs.length(); ++i) {
                    MPlugArray others;
                    plugs[i].connectedTo(others, true, true);
                    for (unsigned int j = 0; j < others.length(); ++j) {
                        MObject engine = others[j].node();
                        if (!engine.hasFn(MFn::kShadingEngine))
                            continue;
                        MFnDependencyNode engineFn;
                        engineFn.setObject(engine);
                        bytes += engineFn.name().length();
                        MFnDependencyNode uniqueFn(engine);
                        MString unique = uniqueFn.name();
                        unique += "<";
                        unique += MObjectHandle(engine).hashCode();
                        unique += ">";
                        bytes += unique.length() + engineFn.name().length();
                        ++reaches;
                    }
                }
            }
        }
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(static_cast<int64_t>(reaches));
}
BENCHMARK(BM_ShadingEngineReach);

void BM_InclusiveMatrixDeepChain(benchmark::State& state) {
    resetScene();
    MObject parent;
    for (int i = 0; i < state.range(0); ++i) {
        parent = createNode("transform", "", parent);
        setAttr(parent, "r", Double3{0.1, 0.2, 0.3});
    }
    MDagPath path = dagPaths(parent)[0];
    for (auto _ : state)
        benchmark::DoNotOptimize(path.inclusiveMatrix());
}
BENCHMARK(BM_InclusiveMatrixDeepChain)->Arg(4)->Arg(32);

}  // namespace

BENCHMARK_MAIN();
