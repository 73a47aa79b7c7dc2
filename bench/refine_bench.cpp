// Refinement of a closed mesh of about 100,000 quads to levels 1 to 3, with
// and without texture seams, and the first limit-position request.
//
// Counters: faces produced per second, nanoseconds per produced face (flat
// across levels when the cost is linear), and the heap that the call holds
// at its peak and at its end, counted by the replaced operator new below.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "core/QelSubdImpl.h"
#include "support/CountingHeap.h"
#include "support/LargeMeshes.h"

namespace {

constexpr int kQuads = 100000;

QelSubd& baseMesh(bool seams) {
    static std::map<bool, std::unique_ptr<QelSubd>> meshes;
    auto& mesh = meshes[seams];
    if (!mesh) mesh = qelsubd::test::closedQuadMesh(kQuads, seams);
    return *mesh;
}

constexpr double kMiB = 1024.0 * 1024.0;

void BM_Subdivide(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const bool seams = state.range(1) != 0;
    QelSubd& base = baseMesh(seams);
    long long faces = 0;
    double peakMiB = 0.0, heldMiB = 0.0, seconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<QelSubd> mesh(QelSubd::build(&base));
        const long long before = qelsubd::heap::liveBytes.load();
        qelsubd::heap::resetPeak();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        mesh->subdivide(level);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        faces = mesh->getNumFaces(true);
        peakMiB = static_cast<double>(qelsubd::heap::peakBytes.load() - before) / kMiB;
        heldMiB = static_cast<double>(qelsubd::heap::liveBytes.load() - before) / kMiB;
        mesh.reset();
        state.ResumeTiming();
    }
    state.counters["base_faces"] = static_cast<double>(base.getNumFaces(true));
    state.counters["faces"] = static_cast<double>(faces);
    state.counters["faces_per_s"] = benchmark::Counter(
        static_cast<double>(faces), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["ns_per_face"] =
        seconds * 1e9 / (static_cast<double>(faces) * static_cast<double>(state.iterations()));
    state.counters["peak_MiB"] = peakMiB;
    state.counters["held_MiB"] = heldMiB;
}
BENCHMARK(BM_Subdivide)
    ->ArgNames({"level", "seams"})
    ->ArgsProduct({{1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same refinement with about one edge in ten of sharpness 2 and a few
// sharp vertices, against the mesh without them (creased 0).
QelSubd& creasedMesh() {
    static std::unique_ptr<QelSubd> mesh;
    if (mesh) return *mesh;
    mesh.reset(QelSubd::build(&baseMesh(false)));
    std::vector<int> pairs;
    for (int f = 0; f < mesh->getNumFaces(true); f += 2) {
        const int* corners = mesh->getFaceVertexIndices(f);
        const int c = (f / 2) % 4;
        pairs.push_back(corners[c]);
        pairs.push_back(corners[(c + 1) % 4]);
    }
    const std::vector<float> sharpness(pairs.size() / 2, 2.0f);
    mesh->setEdgeSharpness(static_cast<int>(sharpness.size()), pairs.data(), sharpness.data());
    const int corners[4] = {0, 1000, 20000, 40000};
    const float cornerSharpness[4] = {10.0f, 10.0f, 10.0f, 10.0f};
    mesh->setVertexSharpness(4, corners, cornerSharpness);
    return *mesh;
}

void BM_SubdivideCreased(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    QelSubd& base = state.range(1) ? creasedMesh() : baseMesh(false);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<QelSubd> mesh(QelSubd::build(&base));
        state.ResumeTiming();
        mesh->subdivide(level);
        state.PauseTiming();
        mesh.reset();
        state.ResumeTiming();
    }
    state.counters["sharp_edges"] = base.getNumSharpEdges();
    state.counters["edges_share"] =
        static_cast<double>(base.getNumSharpEdges()) / (2.0 * base.getNumFaces(true));
}
BENCHMARK(BM_SubdivideCreased)
    ->ArgNames({"level", "creased"})
    ->ArgsProduct({{1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The first request builds the topology of the refined mesh and the limit
// positions of all its vertices.
void BM_FirstLimitPosition(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const bool seams = state.range(1) != 0;
    std::unique_ptr<QelSubd> mesh(QelSubd::build(&baseMesh(seams)));
    mesh->subdivide(level);
    auto& impl = dynamic_cast<qelsubd::QelSubdImpl&>(*mesh);
    double seconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        impl.discardConnectivity(true);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(mesh->getLimitPosition(0));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double vertices = mesh->getNumVertices(false);
    state.counters["ns_per_vertex"] =
        seconds * 1e9 / (vertices * static_cast<double>(state.iterations()));
    state.counters["vertices"] = vertices;
    state.counters["vertices_per_s"] =
        benchmark::Counter(vertices, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FirstLimitPosition)
    ->ArgNames({"level", "seams"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
