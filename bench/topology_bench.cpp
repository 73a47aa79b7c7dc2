// Topology build and the text format on closed quad meshes of 62.5k, 250k
// and 1M faces. Time per face should stay flat as the mesh grows.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <sstream>

#include "support/CountingHeap.h"
#include "support/TorusMesh.h"
#include "topology/TopologyBuild.h"

namespace {

// n x n quads, every vertex of valence 4, texture seams along both
// wrap-around cuts; no topology built yet.
std::unique_ptr<qelsubd::QelSubdImpl> torus(int n) {
    qelsubd::test::Torus shape;
    shape.nu = n;
    shape.nv = n;
    return qelsubd::test::buildImpl(qelsubd::test::torusMesh(shape), false);
}

// As after a refinement step: nothing left to reuse.
void resetTopology(qelsubd::QelSubdImpl& mesh) { mesh.topology.release(); }

void setFaceCounters(benchmark::State& state, int side) {
    const double faces = static_cast<double>(side) * side;
    state.counters["faces"] = faces;
    state.counters["ns_per_face"] = benchmark::Counter(
        faces, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_TopologyBuild(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    auto mesh = torus(side);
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
    if (mesh->topology.edges.size() != 2u * side * side) state.SkipWithError("wrong edge count");
    setFaceCounters(state, side);
    state.counters["build_peak_MB"] = static_cast<double>(extra) / (1 << 20);
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    state.counters["process_maxrss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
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

BENCHMARK(BM_TopologyBuild)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextWrite)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextRead)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
