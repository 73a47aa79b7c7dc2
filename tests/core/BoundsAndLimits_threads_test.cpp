// The bounds and the limit positions race a thread that moves the vertices
// back and forth: every box belongs to one of the two meshes, every valid
// vertex has a limit position, and the writer gets through. Once on an
// all-quad mesh, whose update moves points in place, and once on a logical
// level-1 mesh, whose update rebuilds the level-1 points and connectivity.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include "support/EvalMeshes.h"

namespace qelsubd::test {
namespace {

using Box6 = std::array<double, 6>;  // minX maxX minY maxY minZ maxZ

constexpr double kUntouched = 1e30;
const Box6 kSentinel = {kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched};

// The boxes a reader asks for, by the call that gives them.
struct Query {
    enum Kind { kFace, kFaces, kFaceId, kWhole } kind;
    int face;
};

Box6 boxOf(QelSubd& mesh, const Query& q, bool logicalIds) {
    Box6 b = kSentinel;
    switch (q.kind) {
        case Query::kFace:
            mesh.getFaceBounds(q.face, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], false, logicalIds);
            break;
        case Query::kFaces:
            mesh.getFacesBounds({q.face, q.face + 1, q.face + 7}, &b[0], &b[1], &b[2], &b[3], &b[4],
                                &b[5], false, logicalIds);
            break;
        case Query::kFaceId:
            mesh.getFaceIdBounds(q.face % 7, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
            break;
        case Query::kWhole: mesh.getBoundingBox(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]); break;
    }
    return b;
}

struct Race {
    const char* name;
    std::function<std::unique_ptr<QelSubd>(const MeshData&)> build;
    MeshData data;
    bool logicalIds;
};

// Bent, with seven tags spread over the faces.
MeshData prepared(MeshData data) {
    bendAndJitter(data, 0.05f);
    for (int f = 0; f < data.numFaces(); ++f) data.faceIds[f] = f % 7;
    return data;
}

std::vector<Race> races() {
    return {
        {"all quads", [](const MeshData& d) { return buildMesh(d); }, prepared(gridMesh(24, 24)),
         false},
        {"logical level 1",
         [](const MeshData& d) {
             auto mesh = buildMesh(d);
             mesh->setUseLogicalIds(true);
             mesh->getLimitPosition(0);  // the logical refinement, on this thread
             return mesh;
         },
         prepared(joinMeshes(triangleGridMesh(10), gridMesh(10, 10))), true},
    };
}

int readingThreads() {
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, 8u));
}

TEST(BoundsAndLimitsThreads, ReadersSeeOneOfTheTwoMeshes) {
    for (const Race& race : races()) {
        SCOPED_TRACE(race.name);
        std::vector<float> first = race.data.positions;
        std::vector<float> second = first;
        for (std::size_t i = 0; i < second.size(); i += 3)
            second[i + 2] += 0.5f + 0.2f * std::sin(second[i]);
        auto mesh = race.build(race.data);
        const int vertices = mesh->getNumVertices(false);
        const int faces = mesh->getNumFaces(false);

        std::vector<Query> queries;
        for (int f = 0; f + 7 < faces; f += 5) {
            for (Query::Kind kind : {Query::kFace, Query::kFaces, Query::kFaceId})
                queries.push_back({kind, f});
        }
        queries.push_back({Query::kWhole, 0});
        std::vector<Box6> onFirst(queries.size()), onSecond(queries.size());
        mesh->setVertexPositions(second.data(), 0, -1);
        for (std::size_t i = 0; i < queries.size(); ++i)
            onSecond[i] = boxOf(*mesh, queries[i], race.logicalIds);
        mesh->setVertexPositions(first.data(), 0, -1);
        for (std::size_t i = 0; i < queries.size(); ++i) {
            onFirst[i] = boxOf(*mesh, queries[i], race.logicalIds);
            ASSERT_NE(onFirst[i], kSentinel) << "query " << i;
        }
        ASSERT_EQ(mesh->getNumVertices(false), vertices);

        std::atomic<bool> stop{false};
        std::atomic<int> running{0};
        std::atomic<long> reads{0}, mismatches{0}, missingLimits{0};
        std::vector<std::thread> readers;
        for (int t = 0; t < readingThreads(); ++t) {
            readers.emplace_back([&, t] {
                running.fetch_add(1);
                long done = 0;
                for (std::size_t i = static_cast<std::size_t>(t); !stop.load(); ++i) {
                    const std::size_t q = i % queries.size();
                    const Box6 box = boxOf(*mesh, queries[q], race.logicalIds);
                    if (box != onFirst[q] && box != onSecond[q]) mismatches.fetch_add(1);
                    // The pointer may die with the next update: only its
                    // presence is looked at while the writer runs.
                    const unsigned vertex = static_cast<unsigned>((7 * i) % vertices);
                    if (mesh->getLimitPosition(vertex) == nullptr) missingLimits.fetch_add(1);
                    ++done;
                }
                reads.fetch_add(done);
            });
        }
        while (running.load() < readingThreads()) std::this_thread::yield();

        auto writer = std::async(std::launch::async, [&] {
            for (int round = 0; round < 12; ++round) {
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
                mesh->setVertexPositions(round % 2 == 0 ? second.data() : first.data(), 0, -1);
            }
        });
        const bool writerDone =
            writer.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        stop.store(true);
        for (std::thread& r : readers) r.join();
        writer.wait();

        EXPECT_TRUE(writerDone) << "setVertexPositions was held up for more than 30 s";
        EXPECT_EQ(mismatches.load(), 0) << "of " << reads.load() << " boxes";
        EXPECT_EQ(missingLimits.load(), 0);
        EXPECT_GT(reads.load(), 0);
        EXPECT_EQ(mesh->getLimitPosition(static_cast<unsigned>(vertices)), nullptr);
    }
}

}  // namespace
}  // namespace qelsubd::test
