// Nanoseconds per gathered record, the work of a record-cache miss: a
// regular whole face, interior extraordinary quadrants of valence 3, 5, 8
// and 20, boundary quadrants of valence 2, 4 and 8, and the texture forms.
// "Warm": the face and edge points of the neighbourhood are cached already
// (a neighbouring record was gathered); "cold": the point caches are
// emptied before every gather, as after a position update.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/QelSubdImpl.h"
#include "support/GatherMeshes.h"

namespace {

using qelsubd::QelSubdImpl;

// `sectors` grids of 3 x 3 quads around vertex 0: closed (interior vertex
// of valence `sectors`) or open (boundary vertex of valence sectors + 1).
// Face 0 has vertex 0 at its corner 0.
std::unique_ptr<QelSubdImpl> fanMesh(int sectors, bool closed) {
    return qelsubd::test::buildImpl(qelsubd::test::smoothFan(sectors, closed));
}

void clearPointCaches(QelSubdImpl& impl) {
    impl.pointCaches.facePointCache.clear();
    impl.pointCaches.edgePointCache.clear();
}

template <bool Cold>
void BM_GatherQuadrant(benchmark::State& state) {
    const int sectors = static_cast<int>(state.range(0));
    const bool closed = state.range(1) != 0;
    auto impl = fanMesh(sectors, closed);
    qelsubd::QuadrantPatchRecord<qelsubd::Float3> record;
    if (!gatherQuadrantPatch(impl->gatherMesh(), 0, 0, record))
        state.SkipWithError("gather failed");
    for (auto _ : state) {
        if (Cold) clearPointCaches(*impl);
        benchmark::DoNotOptimize(gatherQuadrantPatch(impl->gatherMesh(), 0, 0, record));
    }
    state.SetLabel(closed ? "interior valence " + std::to_string(sectors)
                          : "boundary valence " + std::to_string(sectors + 1));
}

void BM_GatherQuadrantUV(benchmark::State& state) {
    const int sectors = static_cast<int>(state.range(0));
    const bool closed = state.range(1) != 0;
    auto impl = fanMesh(sectors, closed);
    qelsubd::QuadrantPatchRecord<qelsubd::Float2> record;
    if (!gatherQuadrantPatchUV(impl->gatherMesh(), 0, 0, record))
        state.SkipWithError("gather failed");
    for (auto _ : state)
        benchmark::DoNotOptimize(gatherQuadrantPatchUV(impl->gatherMesh(), 0, 0, record));
    state.SetLabel(closed ? "interior valence " + std::to_string(sectors)
                          : "boundary valence " + std::to_string(sectors + 1));
}

// Face 4 of a closed four-sector fan is the regular face at lattice (1, 1).
void BM_GatherFace(benchmark::State& state) {
    auto impl = fanMesh(4, true);
    qelsubd::FacePatchRecord<qelsubd::Float3> record;
    if (!gatherFacePatch(impl->gatherMesh(), 4, record)) state.SkipWithError("face not regular");
    for (auto _ : state) benchmark::DoNotOptimize(gatherFacePatch(impl->gatherMesh(), 4, record));
}

void quadrantCases(benchmark::internal::Benchmark* b) {
    for (int sectors : {4, 3, 5, 8, 20}) b->Args({sectors, 1});
    for (int sectors : {1, 3, 7}) b->Args({sectors, 0});
}

}  // namespace

BENCHMARK_TEMPLATE(BM_GatherQuadrant, false)->Name("GatherQuadrant/warm")->Apply(quadrantCases);
BENCHMARK_TEMPLATE(BM_GatherQuadrant, true)->Name("GatherQuadrant/cold")->Apply(quadrantCases);
BENCHMARK(BM_GatherQuadrantUV)->Name("GatherQuadrantUV")->Apply(quadrantCases);
BENCHMARK(BM_GatherFace)->Name("GatherFace/regular");
