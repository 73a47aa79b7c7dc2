// Nanoseconds per gathered record, the work of a record-cache miss. "Fan":
// one neighbourhood gathered again and again, so that it stays in the
// caches: a regular whole face, interior extraordinary quadrants of
// valence 3, 5, 8 and 20, boundary quadrants of valence 2, 4 and 8, and the
// texture forms. "Random": every face or quadrant of one kind of a mesh of
// about 100,000 quads, gathered once each in a shuffled order, so that
// neighbourhoods come from memory; "scattered": the same for the centre
// quadrants of many fans of valence 4 to 8 in one mesh of shuffled
// numbering. A gather keeps nothing between calls, so no case depends on
// what was gathered before it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/QelSubdImpl.h"
#include "support/GatherMeshes.h"
#include "support/LargeMeshes.h"

namespace {

using qelsubd::QelSubdImpl;

// `sectors` grids of 3 x 3 quads around vertex 0: closed (interior vertex
// of valence `sectors`) or open (boundary vertex of valence sectors + 1).
// Face 0 has vertex 0 at its corner 0.
std::unique_ptr<QelSubdImpl> fanMesh(int sectors, bool closed) {
    return qelsubd::test::buildImpl(qelsubd::test::smoothFan(sectors, closed));
}

void BM_GatherQuadrant(benchmark::State& state) {
    const int sectors = static_cast<int>(state.range(0));
    const bool closed = state.range(1) != 0;
    auto impl = fanMesh(sectors, closed);
    qelsubd::QuadrantPatchRecord<qelsubd::Float3> record;
    if (!gatherQuadrantPatch(impl->gatherMesh(), 0, 0, record))
        state.SkipWithError("gather failed");
    for (auto _ : state)
        benchmark::DoNotOptimize(gatherQuadrantPatch(impl->gatherMesh(), 0, 0, record));
    state.SetLabel(closed ? "interior valence " + std::to_string(sectors)
                          : "boundary valence " + std::to_string(sectors + 1));
}

void BM_GatherQuadrantUV(benchmark::State& state) {
    const int sectors = static_cast<int>(state.range(0));
    const bool closed = state.range(1) != 0;
    auto impl = fanMesh(sectors, closed);
    qelsubd::QuadrantPatchRecord<qelsubd::Float2> record;
    if (!gatherQuadrantPatch(impl->gatherMesh(), 0, 0, record))
        state.SkipWithError("gather failed");
    for (auto _ : state)
        benchmark::DoNotOptimize(gatherQuadrantPatch(impl->gatherMesh(), 0, 0, record));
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

// ---- random order on a large mesh ------------------------------------------

constexpr int kLargeQuads = 100000;

struct Quadrant {
    int face;
    int q;
};

/// A large mesh with its faces sorted by kind, each list shuffled once.
struct LargeMesh {
    std::unique_ptr<QelSubd> object;
    std::vector<int> interiorFaces;  // one bicubic record, no boundary edge
    std::vector<int> boundaryFaces;  // one bicubic record with a boundary edge
    // Quadrants of faces that take the quadrant path, by the corner's
    // valence: interior, then boundary.
    std::vector<Quadrant> interiorCorners[8];
    std::vector<Quadrant> boundaryCorners[8];

    QelSubdImpl& impl() const { return static_cast<QelSubdImpl&>(*object); }
};

LargeMesh sortFaces(std::unique_ptr<QelSubd> object) {
    LargeMesh large{std::move(object), {}, {}, {}, {}};
    QelSubdImpl& impl = large.impl();
    impl.ensureTopology();
    qelsubd::FacePatchRecord<qelsubd::Float3> whole;
    for (int f = 0; f < impl.mesh.faceCount(); ++f) {
        if (gatherFacePatch(impl.gatherMesh(), f, whole)) {
            (whole.rotation < 0 ? large.interiorFaces : large.boundaryFaces).push_back(f);
            continue;
        }
        for (int q = 0; q < 4; ++q) {
            const int v = impl.mesh.faceVertexIndices[impl.mesh.faceOffsets[f] + q];
            const qelsubd::VertexInfo& info = impl.topology.vertexInfos[v];
            if (info.valence >= 8) continue;
            (info.isBoundary ? large.boundaryCorners : large.interiorCorners)[info.valence]
                .push_back({f, q});
        }
    }
    std::mt19937 random(2024u);
    std::shuffle(large.interiorFaces.begin(), large.interiorFaces.end(), random);
    std::shuffle(large.boundaryFaces.begin(), large.boundaryFaces.end(), random);
    for (int n = 0; n < 8; ++n) {
        std::shuffle(large.interiorCorners[n].begin(), large.interiorCorners[n].end(), random);
        std::shuffle(large.boundaryCorners[n].begin(), large.boundaryCorners[n].end(), random);
    }
    return large;
}

// Closed: interior valences 3, 4 and 5. Open: interior valences 3, 4 and
// 5, boundary valences 4 and 5 around the holes (a few hundred quadrants,
// which stay in the caches).
const LargeMesh& largeMesh(bool closed) {
    static const LargeMesh closedMesh =
        sortFaces(qelsubd::test::closedQuadMesh(kLargeQuads, false));
    static const LargeMesh openMesh = sortFaces(qelsubd::test::openQuadMesh(kLargeQuads));
    return closed ? closedMesh : openMesh;
}

// Faces in the shuffled order, one gather each.
void BM_GatherFaceRandom(benchmark::State& state) {
    const bool boundary = state.range(0) != 0;
    const LargeMesh& large = largeMesh(!boundary);
    const std::vector<int>& faces = boundary ? large.boundaryFaces : large.interiorFaces;
    if (faces.empty()) {
        state.SkipWithError("no such face");
        return;
    }
    QelSubdImpl& impl = large.impl();
    qelsubd::FacePatchRecord<qelsubd::Float3> record;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gatherFacePatch(impl.gatherMesh(), faces[i], record));
        if (++i == faces.size()) i = 0;
    }
    state.SetLabel(std::to_string(faces.size()) + (boundary ? " boundary" : " interior") +
                   " faces");
}

// Quadrants in the shuffled order, one gather each.
void BM_GatherQuadrantRandom(benchmark::State& state) {
    const bool closed = state.range(0) != 0;
    const bool boundary = state.range(1) != 0;
    const int valence = static_cast<int>(state.range(2));
    const LargeMesh& large = largeMesh(closed);
    const std::vector<Quadrant>& list =
        (boundary ? large.boundaryCorners : large.interiorCorners)[valence];
    if (list.empty()) {
        state.SkipWithError("no such corner");
        return;
    }
    QelSubdImpl& impl = large.impl();
    qelsubd::QuadrantPatchRecord<qelsubd::Float3> record;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            gatherQuadrantPatch(impl.gatherMesh(), list[i].face, list[i].q, record));
        if (++i == list.size()) i = 0;
    }
    state.SetLabel(std::to_string(list.size()) + (closed ? " closed, " : " open, ") +
                   (boundary ? "boundary" : "interior") + " valence " + std::to_string(valence));
}

// `copies` fans of `sectors` sectors in one mesh, vertices, texture
// coordinates and faces numbered in shuffled orders so that no fan lies
// together in memory; centres[k] is the face with copy k's centre at its
// corner 0.
struct ScatteredFans {
    std::unique_ptr<QelSubdImpl> impl;
    std::vector<int> centres;
};

std::vector<int> shuffledNumbers(int count, std::mt19937& random) {
    std::vector<int> numbers(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) numbers[i] = i;
    std::shuffle(numbers.begin(), numbers.end(), random);
    return numbers;
}

ScatteredFans scatteredFans(int sectors, bool closed) {
    const qelsubd::test::MeshData fan = qelsubd::test::smoothFan(sectors, closed);
    const int vertices = fan.numVertices(), uvs = fan.numUVs(), faces = fan.numFaces();
    const int copies = kLargeQuads / faces;
    std::mt19937 random(77u);
    const std::vector<int> vertexAt = shuffledNumbers(copies * vertices, random);
    const std::vector<int> uvAt = shuffledNumbers(copies * uvs, random);
    const std::vector<int> faceAt = shuffledNumbers(copies * faces, random);

    qelsubd::test::MeshData mesh;
    mesh.positions.resize(fan.positions.size() * copies);
    mesh.uvs.resize(fan.uvs.size() * copies);
    std::vector<int> sourceOf(faceAt.size());  // copy * faces + face, by new face index
    for (int k = 0; k < copies; ++k) {
        for (int v = 0; v < vertices; ++v)
            for (int d = 0; d < 3; ++d)
                mesh.positions[3 * vertexAt[k * vertices + v] + d] =
                    fan.positions[3 * v + d] + 10.0f * static_cast<float>(k);
        for (int t = 0; t < uvs; ++t)
            for (int d = 0; d < 2; ++d) mesh.uvs[2 * uvAt[k * uvs + t] + d] = fan.uvs[2 * t + d];
        for (int f = 0; f < faces; ++f) sourceOf[faceAt[k * faces + f]] = k * faces + f;
    }
    for (int source : sourceOf) {
        const int k = source / faces, f = source % faces;
        std::vector<int> corners, uvCorners;
        for (int c = 0; c < 4; ++c) {
            corners.push_back(vertexAt[k * vertices + fan.faceVertexIndices[4 * f + c]]);
            uvCorners.push_back(uvAt[k * uvs + fan.faceUVIndices[4 * f + c]]);
        }
        qelsubd::test::addFace(mesh, corners, uvCorners, mesh.numFaces());
    }
    ScatteredFans scattered{qelsubd::test::buildImpl(mesh), {}};
    for (int k = 0; k < copies; ++k) scattered.centres.push_back(faceAt[k * faces]);
    std::shuffle(scattered.centres.begin(), scattered.centres.end(), random);
    return scattered;
}

// The centre quadrant of each fan once, fans in a shuffled order.
void BM_GatherQuadrantScattered(benchmark::State& state) {
    const int sectors = static_cast<int>(state.range(0));
    const bool closed = state.range(1) != 0;
    const ScatteredFans fans = scatteredFans(sectors, closed);
    qelsubd::QuadrantPatchRecord<qelsubd::Float3> record;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            gatherQuadrantPatch(fans.impl->gatherMesh(), fans.centres[i], 0, record));
        if (++i == fans.centres.size()) i = 0;
    }
    if (!gatherQuadrantPatch(fans.impl->gatherMesh(), fans.centres[0], 0, record))
        state.SkipWithError("gather failed");
    state.SetLabel(std::to_string(fans.centres.size()) +
                   (closed ? " fans, interior valence " + std::to_string(sectors)
                           : " fans, boundary valence " + std::to_string(sectors + 1)));
}

void scatteredCases(benchmark::internal::Benchmark* b) {
    for (int sectors : {5, 6, 8}) b->Args({sectors, 1});
    for (int sectors : {3, 7}) b->Args({sectors, 0});
}

void randomQuadrantCases(benchmark::internal::Benchmark* b) {
    for (int n : {3, 4, 5}) b->Args({1, 0, n});
    for (int n : {3, 4, 5}) b->Args({0, 0, n});
    for (int n : {4, 5}) b->Args({0, 1, n});
}

}  // namespace

BENCHMARK(BM_GatherQuadrant)->Name("GatherQuadrant/fan")->Apply(quadrantCases);
BENCHMARK(BM_GatherQuadrantUV)->Name("GatherQuadrantUV")->Apply(quadrantCases);
BENCHMARK(BM_GatherFace)->Name("GatherFace/regular");
BENCHMARK(BM_GatherFaceRandom)->Name("GatherFace/random")->Arg(0)->Arg(1);
BENCHMARK(BM_GatherQuadrantRandom)->Name("GatherQuadrant/random")->Apply(randomQuadrantCases);
BENCHMARK(BM_GatherQuadrantScattered)->Name("GatherQuadrant/scattered")->Apply(scatteredCases);
