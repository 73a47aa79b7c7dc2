// Threads that evaluate a creased mesh from cold race to build its cut
// mesh and local refinements and to gather their records, and after a
// position update to make their points again, in every other round beside
// a thread that prepares them: each result equals the one thread's.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "support/GatherMeshes.h"

namespace qelsubd::test {
namespace {

// Vertex (i, j) of bumpyGrid(6, 6) is 7j + i.
int at(int i, int j) { return 7 * j + i; }

// Lines x = 3 (infinitely sharp) and y = 3 (sharpness 2.5) across the
// grid: the cut mesh along the one, local refinement along the other; and
// two vertices kept in place with several faces around them, inside and on
// the border.
std::unique_ptr<QelSubd> crossedGrid(const MeshData& data = bumpyGrid(6, 6)) {
    std::vector<int> pairs;
    std::vector<float> s;
    for (int t = 0; t < 6; ++t) {
        pairs.insert(pairs.end(), {at(3, t), at(3, t + 1), at(t, 3), at(t + 1, 3)});
        s.insert(s.end(), {10.0f, 2.5f});
    }
    auto mesh = buildMesh(data);
    EXPECT_TRUE(mesh->setEdgeSharpness(static_cast<int>(s.size()), pairs.data(), s.data()));
    const int corners[] = {at(1, 1), at(5, 0)};
    const float cornerSharpness[] = {10.0f, 10.0f};
    EXPECT_TRUE(mesh->setVertexSharpness(2, corners, cornerSharpness));
    return mesh;
}

using Values = std::vector<std::array<double, 11>>;

Values evaluateAll(QelSubd& mesh, int offset) {
    const double params[][2] = {{0, 0}, {0.3, 0.7}, {0.5, 0.5}, {0.9, 0.1}, {1, 1}};
    const int faces = mesh.getNumFaces(false);
    Values values(static_cast<size_t>(faces) * 5);
    for (int k = 0; k < faces; ++k) {
        const int f = (k + offset) % faces;  // each thread starts elsewhere
        for (int p = 0; p < 5; ++p) {
            double* x = values[static_cast<size_t>(5 * f + p)].data();
            EXPECT_TRUE(mesh.evaluatePosition(f, params[p][0], params[p][1], x, x + 3, x + 6));
            EXPECT_TRUE(mesh.evaluateUV(f, params[p][0], params[p][1], x + 9, x + 10));
        }
    }
    return values;
}

void expectEveryThreadGets(QelSubd& mesh, const Values& expected, bool oneThreadPrepares) {
    constexpr int kThreads = 8;
    std::vector<Values> results(kThreads);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            while (ready.load() < kThreads) std::this_thread::yield();
            // One thread prepares the records while the others gather.
            if (t == 0 && oneThreadPrepares) mesh.prepare();
            results[t] = evaluateAll(mesh, 7 * t);
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(results[t], expected) << "thread " << t;
}

TEST(SharpCreaseEvalThreads, ColdMeshGivesEveryThreadTheSameResults) {
    auto reference = crossedGrid();
    const Values expected = evaluateAll(*reference, 0);
    for (int round = 0; round < 4; ++round)
        expectEveryThreadGets(*crossedGrid(), expected, round % 2 == 1);
}

// The points move between rounds; each round's values are those of a mesh
// built at its points.
TEST(SharpCreaseEvalThreads, MovedPointsGiveEveryThreadTheSameResults) {
    auto mesh = crossedGrid();
    evaluateAll(*mesh, 0);
    for (int round = 0; round < 4; ++round) {
        MeshData moved = bumpyGrid(6, 6);
        for (size_t i = 2; i < moved.positions.size(); i += 3)
            moved.positions[i] += 0.1f * static_cast<float>(round + i % 5);
        mesh->setVertexPositions(moved.positions.data(), 0, -1);
        expectEveryThreadGets(*mesh, evaluateAll(*crossedGrid(moved), 0), round % 2 == 1);
    }
}

// Aborts the test program when the scope is not left in time: a deadlock
// would otherwise hang the whole run.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit)
        : thread_([this, limit] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!done_.wait_for(lock, limit, [this] { return finished_; })) {
                  std::fprintf(stderr, "watchdog: still running after %lld s\n",
                               static_cast<long long>(limit.count()));
                  std::abort();
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            finished_ = true;
        }
        done_.notify_one();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};

// An animation loop: move the points, then evaluate a batch beside
// semi-sharp creases. The batch's tasks make the levels' points again, a
// step large enough to run in parallel; a thread waiting in that step must
// not take another batch task, which would wait for the lock it holds.
TEST(SharpCreaseEvalThreads, MovingThenBatchingNeverDeadlocks) {
#ifdef __SANITIZE_THREAD__
    // The thread sanitizer cannot see the scheduler hand a batch's tasks
    // over, and its build runs the steps on plain threads, which steal
    // nothing.
    GTEST_SKIP() << "batches of many tasks are not visible to the thread sanitizer";
#endif
    // Long crease lines make steps large enough to run in parallel; the
    // rows between them keep the other threads busy with smooth faces, free
    // to take the step's tasks, so that the waiting thread runs out of its
    // own and steals.
    constexpr int kWidth = 512;
    constexpr int kHeight = 64;
    const MeshData base = bumpyGrid(kWidth, kHeight);
    std::vector<int> pairs;
    std::vector<float> s;
    const auto vertex = [](int i, int j) { return (kWidth + 1) * j + i; };
    for (int line = 8; line < kHeight; line += 16)
        for (int t = 0; t < kWidth; ++t) {
            pairs.insert(pairs.end(), {vertex(t, line), vertex(t + 1, line)});
            s.push_back(2.5f);
        }
    auto mesh = buildMesh(base);
    ASSERT_TRUE(mesh->setEdgeSharpness(static_cast<int>(s.size()), pairs.data(), s.data()));

    const int faces = mesh->getNumFaces(false);
    const int count = 2 * faces;
    std::vector<int> face(count);
    std::vector<double> u(count), v(count), positions(3 * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        face[i] = i / 2;
        u[i] = 0.25 + 0.5 * (i % 2);
        v[i] = 0.5;
    }
    Watchdog watchdog(std::chrono::seconds(240));
    MeshData moved = base;
    for (int round = 0; round < 12; ++round) {
        for (size_t i = 2; i < moved.positions.size(); i += 3)
            moved.positions[i] = base.positions[i] + 0.01f * static_cast<float>((round + i) % 7);
        mesh->setVertexPositions(moved.positions.data(), 0, -1);
        ASSERT_EQ(mesh->evaluateMany(count, face.data(), u.data(), v.data(), positions.data(),
                                     nullptr, nullptr, nullptr, nullptr, nullptr),
                  count)
            << "round " << round;
    }
}

}  // namespace
}  // namespace qelsubd::test
