// Valences beyond the tables: the time to compute one valence's
// eigenstructure on first use (each valence in a fresh process is what a
// user meets; here the first iteration pays and the others read the
// published data, so the computation is timed through the library layer
// directly), and the cost of an evaluation next to a vertex of each
// valence.
#include <benchmark/benchmark.h>

#include <memory>

#include "eigenbasis/ValenceData.h"
#include "support/EvalMeshes.h"
#include "support/TestMeshes.h"
#include "support/ValenceTwoMeshes.h"

namespace {

void BM_ComputeInterior(benchmark::State& state) {
    for (auto _ : state) {
        auto data = qelsubd::computeInteriorEigenData(static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(data.data());
    }
}
BENCHMARK(BM_ComputeInterior)->Arg(51)->Arg(64)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_ComputeBoundary(benchmark::State& state) {
    for (auto _ : state) {
        auto data = qelsubd::computeBoundaryEigenData(static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(data.data());
    }
}
BENCHMARK(BM_ComputeBoundary)
    ->Arg(21)
    ->Arg(32)
    ->Arg(64)
    ->Arg(100)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond);

// A vertex kept in place (a sharp corner): its ring decomposed whole, and
// every face position of a boundary valence; a dart's cut ring likewise.
// Up to the largest valence evaluated.
void cornerValences(benchmark::internal::Benchmark* b) {
    for (int n : {8, 16, 32, 64, 96, 128}) b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}

void BM_ComputeInteriorCorner(benchmark::State& state) {
    for (auto _ : state) {
        auto data = qelsubd::computeInteriorCornerEigenData(static_cast<int>(state.range(0)));
        if (data.data.empty()) state.SkipWithError("the corner's checks failed");
        benchmark::DoNotOptimize(data.data.data());
    }
}
BENCHMARK(BM_ComputeInteriorCorner)->Apply(cornerValences);

template <class Compute>
void computeFaces(benchmark::State& state, Compute compute) {
    for (auto _ : state) {
        auto faces = compute(static_cast<int>(state.range(0)));
        if (faces.empty()) state.SkipWithError("the checks failed");
        benchmark::DoNotOptimize(faces.data());
    }
}

void BM_ComputeBoundaryCorner(benchmark::State& state) {
    computeFaces(state, qelsubd::computeBoundaryCornerEigenData);
}
BENCHMARK(BM_ComputeBoundaryCorner)->Apply(cornerValences);

// Boundary valence n: a dart of n - 1 edges.
void BM_ComputeDart(benchmark::State& state) {
    computeFaces(state, qelsubd::computeBoundaryDartEigenData);
}
BENCHMARK(BM_ComputeDart)->Apply(cornerValences);

// Positions with derivatives near the centre of a fan (valence = sectors
// when closed, sectors + 1 when open), records warm.
void evaluateNearCentre(benchmark::State& state, bool closed) {
    const int sectors = static_cast<int>(state.range(0));
    auto mesh = qelsubd::test::buildMesh(qelsubd::test::fanMesh(sectors, 2, closed, false));
    double p[3], du[3], dv[3];
    mesh->evaluatePosition(0, 0.01, 0.02, p, du, dv);
    double u = 0.001;
    for (auto _ : state) {
        benchmark::DoNotOptimize(mesh->evaluatePosition(0, u, 0.013, p, du, dv));
        u = u < 0.4 ? u * 1.37 : 0.001;
    }
}

void BM_EvaluateInterior(benchmark::State& state) { evaluateNearCentre(state, true); }
BENCHMARK(BM_EvaluateInterior)->Arg(5)->Arg(20)->Arg(32)->Arg(64)->Arg(100)->Arg(300);

void BM_EvaluateBoundary(benchmark::State& state) { evaluateNearCentre(state, false); }
BENCHMARK(BM_EvaluateBoundary)->Arg(4)->Arg(19)->Arg(31)->Arg(63)->Arg(99)->Arg(299);

// Next to corner 3 of a face of a bent grid: the vertex of valence 2 where
// two quads replace one, against the same corner of a plain grid.
void evaluateNearCorner3(benchmark::State& state, const qelsubd::test::MeshData& data, int face) {
    auto mesh = qelsubd::test::buildMesh(data);
    double p[3], du[3], dv[3];
    mesh->evaluatePosition(face, 0.01, 0.98, p, du, dv);
    double a = 0.001;
    for (auto _ : state) {
        benchmark::DoNotOptimize(mesh->evaluatePosition(face, 0.013, 1 - a, p, du, dv));
        a = a < 0.4 ? a * 1.37 : 0.001;
    }
}

void BM_EvaluateValenceTwo(benchmark::State& state) {
    evaluateNearCorner3(state, qelsubd::test::twoQuadFanInGrid(), 5);
}
BENCHMARK(BM_EvaluateValenceTwo);

void BM_EvaluateRegularCorner(benchmark::State& state) {
    qelsubd::test::MeshData grid = qelsubd::test::gridMesh(4, 4);
    qelsubd::test::bendAndJitter(grid, 0.05f);
    evaluateNearCorner3(state, grid, 5);
}
BENCHMARK(BM_EvaluateRegularCorner);

}  // namespace
