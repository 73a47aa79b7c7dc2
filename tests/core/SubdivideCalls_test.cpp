// subdivide as an operation on the whole object: later calls refine on as
// one call of the whole depth would, refused calls change nothing, and a
// call that runs out of memory leaves the object as it was.
//
// This program's global allocation functions can fail one chosen allocation
// of the calling thread (see failAllocation below); unarmed they only
// forward to malloc.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "support/GatherMeshes.h"
#include "support/Internal.h"
#include "support/TestMeshes.h"

namespace {

// Allocations of this thread still to pass before one throws; -1: none will.
thread_local long allocationsBeforeFailure = -1;

void* allocate(std::size_t size) {
    if (allocationsBeforeFailure == 0) {
        allocationsBeforeFailure = -1;
        throw std::bad_alloc();
    }
    if (allocationsBeforeFailure > 0) --allocationsBeforeFailure;
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void* allocateOrNull(std::size_t size) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

// Every form that frees with free(), the nothrow ones included (temporary
// buffers of the standard algorithms use them): the sanitizer checks that
// what is freed came from the matching allocation function.
void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocateOrNull(size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace qelsubd::test {
namespace {

/// The allocation after `passing` more of this thread throws bad_alloc.
void failAllocation(long passing) { allocationsBeforeFailure = passing; }
void allowAllocations() { allocationsBeforeFailure = -1; }

std::string textOf(QelSubd& mesh) {
    std::ostringstream out;
    EXPECT_TRUE(mesh.write(out));
    return out.str();
}

std::vector<double> samples(QelSubd& mesh) {
    std::vector<double> values;
    for (int f = 0; f < mesh.getNumFaces(true); ++f) {
        for (auto [u, v] : {std::pair{0.3, 0.6}, {0.9, 0.05}}) {
            double s = 0, t = 0, p[3], du[3] = {0, 0, 0}, dv[3] = {0, 0, 0};
            const bool ok = mesh.evaluate(f, u, v, &s, &t, p, du, dv);
            values.insert(values.end(), {ok ? 1.0 : 0.0, p[0], p[1], p[2], du[0], dv[1], s, t});
        }
    }
    return values;
}

// What refinement leaves in the object, and what the host sees of it.
void expectSameState(QelSubd& a, QelSubd& b) {
    EXPECT_EQ(a.getLevel(), b.getLevel());
    EXPECT_EQ(textOf(a), textOf(b));
    const QelSubdImpl& x = implOf(a);
    const QelSubdImpl& y = implOf(b);
    EXPECT_EQ(x.mesh.faceOffsets, y.mesh.faceOffsets);
    EXPECT_EQ(x.mesh.hasNonQuads.load(), y.mesh.hasNonQuads.load());
    EXPECT_EQ(x.recordBaseFaces, y.recordBaseFaces);
    EXPECT_EQ(x.firstStep.baseVertexCount, y.firstStep.baseVertexCount);
    EXPECT_EQ(x.firstStep.baseFaceOffsets, y.firstStep.baseFaceOffsets);
    EXPECT_EQ(x.firstStep.baseFaceVertexIndices, y.firstStep.baseFaceVertexIndices);
    EXPECT_EQ(x.firstStep.quadBaseFace, y.firstStep.quadBaseFace);
    EXPECT_EQ(x.firstStep.quadLogicalFace, y.firstStep.quadLogicalFace);
    EXPECT_EQ(x.firstStep.logicalFirstQuad, y.firstStep.logicalFirstQuad);
    EXPECT_EQ(x.firstStep.logicalIsBaseQuad, y.firstStep.logicalIsBaseQuad);
    EXPECT_EQ(a.getNumVertices(true), b.getNumVertices(true));
    EXPECT_EQ(a.getNumFaces(true), b.getNumFaces(true));
    EXPECT_EQ(samples(a), samples(b));
}

// One texture index past the list: no usable texture coordinates, also
// once refinement has made every index one that exists.
std::unique_ptr<QelSubd> unusableTexture() {
    MeshData data = gridMesh(2, 2);
    data.faceUVIndices[5] = data.numUVs();
    return buildMesh(data);
}

struct Start {
    const char* name;
    std::function<std::unique_ptr<QelSubd>()> make;  // a level-0 object
    bool cage;                                       // evaluate cage faces once refined
};

const Start kStarts[] = {
    {"grid in grid order", [] { return buildMesh(gridMesh(2, 2), true, false); }, true},
    {"polygons in grid order", [] { return buildMesh(triangleAndQuadMesh(), true, true); }, false},
    {"polygons with records", [] { return buildMesh(triangleAndQuadMesh(), false, true); }, false},
    {"cube", [] { return buildMesh(cubeMesh()); }, false},
    {"unusable texture", unusableTexture, false},
    // Repaired meshes refine step by step, each step's mesh repaired anew.
    {"fin on a cube", [] { return buildMesh(cubeWithFin()); }, false},
    {"bowtie in grid order", [] { return buildMesh(twoFansAtOneVertex(), true, false); }, true},
    {"three sheets on a line", [] { return buildMesh(threeSheetsOnALine()); }, false},
};

void refine(QelSubd& mesh, const Start& start, int steps) {
    mesh.subdivide(steps);
    mesh.setIsCageFaceEvaluation(start.cage);
}

// Two calls give what one call of both depths gives, bit for bit: cells,
// vertex numbering, base-mesh records, level and surface.
TEST(SubdivideCalls, LaterCallsRefineOnAsOneCallWould) {
    const std::pair<int, int> splits[] = {{1, 1}, {1, 2}, {2, 1}};
    for (const Start& start : kStarts) {
        for (auto [first, second] : splits) {
            SCOPED_TRACE(testing::Message() << start.name << ": " << first << " + " << second);
            auto twice = start.make();
            refine(*twice, start, first);
            samples(*twice);  // connectivity, records and limits of the first mesh
            twice->getLimitPosition(0);
            refine(*twice, start, second);
            auto once = start.make();
            refine(*once, start, first + second);
            expectSameState(*twice, *once);
        }
    }
    // The logical refinement is a first step like any other.
    auto converted = buildMesh(triangleAndQuadMesh());
    converted->setUseLogicalIds(true);
    converted->getLimitPosition(0);
    ASSERT_EQ(converted->getLevel(), 1);
    converted->subdivide(1);
    auto once = buildMesh(triangleAndQuadMesh(), false, true);
    once->setUseLogicalIds(true);
    once->subdivide(2);
    expectSameState(*converted, *once);
}

// A call that cannot be carried out changes nothing, not even the level.
TEST(SubdivideCalls, RefusedCallsChangeNothing) {
    // Vertices without faces refine to any depth at no cost.
    const auto faceless = [] {
        const float points[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        return std::unique_ptr<QelSubd>(
            QelSubd::build(3, points, 0, nullptr, nullptr, false, false));
    };
    const auto grid = [] { return buildMesh(gridMesh(2, 2), true, false); };
    struct Case {
        const char* name;
        std::function<std::unique_ptr<QelSubd>()> make;
        int before;  // steps of an earlier call
        int steps;
    };
    const Case table[] = {
        {"negative level", grid, 0, -1},
        {"level 16", faceless, 0, 16},
        {"past level 15 in all", faceless, 10, 6},
        {"more corners than an int counts", grid, 0, 14},  // 16 * 4^14 = 2^32
        {"the same after an earlier call", grid, 2, 12},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        auto mesh = c.make();
        auto twin = c.make();
        mesh->subdivide(c.before);
        twin->subdivide(c.before);
        const float* limit = mesh->getLimitPosition(1);
        mesh->subdivide(c.steps);
        EXPECT_EQ(mesh->getLimitPosition(1), limit);
        expectSameState(*mesh, *twin);
    }
}

// Every allocation of the call fails once in turn; each time the object is
// as before, earlier pointers included, and a repeated call then succeeds.
TEST(SubdivideCalls, AllocationFailureLeavesTheObjectAsItWas) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<QelSubd>()> make;
        int steps;
    };
    const Case table[] = {
        {"first call with records", [] { return buildMesh(triangleAndQuadMesh(), false, true); },
         2},
        {"second call in grid order",
         [] {
             auto m = buildMesh(gridMesh(2, 2), true, false);
             m->subdivide(1);
             return m;
         },
         1},
        {"repaired mesh", [] { return buildMesh(cubeWithFin()); }, 1},
        {"second call, unusable texture",
         [] {
             auto m = unusableTexture();
             m->subdivide(1);
             return m;
         },
         1},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        auto reference = c.make();
        reference->subdivide(c.steps);
        int failures = 0;
        for (long passing = 0;; ++passing) {
            auto mesh = c.make();
            auto twin = c.make();
            samples(*mesh);
            const float* limit = mesh->getLimitPosition(2);
            const Float3 limitValue = {limit[0], limit[1], limit[2]};
            bool failed = false;
            failAllocation(passing);
            try {
                mesh->subdivide(c.steps);
            } catch (const std::bad_alloc&) {
                failed = true;
            }
            allowAllocations();
            if (!failed) break;
            ++failures;
            SCOPED_TRACE(testing::Message() << "allocation " << passing << " failed");
            expectSameState(*mesh, *twin);
            ASSERT_EQ(mesh->getLimitPosition(2), limit);
            EXPECT_EQ((Float3{limit[0], limit[1], limit[2]}), limitValue);
            mesh->subdivide(c.steps);
            expectSameState(*mesh, *reference);
        }
        EXPECT_GT(failures, 10) << "the call allocates: its failures must have been seen";
    }
}

}  // namespace
}  // namespace qelsubd::test
