// Evaluation beside creases against smooth patches of the same mesh: a
// bumpy 256 x 256 grid with sharp lines along every eighth grid line both
// ways. Three kinds of face: smooth ones in the middle of each square,
// ones with an edge on a line away from the crossings, and ones with a
// crossing (four sharp edges, one face on each side) at a corner; and, on
// a mesh that also has a sharp vertex inside every square, faces with
// such a corner (kept in place, several faces around it), and on one with
// a sharp spur from a line into every square, faces at the spur's inner
// end (a dart). Each is
// timed on its first evaluation (the record budget is 0, so every call
// gathers) and warm (every call finds its record), positions with their
// derivatives and (rows uv_) texture coordinates, for infinitely sharp
// lines (through the cut mesh) and lines of sharpness 1 and 3 (through
// local refinement).
//
// The machine may be shared: run with --benchmark_repetitions=8
// --benchmark_enable_random_interleaving=true and compare ranges.
#include <benchmark/benchmark.h>

#include <array>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "support/CountingHeap.h"
#include "support/GatherMeshes.h"

namespace {

using qelsubd::test::MeshData;

constexpr int kSide = 256;
constexpr int kSpacing = 8;

int vertexAt(int x, int y) { return y * (kSide + 1) + x; }
int faceAt(int x, int y) { return y * kSide + x; }

// Every interior grid line x = 8a and y = 8b, as vertex pairs.
std::vector<int> sharpLines() {
    std::vector<int> pairs;
    for (int line = kSpacing; line < kSide; line += kSpacing) {
        for (int t = 0; t < kSide; ++t) {
            pairs.insert(pairs.end(), {vertexAt(line, t), vertexAt(line, t + 1)});
            pairs.insert(pairs.end(), {vertexAt(t, line), vertexAt(t + 1, line)});
        }
    }
    return pairs;
}

enum class Kind { Smooth, Crease, Crossing, Corner, Dart };

// Inside each square, away from the faces of the other kinds: corner 3 of
// the square's corner face, whose quadrant (0.3, 0.6) lies in.
int cornerVertex(int a, int b) { return vertexAt(a + 6, b + 2); }

// The spur from line x = a at y = b + 5 one edge into the square: its inner
// end, corner 0 of the dart face, is the dart.
std::vector<int> spurs() {
    std::vector<int> pairs;
    for (int a = kSpacing; a < kSide; a += kSpacing)
        for (int b = kSpacing; b < kSide; b += kSpacing)
            pairs.insert(pairs.end(), {vertexAt(a, b + 5), vertexAt(a + 1, b + 5)});
    return pairs;
}

// The faces of a kind, one per square the lines make (each away from the
// mesh border, so that all three kinds count alike).
std::vector<int> facesOf(Kind kind) {
    std::vector<int> faces;
    for (int a = kSpacing; a < kSide; a += kSpacing) {
        for (int b = kSpacing; b < kSide; b += kSpacing) {
            switch (kind) {
                case Kind::Smooth: faces.push_back(faceAt(a + 3, b + 3)); break;
                case Kind::Crease: faces.push_back(faceAt(a, b + 3)); break;
                case Kind::Crossing: faces.push_back(faceAt(a, b)); break;
                case Kind::Corner: faces.push_back(faceAt(a + 6, b + 1)); break;
                case Kind::Dart: faces.push_back(faceAt(a + 1, b + 5)); break;
            }
        }
    }
    return faces;
}

const MeshData& gridData() {
    static const MeshData data = qelsubd::test::bumpyGrid(kSide, kSide);
    return data;
}

// With Kind::Corner, the sharp vertex of every square too; with Kind::Dart,
// the spurs.
std::unique_ptr<QelSubd> creasedGrid(float sharpness, bool storeRecords,
                                     Kind extras = Kind::Smooth) {
    const MeshData& data = gridData();
    static const std::vector<int> lines = sharpLines();
    static const std::vector<int> linesAndSpurs = [] {
        std::vector<int> pairs = sharpLines();
        const std::vector<int> more = spurs();
        pairs.insert(pairs.end(), more.begin(), more.end());
        return pairs;
    }();
    const std::vector<int>& pairs = extras == Kind::Dart ? linesAndSpurs : lines;
    auto mesh = qelsubd::test::buildMesh(data);
    if (!storeRecords) mesh->setRecordBudget(0);
    const std::vector<float> s(pairs.size() / 2, sharpness);
    if (!mesh->setEdgeSharpness(static_cast<int>(s.size()), pairs.data(), s.data())) return nullptr;
    if (extras != Kind::Corner) return mesh;
    std::vector<int> vertices;
    for (int a = kSpacing; a < kSide; a += kSpacing)
        for (int b = kSpacing; b < kSide; b += kSpacing) vertices.push_back(cornerVertex(a, b));
    const std::vector<float> vs(vertices.size(), sharpness);
    if (!mesh->setVertexSharpness(static_cast<int>(vs.size()), vertices.data(), vs.data()))
        return nullptr;
    return mesh;
}

// One mesh per sharpness, budget and kind of mesh, built on first use.
QelSubd* meshFor(float sharpness, bool storeRecords, Kind kind) {
    const Kind extras = kind == Kind::Corner || kind == Kind::Dart ? kind : Kind::Smooth;
    static std::map<std::tuple<float, bool, Kind>, std::unique_ptr<QelSubd>> meshes;
    std::unique_ptr<QelSubd>& mesh = meshes[{sharpness, storeRecords, extras}];
    if (!mesh) mesh = creasedGrid(sharpness, storeRecords, extras);
    return mesh.get();
}

using Points = std::array<std::array<double, 2>, 64>;

Points gridPoints() {
    Points points{};
    for (int i = 0; i < 64; ++i) points[i] = {((i % 8) + 0.5) / 8.0, ((i / 8) + 0.5) / 8.0};
    return points;
}

// False, with the reason on the row, when a face of the kind is refused.
bool allEvaluable(benchmark::State& state, QelSubd* mesh, const std::vector<int>& faces) {
    if (mesh == nullptr) {
        state.SkipWithError("sharpness refused");
        return false;
    }
    for (int f : faces) {
        if (!mesh->isFaceEvaluable(f)) {
            state.SkipWithError("a face of the kind is refused");
            return false;
        }
    }
    return true;
}

enum class Output { Position, UV };

// A position with derivatives, or a texture coordinate.
bool evaluateOne(QelSubd* mesh, Output output, int face, double u, double v) {
    double p[3], du[3], dv[3];
    return output == Output::Position ? mesh->evaluatePosition(face, u, v, p, du, dv)
                                      : mesh->evaluateUV(face, u, v, &p[0], &p[1]);
}

// First evaluations: nothing is stored, so every call gathers its patch,
// one point per face, the faces in turn.
void BM_First(benchmark::State& state, Kind kind, float sharpness, Output output) {
    QelSubd* mesh = meshFor(sharpness, false, kind);
    const std::vector<int> faces = facesOf(kind);
    if (!allEvaluable(state, mesh, faces)) return;
    evaluateOne(mesh, output, faces[0], 0.3, 0.6);  // builds the topology and the cut
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(evaluateOne(mesh, output, faces[i], 0.3, 0.6));
        i = i + 1 < faces.size() ? i + 1 : 0;
    }
    state.SetItemsProcessed(state.iterations());
}

// Warm: an 8 x 8 grid of points on 64 faces of the kind, evaluated once
// before, so that every timed call finds its record.
void BM_Warm(benchmark::State& state, Kind kind, float sharpness, Output output) {
    QelSubd* mesh = meshFor(sharpness, true, kind);
    std::vector<int> faces = facesOf(kind);
    faces.resize(64);
    if (!allEvaluable(state, mesh, faces)) return;
    const Points points = gridPoints();
    for (int f : faces)
        for (const auto& uv : points) evaluateOne(mesh, output, f, uv[0], uv[1]);
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& uv = points[i % points.size()];
        const int f = faces[(i / points.size()) % faces.size()];
        benchmark::DoNotOptimize(evaluateOne(mesh, output, f, uv[0], uv[1]));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(BM_First, smooth, Kind::Smooth, 10.0f, Output::Position);
BENCHMARK_CAPTURE(BM_First, crease_10, Kind::Crease, 10.0f, Output::Position);
BENCHMARK_CAPTURE(BM_First, crossing_10, Kind::Crossing, 10.0f, Output::Position);
BENCHMARK_CAPTURE(BM_First, corner_10, Kind::Corner, 10.0f, Output::Position);
BENCHMARK_CAPTURE(BM_First, crease_1, Kind::Crease, 1.0f, Output::Position);
BENCHMARK_CAPTURE(BM_First, crease_3, Kind::Crease, 3.0f, Output::Position);
BENCHMARK_CAPTURE(BM_Warm, smooth, Kind::Smooth, 10.0f, Output::Position);
BENCHMARK_CAPTURE(BM_Warm, crease_10, Kind::Crease, 10.0f, Output::Position);
BENCHMARK_CAPTURE(BM_Warm, crossing_10, Kind::Crossing, 10.0f, Output::Position);
BENCHMARK_CAPTURE(BM_Warm, corner_10, Kind::Corner, 10.0f, Output::Position);
BENCHMARK_CAPTURE(BM_First, dart_10, Kind::Dart, 10.0f, Output::Position);
BENCHMARK_CAPTURE(BM_Warm, dart_10, Kind::Dart, 10.0f, Output::Position);
BENCHMARK_CAPTURE(BM_Warm, crease_1, Kind::Crease, 1.0f, Output::Position);
BENCHMARK_CAPTURE(BM_Warm, crease_3, Kind::Crease, 3.0f, Output::Position);
BENCHMARK_CAPTURE(BM_First, uv_smooth, Kind::Smooth, 10.0f, Output::UV);
BENCHMARK_CAPTURE(BM_First, uv_crease_10, Kind::Crease, 10.0f, Output::UV);
BENCHMARK_CAPTURE(BM_First, uv_crossing_10, Kind::Crossing, 10.0f, Output::UV);
BENCHMARK_CAPTURE(BM_Warm, uv_smooth, Kind::Smooth, 10.0f, Output::UV);
BENCHMARK_CAPTURE(BM_Warm, uv_crease_10, Kind::Crease, 10.0f, Output::UV);
BENCHMARK_CAPTURE(BM_Warm, uv_crossing_10, Kind::Crossing, 10.0f, Output::UV);
BENCHMARK_CAPTURE(BM_First, crossing_1, Kind::Crossing, 1.0f, Output::Position);
BENCHMARK_CAPTURE(BM_First, crossing_3, Kind::Crossing, 3.0f, Output::Position);
BENCHMARK_CAPTURE(BM_Warm, crossing_1, Kind::Crossing, 1.0f, Output::Position);
BENCHMARK_CAPTURE(BM_Warm, crossing_3, Kind::Crossing, 3.0f, Output::Position);
BENCHMARK_CAPTURE(BM_First, uv_crease_1, Kind::Crease, 1.0f, Output::UV);
BENCHMARK_CAPTURE(BM_First, uv_crease_3, Kind::Crease, 3.0f, Output::UV);
BENCHMARK_CAPTURE(BM_Warm, uv_crease_1, Kind::Crease, 1.0f, Output::UV);
BENCHMARK_CAPTURE(BM_Warm, uv_crease_3, Kind::Crease, 3.0f, Output::UV);

// The one-time cost that the first creased evaluation of a mesh pays, the
// cut mesh, against building the mesh with its sharpness and its first
// smooth evaluation.
void BM_MeshBuild(benchmark::State& state) {
    const int face = facesOf(Kind::Smooth)[0];
    double p[3];
    for (auto _ : state) {
        std::unique_ptr<QelSubd> mesh = creasedGrid(10.0f, true);
        benchmark::DoNotOptimize(mesh->evaluatePosition(face, 0.3, 0.6, p, nullptr, nullptr));
        state.PauseTiming();
        mesh.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MeshBuild)->Unit(benchmark::kMillisecond)->Iterations(8);

// The one-time cost of the first creased evaluation: the cut mesh, and for
// finite sharpness the local refinement of every face beside it, with the
// memory that stays after it.
void BM_CreasedBuild(benchmark::State& state, float sharpness) {
    const int smooth = facesOf(Kind::Smooth)[0];
    const int crease = facesOf(Kind::Crease)[0];
    double p[3];
    long long kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<QelSubd> mesh = creasedGrid(sharpness, true);
        mesh->evaluatePosition(smooth, 0.3, 0.6, p, nullptr, nullptr);
        const long long before = qelsubd::heap::liveBytes.load();
        state.ResumeTiming();
        benchmark::DoNotOptimize(mesh->evaluatePosition(crease, 0.3, 0.6, p, nullptr, nullptr));
        state.PauseTiming();
        kept = qelsubd::heap::liveBytes.load() - before;
        mesh.reset();
        state.ResumeTiming();
    }
    state.counters["kept_MB"] = static_cast<double>(kept) / (1 << 20);
}
BENCHMARK_CAPTURE(BM_CreasedBuild, sharpness_10, 10.0f)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);
BENCHMARK_CAPTURE(BM_CreasedBuild, sharpness_1, 1.0f)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK_CAPTURE(BM_CreasedBuild, sharpness_3, 3.0f)->Unit(benchmark::kMillisecond)->Iterations(4);

// A frame of an animation: the host moves every point, then evaluates a
// face beside the creases, which makes the cut's and, for finite
// sharpness, the local refinement's points again for the new positions.
void BM_MovedPoints(benchmark::State& state, float sharpness) {
    std::unique_ptr<QelSubd> mesh = creasedGrid(sharpness, true);
    const int crease = facesOf(Kind::Crease)[0];
    double p[3];
    mesh->evaluatePosition(crease, 0.3, 0.6, p, nullptr, nullptr);
    std::vector<float> frames[2] = {gridData().positions, gridData().positions};
    for (size_t i = 2; i < frames[1].size(); i += 3) frames[1][i] += 0.25f;
    int frame = 0;
    for (auto _ : state) {
        frame ^= 1;
        mesh->setVertexPositions(frames[frame].data(), 0, -1);
        benchmark::DoNotOptimize(mesh->evaluatePosition(crease, 0.3, 0.6, p, nullptr, nullptr));
    }
}
BENCHMARK_CAPTURE(BM_MovedPoints, sharpness_10, 10.0f)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);
BENCHMARK_CAPTURE(BM_MovedPoints, sharpness_1, 1.0f)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK_CAPTURE(BM_MovedPoints, sharpness_3, 3.0f)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
