// Nanoseconds per gathered record, the work of a record-cache miss: a
// regular whole face, interior extraordinary quadrants of valence 3, 5, 8
// and 20, boundary quadrants of valence 2, 4 and 8, and the texture forms.
// "Warm": the face and edge points of the neighbourhood are cached already
// (a neighbouring record was gathered); "cold": the point caches are
// emptied before every gather, as after a position update.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/QelSubdImpl.h"

namespace {

using qelsubd::QelSubdImpl;

// `sectors` grids of 3 x 3 quads around vertex 0: closed (interior vertex
// of valence `sectors`) or open (boundary vertex of valence sectors + 1).
// Face 0 has vertex 0 at its corner 0.
std::unique_ptr<QelSubdImpl> fanMesh(int sectors, bool closed) {
    const int R = 3;
    const int spokes = closed ? sectors : sectors + 1;
    const double angle = (closed ? 2.0 : 1.0) * 3.14159265358979 / sectors;
    auto spoke = [&](int p, int d) { return 1 + (p % spokes) * R + d - 1; };
    auto vertex = [&](int s, int i, int j) {
        if (i == 0 && j == 0) return 0;
        if (j == 0) return spoke(s, i);
        if (i == 0) return spoke(closed ? (s + 1) % sectors : s + 1, j);
        return 1 + spokes * R + (s * R + j - 1) * R + i - 1;
    };
    const int count = 1 + spokes * R + sectors * R * R;
    std::vector<float> positions(3 * count), uvs(2 * count);
    std::vector<int> counts, corners, ids;
    for (int s = 0; s < sectors; ++s)
        for (int j = 0; j <= R; ++j)
            for (int i = 0; i <= R; ++i) {
                const int v = vertex(s, i, j);
                const double a0 = (s % spokes) * angle, a1 = ((s + 1) % spokes) * angle;
                const double x = i * std::cos(a0) + j * std::cos(a1);
                const double y = i * std::sin(a0) + j * std::sin(a1);
                positions[3 * v] = uvs[2 * v] = static_cast<float>(x);
                positions[3 * v + 1] = uvs[2 * v + 1] = static_cast<float>(y);
                positions[3 * v + 2] = static_cast<float>(0.2 * std::sin(x) * std::cos(y));
            }
    for (int s = 0; s < sectors; ++s)
        for (int j = 0; j < R; ++j)
            for (int i = 0; i < R; ++i) {
                counts.push_back(4);
                ids.push_back(static_cast<int>(ids.size()));
                corners.insert(corners.end(), {vertex(s, i, j), vertex(s, i + 1, j),
                                               vertex(s, i + 1, j + 1), vertex(s, i, j + 1)});
            }
    auto impl = std::make_unique<QelSubdImpl>(
        count, positions.data(), count, uvs.data(), static_cast<int>(counts.size()), ids.data(),
        counts.data(), corners.data(), corners.data(), false, false);
    impl->ensureTopology();
    return impl;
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
    if (!gatherQuadrantPatch(impl->gatherMesh(), 0, 0, record)) state.SkipWithError("gather failed");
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
    if (!gatherQuadrantPatchUV(impl->gatherMesh(), 0, 0, record)) state.SkipWithError("gather failed");
    for (auto _ : state) benchmark::DoNotOptimize(gatherQuadrantPatchUV(impl->gatherMesh(), 0, 0, record));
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
