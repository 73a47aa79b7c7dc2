// Many threads evaluate a vertex data array, by single calls and in
// batches, from a cold start while another thread sets the array back and
// forth between two value sets: every result is that of one of the two.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "support/EvalMeshes.h"
#include "support/TestMeshes.h"

namespace qelsubd::test {
namespace {

// Shared by the buffers, the arrays and the comparisons; points and expected results must be built
// with the same two numbers.
constexpr int kWidth = 4;
constexpr int kPoints = 64;

// Parallel arrays: entry i of each together makes point i.
struct Points {
    std::vector<int> faces;
    std::vector<double> u, v;
};

// The values of every point, in one batch.
std::vector<double> batchOf(QelSubd& mesh, int id, const Points& p) {
    // Each call has its own buffers, so reader threads can run it side by side. The flags and the
    // count of successes are dropped; callers judge by the values alone.
    std::vector<double> out(kWidth * kPoints);
    std::vector<char> ok(kPoints);
    mesh.evaluateManyData(id, kPoints, p.faces.data(), p.u.data(), p.v.data(), out.data(), nullptr,
                          nullptr, reinterpret_cast<bool*>(ok.data()));
    return out;
}

// The reference and the mesh under test both add their array here, so they get the same kind and
// width.
int addArray(QelSubd& mesh, bool varying, const std::vector<float>& values) {
    return varying ? mesh.addVaryingData(kWidth, values.data())
                   : mesh.addVertexData(kWidth, values.data());
}

// A varying array reads its values directly rather than through surfaces:
// both kinds.
TEST(VertexDataThreads, ReadersSeeOneValueSetWhileAWriterSwitchesThem) {
    for (bool varying : {false, true}) {
        SCOPED_TRACE(varying ? "varying" : "vertex");
        MeshData data = joinMeshes(gridMesh(12, 12), quadrangulate(triangleGridMesh(4)));
        bendAndJitter(data, 0.05f);
        auto mesh = buildMesh(data);
        const int vertices = mesh->getNumVertices(false);
        std::vector<float> first, second;
        for (int i = 0; i < vertices; ++i)
            for (int c = 0; c < kWidth; ++c) {
                first.push_back(std::sin(0.1f * static_cast<float>(i + c)));
                // The sets lie 1 apart in every component, so a result mixed from both matches
                // neither.
                second.push_back(first.back() + 1.0f);
            }
        Points points;
        for (int i = 0; i < kPoints; ++i) {
            points.faces.push_back((i * 37) % mesh->getNumFaces(false));
            points.u.push_back((i % 7) / 6.0);
            points.v.push_back((i % 5) / 4.0);
        }
        // The expected results come from a copy, evaluated by one thread, so that the mesh itself
        // has evaluated nothing when the readers start.
        std::unique_ptr<QelSubd> reference(QelSubd::build(mesh.get()));
        const int referenceId = addArray(*reference, varying, first);
        const std::vector<double> onFirst = batchOf(*reference, referenceId, points);
        reference->setVertexData(referenceId, second.data(), 0, -1);
        const std::vector<double> onSecond = batchOf(*reference, referenceId, points);

        // Added before the first thread starts, so every reader finds the id valid and the first
        // set complete.
        const int id = addArray(*mesh, varying, first);
        std::atomic<bool> stop{false};
        std::atomic<long> mismatches{0};
        std::atomic<long> evaluations{0};
        std::vector<std::thread> readers;
        for (int t = 0; t < 4; ++t)
            readers.emplace_back([&, t] {
                // Goes on until told to stop but does at least four rounds, even if the writer
                // finishes first: 4 threads * 4 rounds * 64 points = 1024 evaluations, the minimum
                // checked at the end.
                for (int round = 0; !stop.load() || round < 4; ++round) {
                    // Each thread alternates between the two ways, and neighbouring threads start
                    // differently, so batches and single calls can overlap.
                    const bool batch = (round + t) % 2 == 0;
                    std::vector<double> got =
                        batch ? batchOf(*mesh, id, points) : std::vector<double>(kWidth * kPoints);
                    for (int i = 0; i < kPoints; ++i) {
                        double* at = got.data() + kWidth * i;
                        if (!batch)
                            mesh->evaluateData(id, points.faces[i], points.u[i], points.v[i], at);
                        // All four components must come from the same set, and exactly; one
                        // component from the other set makes both tests false.
                        const bool isFirst = std::equal(at, at + kWidth, &onFirst[kWidth * i]);
                        const bool isSecond = std::equal(at, at + kWidth, &onSecond[kWidth * i]);
                        if (!isFirst && !isSecond) mismatches.fetch_add(1);
                        evaluations.fetch_add(1);
                    }
                }
            });
        // The array starts with the first set, so k = 0 writes the second and every call is a real
        // change; the last, k = 199, puts the first back.
        for (int k = 0; k < 200; ++k)
            mesh->setVertexData(id, k % 2 ? first.data() : second.data(), 0, -1);
        // Must come before the joins, since the readers loop until they see it.
        stop.store(true);
        for (std::thread& r : readers) r.join();
        EXPECT_EQ(mismatches.load(), 0);
        EXPECT_GE(evaluations.load(), 4L * 4 * kPoints);
    }
}

}  // namespace
}  // namespace qelsubd::test
