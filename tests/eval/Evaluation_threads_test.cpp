// Many threads evaluate one object, by single calls and in batches, while
// another moves its vertices back and forth: every result belongs to one of
// the two surfaces, and the writer gets through.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <random>
#include <thread>
#include <vector>

#include "support/EvalMeshes.h"

namespace qelsubd::test {
namespace {

struct Sample {
    int face;
    double u, v;
};

// Position, dP/du, dP/dv, the texture coordinate and the two curvatures.
struct Result {
    std::array<double, 13> values{};
};

// The kind of evaluation changes with the sample, so that positions,
// texture coordinates and curvatures all run against the writer.
bool evaluateSample(QelSubd& mesh, const Sample& s, int kind, Result& r) {
    double* v = r.values.data();
    switch (kind) {
        case 0: return mesh.evaluatePosition(s.face, s.u, s.v, v, v + 3, v + 6);
        case 1: return mesh.evaluate(s.face, s.u, s.v, v + 9, v + 10, v, v + 3, v + 6);
        default: return mesh.evaluateCurvature(s.face, s.u, s.v, v + 11, v + 12);
    }
}

int kindOf(std::size_t sample) { return static_cast<int>(sample % 3); }

constexpr std::size_t kBatch = 48;

// All outputs of samples first .. first + kBatch - 1 (wrapping) in one batch.
bool evaluateBatch(QelSubd& mesh, const std::vector<Sample>& samples, std::size_t first,
                   std::vector<Result>& results) {
    std::vector<int> faces(kBatch);
    std::vector<double> u(kBatch), v(kBatch), p(3 * kBatch), du(3 * kBatch), dv(3 * kBatch),
        uv(2 * kBatch), k(2 * kBatch);
    bool ok[kBatch];
    for (std::size_t j = 0; j < kBatch; ++j) {
        const Sample& s = samples[(first + j) % samples.size()];
        faces[j] = s.face;
        u[j] = s.u;
        v[j] = s.v;
    }
    const int done = mesh.evaluateMany(static_cast<int>(kBatch), faces.data(), u.data(), v.data(),
                                       p.data(), du.data(), dv.data(), uv.data(), k.data(), ok);
    results.resize(kBatch);
    for (std::size_t j = 0; j < kBatch; ++j) {
        double* out = results[j].values.data();
        for (int c = 0; c < 3; ++c) {
            out[c] = p[3 * j + c];
            out[3 + c] = du[3 * j + c];
            out[6 + c] = dv[3 * j + c];
        }
        out[9] = uv[2 * j];
        out[10] = uv[2 * j + 1];
        out[11] = k[2 * j];
        out[12] = k[2 * j + 1];
    }
    return done == static_cast<int>(kBatch);
}

// Curvatures are second derivatives over first derivatives squared: their
// rounding is relative.
bool close(const Result& a, const Result& b, double tolerance) {
    for (std::size_t i = 0; i < a.values.size(); ++i) {
        const double scale = i >= 11 ? std::max(1.0, std::abs(b.values[i])) : 1.0;
        if (std::abs(a.values[i] - b.values[i]) > tolerance * scale) return false;
    }
    return true;
}

int evaluatingThreads() {
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, 16u));
}

TEST(EvaluationThreads, EveryResultComesFromOneOfTheTwoSurfaces) {
    // 1296 mostly regular faces and 1536 quadrants of quadrangulated
    // triangles: whole-face and quadrant records both race the writer.
    MeshData data = joinMeshes(gridMesh(36, 36), quadrangulate(triangleGridMesh(8)));
    bendAndJitter(data, 0.05f);
    std::vector<float> first = data.positions;
    std::vector<float> second = data.positions;
    for (std::size_t i = 0; i < second.size(); i += 3)
        second[i + 2] += 0.5f + 0.2f * std::sin(second[i]);
    auto mesh = buildMesh(data);

    std::mt19937 random(7);
    std::uniform_int_distribution<int> anyFace(0, data.numFaces() - 1);
    std::uniform_real_distribution<double> anyParameter(0.0, 1.0);
    std::vector<Sample> samples(400);
    for (Sample& s : samples) s = {anyFace(random), anyParameter(random), anyParameter(random)};
    std::vector<Result> onFirst(samples.size());
    std::vector<Result> onSecond(samples.size());
    std::vector<Result> batchOnFirst(samples.size());
    std::vector<Result> batchOnSecond(samples.size());
    std::vector<Result> batch;
    mesh->setVertexPositions(second.data(), 0, -1);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        ASSERT_TRUE(evaluateSample(*mesh, samples[i], kindOf(i), onSecond[i]));
        ASSERT_TRUE(evaluateBatch(*mesh, samples, i, batch));
        batchOnSecond[i] = batch[0];
    }
    mesh->setVertexPositions(first.data(), 0, -1);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        ASSERT_TRUE(evaluateSample(*mesh, samples[i], kindOf(i), onFirst[i]));
        ASSERT_TRUE(evaluateBatch(*mesh, samples, i, batch));
        batchOnFirst[i] = batch[0];
    }

    // Results are reproduced to float rounding of coordinates up to about
    // 40; a record gathered from a mix of the two position sets is off by
    // a share of the 0.3 to 0.7 that separates them.
    const double tolerance = 1e-4;
    std::atomic<bool> stop{false};
    std::atomic<int> running{0};
    std::atomic<long> evaluations{0};
    std::atomic<long> mismatches{0};
    std::atomic<long> failures{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < evaluatingThreads(); ++t) {
        readers.emplace_back([&, t] {
            std::mt19937 pick(100u + static_cast<unsigned>(t));
            std::uniform_int_distribution<std::size_t> anySample(0, samples.size() - 1);
            running.fetch_add(1);
            long done = 0;
            std::vector<Result> results;
            while (!stop.load(std::memory_order_relaxed)) {
                const std::size_t i = anySample(pick);
                if (t % 2 == 1) {
                    if (!evaluateBatch(*mesh, samples, i, results)) failures.fetch_add(1);
                    for (std::size_t j = 0; j < kBatch; ++j) {
                        const std::size_t sample = (i + j) % samples.size();
                        if (!close(results[j], batchOnFirst[sample], tolerance) &&
                            !close(results[j], batchOnSecond[sample], tolerance))
                            mismatches.fetch_add(1);
                    }
                    done += kBatch;
                    continue;
                }
                Result r;
                if (!evaluateSample(*mesh, samples[i], kindOf(i), r)) {
                    failures.fetch_add(1);
                } else if (!close(r, onFirst[i], tolerance) && !close(r, onSecond[i], tolerance)) {
                    mismatches.fetch_add(1);
                }
                ++done;
            }
            evaluations.fetch_add(done);
        });
    }
    while (running.load() < evaluatingThreads()) std::this_thread::yield();

    // The writer switches while every thread keeps evaluating; it must get
    // through each time.
    auto writer = std::async(std::launch::async, [&] {
        for (int round = 0; round < 12; ++round) {
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            mesh->setVertexPositions(round % 2 == 0 ? second.data() : first.data(), 0, -1);
        }
    });
    const bool writerDone = writer.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    stop.store(true);
    for (std::thread& r : readers) r.join();
    writer.wait();

    EXPECT_TRUE(writerDone) << "setVertexPositions was held up for more than 30 s";
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(mismatches.load(), 0) << "of " << evaluations.load() << " evaluations";
    EXPECT_GT(evaluations.load(), 0);
}

}  // namespace
}  // namespace qelsubd::test
