// One face of N corners refined once (subdivide(1)), then the first call
// after it: it builds the refined mesh's topology, whose centre vertex has
// N edges, and refuses there. Also the box of all N cells, whose rings all
// share that centre. Both should grow linearly with N (complexity oN).
#include <benchmark/benchmark.h>

#include <memory>
#include <numeric>
#include <vector>

#include "support/RefineMeshes.h"

namespace {

std::unique_ptr<QelSubd> refinedPolygon(const qelsubd::test::MeshData& data) {
    auto mesh = qelsubd::test::buildMesh(data);
    mesh->subdivide(1);
    return mesh;
}

void BM_FirstEvaluationAfterRefining(benchmark::State& state) {
    const int corners = static_cast<int>(state.range(0));
    const qelsubd::test::MeshData data = qelsubd::test::polygonMesh(corners);
    QelSubd::setMessageCallback(nullptr, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        auto mesh = refinedPolygon(data);
        state.ResumeTiming();
        double p[3];
        benchmark::DoNotOptimize(mesh->evaluatePosition(0, 0.5, 0.5, p, nullptr, nullptr));
        state.PauseTiming();
        mesh.reset();
        state.ResumeTiming();
    }
    QelSubd::setMessageCallback(QelSubd::printMessage, nullptr);
    state.SetComplexityN(corners);
}
BENCHMARK(BM_FirstEvaluationAfterRefining)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_BoxOfAllCells(benchmark::State& state) {
    const int corners = static_cast<int>(state.range(0));
    auto mesh = refinedPolygon(qelsubd::test::polygonMesh(corners));
    std::vector<int> cells(static_cast<size_t>(corners));
    std::iota(cells.begin(), cells.end(), 0);
    double b[6];
    // The first call builds the topology; the loop times the boxes alone.
    mesh->getFaceBounds(0, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], false, false);
    for (auto _ : state)
        mesh->getFacesBounds(cells, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], false, false);
    state.SetComplexityN(corners);
}
BENCHMARK(BM_BoxOfAllCells)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
