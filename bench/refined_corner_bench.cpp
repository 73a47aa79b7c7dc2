// Evaluation next to a vertex beyond the eigenstructures, whose quadrant
// is evaluated on a local refinement built level by level: the first
// evaluation at a point (the levels down to it built then, the rest of
// the mesh's topology already there) and warm ones at the same points;
// with the levels built and the heap bytes the first evaluation added.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "support/CountingHeap.h"
#include "support/EvalMeshes.h"
#include "support/Internal.h"
#include "support/TestMeshes.h"

namespace {

using qelsubd::test::MeshData;

// range(0): valence at vertex 0; range(1): 1 closed, 0 open; range(2): the
// point's distance from the vertex is 2^-range(2), or 0 for 99.
MeshData fanAt(const benchmark::State& state) {
    const int valence = static_cast<int>(state.range(0));
    const bool closed = state.range(1) != 0;
    MeshData mesh = qelsubd::test::fanMesh(closed ? valence : valence - 1, 1, closed, false);
    qelsubd::test::bendAndJitter(mesh, 0.08f);
    return mesh;
}

double distanceOf(const benchmark::State& state) {
    return state.range(2) == 99 ? 0.0 : std::ldexp(1.0, -static_cast<int>(state.range(2)));
}

void BM_FirstEvaluation(benchmark::State& state) {
    const MeshData data = fanAt(state);
    const double d = distanceOf(state);
    double p[3], du[3], dv[3];
    for (auto _ : state) {
        state.PauseTiming();
        auto mesh = qelsubd::test::buildMesh(data);
        // The topology and the far quadrant's records.
        mesh->evaluatePosition(0, 0.9, 0.9, p, du, dv);
        const long long before = qelsubd::heap::liveBytes.load();
        state.ResumeTiming();
        if (!mesh->evaluatePosition(0, d, 0.6 * d, p, du, dv)) state.SkipWithError("failed");
        benchmark::DoNotOptimize(p);
        state.PauseTiming();
        state.counters["bytes"] = static_cast<double>(qelsubd::heap::liveBytes.load() - before);
        state.counters["levels"] =
            qelsubd::test::implOf(*mesh).creased->refinedCorners().builtLevels();
        mesh.reset();
        state.ResumeTiming();
    }
}

void BM_WarmEvaluation(benchmark::State& state) {
    auto mesh = qelsubd::test::buildMesh(fanAt(state));
    const double d = distanceOf(state);
    double p[3], du[3], dv[3];
    if (!mesh->evaluatePosition(0, d, 0.6 * d, p, du, dv)) state.SkipWithError("failed");
    for (auto _ : state) {
        mesh->evaluatePosition(0, d, 0.6 * d, p, du, dv);
        benchmark::DoNotOptimize(p);
    }
}

void points(benchmark::internal::Benchmark* b) {
    for (int closed : {1, 0})
        for (int depth : {2, 10, 30, 99}) b->Args({1000, closed, depth});
    b->Args({513, 1, 30});
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_FirstEvaluation)->Apply(points);
BENCHMARK(BM_WarmEvaluation)->Apply(points);

}  // namespace
