// Evaluation next to a dart (an inner vertex on one infinitely sharp edge)
// against the same vertex without the edge, by valence: 5 has a real
// spectrum, 7 and 12 a complex pair whose rotation block the sums turn.
// Warm calls find their record; first calls gather every time.
#include <benchmark/benchmark.h>

#include <array>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "QelSubd.h"
#include "support/GatherMeshes.h"
#include "support/TestMeshes.h"

namespace {

using qelsubd::test::StarMesh;

// A closed star of `valence` sectors, its first spoke sharp when `dart`.
std::unique_ptr<QelSubd> starFor(int valence, bool dart, bool storeRecords) {
    const StarMesh star = qelsubd::test::starMesh(valence, 3, true);
    auto mesh = qelsubd::test::buildMesh(star.data);
    if (!storeRecords) mesh->setRecordBudget(0);
    if (!dart) return mesh;
    std::vector<int> spoke;
    for (int i = 0; i < star.rings; ++i)
        spoke.insert(spoke.end(), {star.vertex(0, i, 0), star.vertex(0, i + 1, 0)});
    const std::vector<float> s(spoke.size() / 2, 10.0f);
    if (!mesh->setEdgeSharpness(static_cast<int>(s.size()), spoke.data(), s.data())) return nullptr;
    return mesh;
}

QelSubd* meshFor(int valence, bool dart, bool storeRecords) {
    static std::map<std::array<int, 3>, std::unique_ptr<QelSubd>> meshes;
    std::unique_ptr<QelSubd>& mesh = meshes[{valence, dart ? 1 : 0, storeRecords ? 1 : 0}];
    if (!mesh) mesh = starFor(valence, dart, storeRecords);
    return mesh.get();
}

// The faces at the centre.
std::vector<int> centreFaces(int valence) {
    const StarMesh star = qelsubd::test::starMesh(valence, 3, true);
    std::vector<int> faces;
    for (int s = 0; s < valence; ++s) faces.push_back(star.face(s, 0, 0));
    return faces;
}

bool evaluateOne(QelSubd* mesh, int face, double u, double v) {
    double p[3], du[3], dv[3];
    return mesh->evaluatePosition(face, u, v, p, du, dv);
}

bool ready(benchmark::State& state, QelSubd* mesh, const std::vector<int>& faces) {
    for (int f : faces) {
        if (mesh == nullptr || !mesh->isFaceEvaluable(f)) {
            state.SkipWithError("a face at the centre is refused");
            return false;
        }
    }
    return true;
}

void BM_Warm(benchmark::State& state, bool dart) {
    const int valence = static_cast<int>(state.range(0));
    QelSubd* mesh = meshFor(valence, dart, true);
    const std::vector<int> faces = centreFaces(valence);
    if (!ready(state, mesh, faces)) return;
    std::array<std::array<double, 2>, 64> points{};
    for (int i = 0; i < 64; ++i) points[i] = {((i % 8) + 0.5) / 8.0, ((i / 8) + 0.5) / 8.0};
    for (int f : faces)
        for (const auto& uv : points) evaluateOne(mesh, f, uv[0], uv[1]);
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& uv = points[i % points.size()];
        const int f = faces[(i / points.size()) % faces.size()];
        benchmark::DoNotOptimize(evaluateOne(mesh, f, uv[0], uv[1]));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_First(benchmark::State& state, bool dart) {
    const int valence = static_cast<int>(state.range(0));
    QelSubd* mesh = meshFor(valence, dart, false);
    const std::vector<int> faces = centreFaces(valence);
    if (!ready(state, mesh, faces)) return;
    evaluateOne(mesh, faces[0], 0.3, 0.6);  // builds the topology, the cut, the eigenstructure
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(evaluateOne(mesh, faces[i], 0.3, 0.6));
        i = i + 1 < faces.size() ? i + 1 : 0;
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(BM_Warm, smooth, false)->Arg(5)->Arg(7)->Arg(12);
BENCHMARK_CAPTURE(BM_Warm, dart, true)->Arg(5)->Arg(7)->Arg(12);
BENCHMARK_CAPTURE(BM_First, smooth, false)->Arg(5)->Arg(7)->Arg(12);
BENCHMARK_CAPTURE(BM_First, dart, true)->Arg(5)->Arg(7)->Arg(12);

}  // namespace
