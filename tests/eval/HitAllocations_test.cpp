// An evaluation answered from the caches allocates nothing: the record is
// copied into a buffer that the thread keeps.
#include <gtest/gtest.h>

#include "support/CountingHeap.h"
#include "support/EvalMeshes.h"

namespace qelsubd::test {
namespace {

TEST(HitAllocations, CachedRecordsAreEvaluatedWithoutTheHeap) {
    // Face 0 of the open fan touches the boundary vertex of valence 5 in
    // quadrant 0; face 3 is a regular boundary face (one whole-face record).
    MeshData data = fanMesh(4, 2, false, false);
    bendAndJitter(data, 0.05f);
    auto mesh = buildMesh(data);
    MeshData interior = fanMesh(5, 2, true, false);
    bendAndJitter(interior, 0.05f);
    auto closed = buildMesh(interior);

    auto everyKind = [&] {
        double p[3], du[3], dv[3], s, t, ku, kv;
        bool ok = true;
        for (QelSubd* m : {mesh.get(), closed.get()}) {
            for (int face : {0, 3}) {
                for (double u : {0.2, 0.7}) {
                    ok &= m->evaluatePosition(face, u, 0.3, p, du, dv);
                    ok &= m->evaluatePosition(face, u, 0.3, p, nullptr, nullptr);
                    ok &= m->evaluateUV(face, u, 0.3, &s, &t);
                    ok &= m->evaluate(face, u, 0.3, &s, &t, p, du, dv);
                    ok &= m->evaluateCurvature(face, u, 0.3, &ku, &kv);
                }
            }
        }
        return ok;
    };
    ASSERT_TRUE(everyKind());  // gathers and stores, and grows the buffers
    const long before = heap::threadAllocations;
    ASSERT_TRUE(everyKind());
    EXPECT_EQ(heap::threadAllocations - before, 0);
}

}  // namespace
}  // namespace qelsubd::test
