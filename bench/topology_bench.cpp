// Topology build and the text format on closed quad meshes of 62.5k, 100k,
// 250k and 1M faces. Time per face should stay flat as the mesh grows. The
// build also runs on a torus with fins on 1 % of its edges, and the first
// build of a stored mesh (cut and split into its working form) on both.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <sstream>

#include "support/CountingHeap.h"
#include "support/TorusMesh.h"
#include "topology/TopologyBuild.h"
#include "topology/WorkingMesh.h"

namespace {

// n x n quads, every vertex of valence 4, texture seams along both
// wrap-around cuts; no topology built yet.
std::unique_ptr<qelsubd::QelSubdImpl> torus(int n) {
    qelsubd::test::Torus shape;
    shape.nu = n;
    shape.nv = n;
    return qelsubd::test::buildImpl(qelsubd::test::torusMesh(shape), false);
}

// The torus with a fin quad on every hundredth edge: the edge then has
// three face sides.
qelsubd::test::MeshData finnedTorus(int n) {
    qelsubd::test::Torus shape;
    shape.nu = n;
    shape.nv = n;
    qelsubd::test::MeshData data = qelsubd::test::torusMesh(shape);
    const int faces = data.numFaces();
    for (int f = 0; f < faces; f += 50) {
        const int a = data.faceVertexIndices[4 * f];
        const int b = data.faceVertexIndices[4 * f + 1];
        const int first = data.numVertices();
        for (int k = 0; k < 6; ++k) data.positions.push_back(data.positions[3 * a + k % 3]);
        data.positions[3 * first + 2] += 0.1f;
        data.positions[3 * first + 5] += 0.1f;
        const int t = data.faceUVIndices[4 * f];
        qelsubd::test::addFace(data, {a, b, first + 1, first}, {t, t, t, t}, 0);
    }
    return data;
}

// As after a refinement step: nothing left to reuse.
void resetTopology(qelsubd::QelSubdImpl& mesh) { mesh.topology.release(); }

void setFaceCounters(benchmark::State& state, int side) {
    const double faces = static_cast<double>(side) * side;
    state.counters["faces"] = faces;
    state.counters["ns_per_face"] = benchmark::Counter(
        faces, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void topologyBuild(benchmark::State& state, std::unique_ptr<qelsubd::QelSubdImpl> mesh,
                   size_t edges) {
    const int side = static_cast<int>(state.range(0));
    long long extra = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetTopology(*mesh);
        const long long before = qelsubd::heap::liveBytes.load();
        qelsubd::heap::resetPeak();
        state.ResumeTiming();
        buildTopology(mesh->mesh, mesh->topology);
        benchmark::DoNotOptimize(mesh->topology.edges.data());
        extra = qelsubd::heap::peakBytes.load() - before;
    }
    if (mesh->topology.edges.size() < edges) state.SkipWithError("too few edges");
    setFaceCounters(state, side);
    state.counters["build_peak_MB"] = static_cast<double>(extra) / (1 << 20);
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    state.counters["process_maxrss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}

void BM_TopologyBuild(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    topologyBuild(state, torus(side), 2u * side * side);
}

void BM_TopologyBuildFinned(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    topologyBuild(state, qelsubd::test::buildImpl(finnedTorus(side), false), 2u * side * side);
}

// The first build of a stored mesh: from the lists as given to the working
// mesh and its topology.
void workingMeshBuild(benchmark::State& state, const qelsubd::test::MeshData& data) {
    const int side = static_cast<int>(state.range(0));
    auto mesh = qelsubd::test::buildImpl(data, false);
    qelsubd::MeshArrays given = mesh->mesh;
    given.positions.resize(static_cast<size_t>(data.numVertices()));
    given.uvs.resize(static_cast<size_t>(data.numUVs()));
    given.faceVertexIndices = data.faceVertexIndices;
    given.faceUVIndices = data.faceUVIndices;
    qelsubd::CallerIds ids;
    long long extra = 0;
    for (auto _ : state) {
        state.PauseTiming();
        mesh->mesh = given;
        resetTopology(*mesh);
        mesh->topology.hasUVTopology = true;
        const long long before = qelsubd::heap::liveBytes.load();
        qelsubd::heap::resetPeak();
        state.ResumeTiming();
        makeWorkingMesh(mesh->mesh, mesh->topology, ids);
        benchmark::DoNotOptimize(mesh->topology.edges.data());
        extra = qelsubd::heap::peakBytes.load() - before;
    }
    setFaceCounters(state, side);
    state.counters["build_peak_MB"] = static_cast<double>(extra) / (1 << 20);
    state.counters["vertex_copies"] = static_cast<double>(ids.vertexOrigins.size());
}

void BM_WorkingMeshBuild(benchmark::State& state) {
    qelsubd::test::Torus shape;
    shape.nu = shape.nv = static_cast<int>(state.range(0));
    workingMeshBuild(state, qelsubd::test::torusMesh(shape));
}

void BM_WorkingMeshBuildFinned(benchmark::State& state) {
    workingMeshBuild(state, finnedTorus(static_cast<int>(state.range(0))));
}

void BM_TextWrite(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    auto mesh = torus(side);
    size_t bytes = 0;
    for (auto _ : state) {
        std::ostringstream out;
        if (!mesh->write(out)) state.SkipWithError("write failed");
        bytes = out.str().size();
    }
    setFaceCounters(state, side);
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}

void BM_TextRead(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    std::ostringstream out;
    torus(side)->write(out);
    const std::string text = out.str();
    qelsubd::QelSubdImpl mesh;
    for (auto _ : state) {
        std::istringstream in(text);
        if (!mesh.read(in)) state.SkipWithError("read failed");
    }
    setFaceCounters(state, side);
    state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
}

BENCHMARK(BM_TopologyBuild)->Arg(250)->Arg(316)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TopologyBuildFinned)->Arg(316)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkingMeshBuild)->Arg(316)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkingMeshBuildFinned)->Arg(316)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextWrite)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextRead)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
