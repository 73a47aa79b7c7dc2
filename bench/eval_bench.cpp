// Evaluation on a mesh of about 100,000 quads with extraordinary vertices,
// boundaries and seams: cost per cache hit of each kind of patch, per miss,
// and throughput with 1 to all cores for a face sweep and random points,
// each also over a set of faces small enough to stay cached.
//
// The lock type's effect: build once as usual and once with
// -DCMAKE_CXX_FLAGS=-DQELSUBD_PLAIN_RW_LOCK (every lock one spin_rw_mutex)
// and compare the Threads rows.
#include <benchmark/benchmark.h>

#include <array>
#include <map>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "support/EvalMeshes.h"
#include "support/LargeMeshes.h"
#include "support/TestMeshes.h"

namespace {

using qelsubd::test::PatchFaces;

struct Bench {
    std::unique_ptr<QelSubd> mesh;
    PatchFaces faces;
};

Bench& bench() {
    static Bench b = [] {
        Bench made{qelsubd::test::openQuadMesh(100000), {}};
        made.faces = qelsubd::test::findPatchFaces(*made.mesh);
        return made;
    }();
    return b;
}

using Points = std::array<std::array<double, 2>, 64>;

// An 8 x 8 grid of cell centres over the face, or over quadrant q only.
Points gridPoints(int quadrant) {
    const double lowU[4] = {0.0, 0.5, 0.5, 0.0};
    const double lowV[4] = {0.0, 0.0, 0.5, 0.5};
    const double size = quadrant < 0 ? 1.0 : 0.5;
    const double u0 = quadrant < 0 ? 0.0 : lowU[quadrant];
    const double v0 = quadrant < 0 ? 0.0 : lowV[quadrant];
    Points points{};
    for (int i = 0; i < 64; ++i)
        points[i] = {u0 + size * ((i % 8) + 0.5) / 8.0, v0 + size * ((i / 8) + 0.5) / 8.0};
    return points;
}

enum class Patch { Regular, Extraordinary, Boundary };

void facePoints(Patch patch, int& face, Points& points) {
    const PatchFaces& f = bench().faces;
    switch (patch) {
        case Patch::Regular:
            face = f.regular;
            points = gridPoints(-1);
            break;
        case Patch::Extraordinary:
            face = f.extraordinary;
            points = gridPoints(f.extraordinaryQuadrant);
            break;
        case Patch::Boundary:
            face = f.boundary;
            points = gridPoints(f.boundaryQuadrant);
            break;
    }
}

// Evaluates the 64 points once, so that every timed call hits a record.
template <class Evaluate>
void runHits(benchmark::State& state, Patch patch, Evaluate evaluate) {
    int face = 0;
    Points points{};
    facePoints(patch, face, points);
    for (const auto& uv : points) evaluate(face, uv[0], uv[1]);
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& uv = points[i++ % points.size()];
        benchmark::DoNotOptimize(evaluate(face, uv[0], uv[1]));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_PositionHit(benchmark::State& state, Patch patch, bool derivatives) {
    QelSubd& mesh = *bench().mesh;
    double p[3], du[3], dv[3];
    double* dPdu = derivatives ? du : nullptr;
    double* dPdv = derivatives ? dv : nullptr;
    runHits(state, patch, [&](int face, double u, double v) {
        const bool result = mesh.evaluatePosition(face, u, v, p, dPdu, dPdv);
        benchmark::DoNotOptimize(p);
        return result;
    });
}
BENCHMARK_CAPTURE(BM_PositionHit, regular_value, Patch::Regular, false);
BENCHMARK_CAPTURE(BM_PositionHit, regular_derivatives, Patch::Regular, true);
BENCHMARK_CAPTURE(BM_PositionHit, extraordinary_value, Patch::Extraordinary, false);
BENCHMARK_CAPTURE(BM_PositionHit, extraordinary_derivatives, Patch::Extraordinary, true);
BENCHMARK_CAPTURE(BM_PositionHit, boundary_value, Patch::Boundary, false);
BENCHMARK_CAPTURE(BM_PositionHit, boundary_derivatives, Patch::Boundary, true);

// One 3-float vertex data array (the positions), evaluated beside them;
// varying, the same values bilinear over each face.
int colourArray(bool varying = false) {
    static const std::array<int, 2> ids = [] {
        QelSubd& mesh = *bench().mesh;
        std::vector<float> values;
        for (int v = 0; v < mesh.getNumVertices(false); ++v) {
            const float* p = mesh.getVertexPosition(static_cast<unsigned>(v));
            values.insert(values.end(), p, p + 3);
        }
        return std::array<int, 2>{mesh.addVertexData(3, values.data()),
                                  mesh.addVaryingData(3, values.data())};
    }();
    return ids[varying ? 1 : 0];
}

void BM_DataHit(benchmark::State& state, Patch patch, bool derivatives, bool varying = false) {
    QelSubd& mesh = *bench().mesh;
    const int id = colourArray(varying);
    double d[3], du[3], dv[3];
    runHits(state, patch, [&](int face, double u, double v) {
        const bool result = mesh.evaluateData(id, face, u, v, d, derivatives ? du : nullptr,
                                              derivatives ? dv : nullptr);
        benchmark::DoNotOptimize(d);
        return result;
    });
}
BENCHMARK_CAPTURE(BM_DataHit, regular_derivatives, Patch::Regular, true);
BENCHMARK_CAPTURE(BM_DataHit, extraordinary_derivatives, Patch::Extraordinary, true);
BENCHMARK_CAPTURE(BM_DataHit, boundary_derivatives, Patch::Boundary, true);
BENCHMARK_CAPTURE(BM_DataHit, varying_derivatives, Patch::Regular, true, true);

// A batch of random points: positions with derivatives, then the same with
// one 3-float array beside them (Arg 1) or one varying array (Arg 2),
// stored records either way.
void BM_BatchWithData(benchmark::State& state) {
    QelSubd& mesh = *bench().mesh;
    const int id = colourArray(state.range(0) == 2);
    const int n = 1 << 16;
    std::mt19937 random(5);
    std::uniform_int_distribution<int> anyFace(0, mesh.getNumFaces(false) - 1);
    std::uniform_real_distribution<double> anyParameter(0.0, 1.0);
    std::vector<int> faces(n);
    std::vector<double> u(n), v(n), p(3 * n), du(3 * n), dv(3 * n), d(3 * n), ddu(3 * n),
        ddv(3 * n);
    for (int i = 0; i < n; ++i) {
        faces[i] = anyFace(random);
        u[i] = anyParameter(random);
        v[i] = anyParameter(random);
    }
    const bool withData = state.range(0) != 0;
    auto run = [&] {
        QelSubd::BatchOutputs out;
        out.positions = p.data();
        out.dPdu = du.data();
        out.dPdv = dv.data();
        mesh.evaluateMany(n, faces.data(), u.data(), v.data(), out);
        if (withData)
            mesh.evaluateManyData(id, n, faces.data(), u.data(), v.data(), d.data(), ddu.data(),
                                  ddv.data(), nullptr);
    };
    run();
    for (auto _ : state) run();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BatchWithData)->Arg(0)->Arg(1)->Arg(2)->UseRealTime();

void BM_UVHit(benchmark::State& state, Patch patch) {
    QelSubd& mesh = *bench().mesh;
    double s = 0, t = 0;
    runHits(state, patch,
            [&](int face, double u, double v) { return mesh.evaluateUV(face, u, v, &s, &t); });
}
BENCHMARK_CAPTURE(BM_UVHit, regular, Patch::Regular);
BENCHMARK_CAPTURE(BM_UVHit, extraordinary, Patch::Extraordinary);

void BM_CurvatureHit(benchmark::State& state, Patch patch) {
    QelSubd& mesh = *bench().mesh;
    double ku = 0, kv = 0;
    runHits(state, patch, [&](int face, double u, double v) {
        return mesh.evaluateCurvature(face, u, v, &ku, &kv);
    });
}
BENCHMARK_CAPTURE(BM_CurvatureHit, regular, Patch::Regular);
BENCHMARK_CAPTURE(BM_CurvatureHit, extraordinary, Patch::Extraordinary);
BENCHMARK_CAPTURE(BM_CurvatureHit, boundary, Patch::Boundary);

// The quadrant at an interior vertex of a given valence (corner 0 of face
// 0 of a bent fan): curvature against the position with derivatives at the
// same points, the pair that says what curvature costs there.
QelSubd& fanOfValence(int valence) {
    static std::map<int, std::unique_ptr<QelSubd>> fans;
    std::unique_ptr<QelSubd>& fan = fans[valence];
    if (!fan) {
        qelsubd::test::MeshData data = qelsubd::test::fanMesh(valence, 3, true, false);
        qelsubd::test::bendAndJitter(data, 0.05f);
        fan = qelsubd::test::buildMesh(data);
    }
    return *fan;
}

template <class Evaluate>
void runVertexHits(benchmark::State& state, Evaluate evaluate) {
    const Points points = gridPoints(0);
    for (const auto& uv : points) evaluate(uv[0], uv[1]);
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& uv = points[i++ % points.size()];
        benchmark::DoNotOptimize(evaluate(uv[0], uv[1]));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_VertexPosition(benchmark::State& state) {
    QelSubd& mesh = fanOfValence(static_cast<int>(state.range(0)));
    double p[3], du[3], dv[3];
    runVertexHits(state, [&](double u, double v) {
        const bool result = mesh.evaluatePosition(0, u, v, p, du, dv);
        benchmark::DoNotOptimize(p);
        return result;
    });
}
BENCHMARK(BM_VertexPosition)->Arg(3)->Arg(5)->Arg(8);

void BM_VertexCurvature(benchmark::State& state) {
    QelSubd& mesh = fanOfValence(static_cast<int>(state.range(0)));
    double ku = 0, kv = 0;
    runVertexHits(state,
                  [&](double u, double v) { return mesh.evaluateCurvature(0, u, v, &ku, &kv); });
}
BENCHMARK(BM_VertexCurvature)->Arg(3)->Arg(5)->Arg(8);

// The quadrants at the vertex of every face around it in turn, each call on
// another face: past a few faces no evaluation finds what the one before it
// on the same face left.
void BM_VertexCurvatureRound(benchmark::State& state) {
    const int valence = static_cast<int>(state.range(0));
    QelSubd& mesh = fanOfValence(valence);
    const Points points = gridPoints(0);
    constexpr int kFacesPerSector = 9;  // the fan's 3 x 3 quads, the one at the vertex first
    double ku = 0, kv = 0;
    for (int f = 0; f < valence; ++f)
        for (const auto& uv : points)
            mesh.evaluateCurvature(kFacesPerSector * f, uv[0], uv[1], &ku, &kv);
    std::size_t i = 0;
    for (auto _ : state) {
        const int face = kFacesPerSector * static_cast<int>(i % valence);
        const auto& uv = points[(i / valence) % points.size()];
        ++i;
        benchmark::DoNotOptimize(mesh.evaluateCurvature(face, uv[0], uv[1], &ku, &kv));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VertexCurvatureRound)->Arg(3)->Arg(5)->Arg(8);

// One evaluation per face, faces in order: with 100,000 faces and caches of
// 1000 and 400 records every call gathers. The face and edge point caches
// are warm after the first pass, as they are in any long run.
void BM_PositionMiss(benchmark::State& state) {
    QelSubd& mesh = *bench().mesh;
    const int faces = mesh.getNumFaces(false);
    double p[3], du[3], dv[3];
    static bool warm = false;
    if (!warm) {
        for (int f = 0; f < faces; ++f)
            for (const auto& uv : gridPoints(-1)) mesh.evaluatePosition(f, uv[0], uv[1], p, du, dv);
        warm = true;
    }
    int face = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(mesh.evaluatePosition(face, 0.3, 0.6, p, du, dv));
        face = (face + 1) % faces;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PositionMiss);

void threadCounts(benchmark::internal::Benchmark* b) {
    const int all = static_cast<int>(std::thread::hardware_concurrency());
    for (int n : {1, 2, 4, 8})
        if (n < all) b->Threads(n);
    b->Threads(all);
    b->UseRealTime();
}

// (a) Every thread sweeps its own share of the faces, an 8 x 8 grid of
// (u, v) per face with derivatives.
void BM_ThreadsFaceSweep(benchmark::State& state) {
    QelSubd& mesh = *bench().mesh;
    const int faces = mesh.getNumFaces(false);
    const int share = faces / state.threads();
    const int first = share * state.thread_index();
    const Points points = gridPoints(-1);
    double p[3], du[3], dv[3];
    int face = first;
    for (auto _ : state) {
        for (const auto& uv : points)
            benchmark::DoNotOptimize(mesh.evaluatePosition(face, uv[0], uv[1], p, du, dv));
        face = face + 1 < first + share ? face + 1 : first;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(points.size()));
}
BENCHMARK(BM_ThreadsFaceSweep)->Apply(threadCounts);

// (a') The same sweep over 128 faces that all threads share and that stay
// in the caches: hits only, so that the locks alone decide the scaling.
void BM_ThreadsCachedSweep(benchmark::State& state) {
    QelSubd& mesh = *bench().mesh;
    constexpr int kFaces = 128;
    const Points points = gridPoints(-1);
    double p[3], du[3], dv[3];
    int face = (kFaces / state.threads()) * state.thread_index();
    for (auto _ : state) {
        for (const auto& uv : points)
            benchmark::DoNotOptimize(mesh.evaluatePosition(face, uv[0], uv[1], p, du, dv));
        face = (face + 1) % kFaces;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(points.size()));
}
BENCHMARK(BM_ThreadsCachedSweep)->Apply(threadCounts);

// (b) Uniformly random (face, u, v) with derivatives over the whole mesh:
// nearly every call misses, and every store into a full cache empties it.
// Over the 128 faces of (a') the same calls hit: the difference is what
// the misses cost.
void BM_ThreadsRandomPoints(benchmark::State& state, bool cachedFacesOnly) {
    QelSubd& mesh = *bench().mesh;
    std::mt19937 random(1234u + static_cast<unsigned>(state.thread_index()));
    std::uniform_int_distribution<int> anyFace(0,
                                               cachedFacesOnly ? 127 : mesh.getNumFaces(false) - 1);
    std::uniform_real_distribution<double> anyParameter(0.0, 1.0);
    double p[3], du[3], dv[3];
    for (auto _ : state) {
        const int face = anyFace(random);
        const double u = anyParameter(random);
        const double v = anyParameter(random);
        benchmark::DoNotOptimize(mesh.evaluatePosition(face, u, v, p, du, dv));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_ThreadsRandomPoints, whole_mesh, false)->Apply(threadCounts);
BENCHMARK_CAPTURE(BM_ThreadsRandomPoints, cached_faces, true)->Apply(threadCounts);

}  // namespace
