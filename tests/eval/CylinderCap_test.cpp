// A cylinder whose caps are polygons of 256 and 300 corners: after one
// step the centre of a cap has that valence, counted in full (a count in 8
// bits left it unsmoothed at 256 and moved it far off the cap at 300).
#include <gtest/gtest.h>

#include "support/EvalMeshes.h"

namespace qelsubd::test {
namespace {

// The apex sits just below the cap (the rim pulls it down, by 5e-3 on this
// short cylinder) and on the axis. (Evaluation there computes the
// eigenstructures of valences 256 and 300, seconds under the sanitizers:
// bench/valence_accuracy reports it.)
TEST(CylinderCap, CentreOfEveryValenceIsSmoothedInPlace) {
    for (int segments : {256, 300}) {
        SCOPED_TRACE(segments);
        auto mesh = buildMesh(cylinderMesh(segments));
        mesh->subdivide(1);
        const float* limit = mesh->getLimitPosition(static_cast<unsigned>(cylinderApex(segments)));
        EXPECT_NEAR(limit[0], 0.0f, 1e-6f);
        EXPECT_NEAR(limit[1], 0.0f, 1e-6f);
        EXPECT_GT(limit[2], 0.99f);
        EXPECT_LT(limit[2], 0.999f);
    }
}

}  // namespace
}  // namespace qelsubd::test
