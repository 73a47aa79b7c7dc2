// The once-subdivided points that the gathering computes on demand are the
// points of a refinement step, bit for bit: both apply the one set of rules
// in the one operand order. A patch gathered around a face is the patch of
// the refined mesh, up to the rounding of points summed less a corner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "support/GatherMeshes.h"
#include "support/Internal.h"
#include "support/RefineMeshes.h"

namespace qelsubd::test {
namespace {

struct Case {
    std::string name;
    MeshData mesh;
};

std::vector<Case> cases() {
    std::vector<Case> list;
    // Interior valences 3 to 8 at the centres, 4 elsewhere.
    for (int sectors : {3, 5, 6, 7, 8})
        list.push_back({"closed star " + std::to_string(sectors), starMesh(sectors, 2, true).data});
    // Boundary valences 3 to 7 and corners with one face.
    for (int sectors : {2, 4, 6})
        list.push_back({"open star " + std::to_string(sectors), starMesh(sectors, 2, false).data});
    list.push_back({"seam grid", seamGrid()});
    list.push_back({"skewed cube, every edge a seam", skewedCubeMesh()});
    return list;
}

TEST(RefinementAgreement, OnceSubdividedPointsEqualThoseOfSubdivide) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QelSubdImpl> gathered = buildImpl(c.mesh);
        std::unique_ptr<QelSubd> refined = buildMesh(c.mesh);
        // The gathering encodes the smooth rules: no hard corners anywhere.
        refined->setIsUVBndHard(false);
        refined->subdivide(1);
        const QelSubdImpl& fine = implOf(*refined);
        const GatherMesh g = gathered->gatherMesh();
        const int vertices = c.mesh.numVertices();
        const int uvCount = c.mesh.numUVs();
        const int faces = c.mesh.numFaces();

        for (int f = 0; f < faces; ++f) {
            EXPECT_EQ(computeFacePoint(g, f), fine.mesh.positions[vertices + f]) << "face " << f;
            EXPECT_EQ(computeFacePointUV(g, f), fine.mesh.uvs[uvCount + f]) << "face " << f;
        }
        const int edges = static_cast<int>(g.topology.edges.size());
        for (int e = 0; e < edges; ++e)
            EXPECT_EQ(computeEdgePoint(g, e), fine.mesh.positions[vertices + faces + e])
                << "edge " << e;

        for (int f = 0; f < faces; ++f) {
            for (int corner = 0; corner < c.mesh.faceVertexCounts[f]; ++corner) {
                SCOPED_TRACE(testing::Message() << "face " << f << " corner " << corner);
                const int offset = g.mesh.faceOffsets[f] + corner;
                VertexRing ring;
                Float3 point;
                ASSERT_TRUE(computeVertexPoint(g, f, corner, ring, false, point));
                EXPECT_EQ(point, fine.mesh.positions[g.mesh.faceVertexIndices[offset]]);
                VertexRingUV ringUV;
                Float2 uv;
                ASSERT_TRUE(computeVertexPoint(g, f, corner, ringUV, false, uv));
                EXPECT_EQ(uv, fine.mesh.uvs[g.mesh.faceUVIndices[offset]]);
            }
        }
    }
}

// Largest coordinate of the mesh, in magnitude.
double largestCoordinate(const MeshData& mesh) {
    double largest = 0.0;
    for (float x : mesh.positions) largest = std::max(largest, double(std::abs(x)));
    return largest;
}

// The gathers take their points from their own walks, not from the
// functions above: the inner 3 x 3 points of every regular quadrant net
// (the face point, the face's edge points and its corners' vertex points)
// must be the refined mesh's too. A net is summed less a corner of its
// face, so it rounds apart from refinement by a few ulps of the
// coordinates; a point in the wrong slot is a whole edge off.
TEST(RefinementAgreement, RegularQuadrantNetsHoldTheRefinedPoints) {
    int regular = 0;  // the cube has none
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QelSubdImpl> gathered = buildImpl(c.mesh);
        std::unique_ptr<QelSubd> refined = buildMesh(c.mesh);
        refined->subdivide(1);
        const std::vector<Float3>& fine = implOf(*refined).mesh.positions;
        const double tolerance =
            8.0 * std::numeric_limits<float>::epsilon() * largestCoordinate(c.mesh);
        const GatherMesh g = gathered->gatherMesh();
        const int vertices = c.mesh.numVertices();
        const int faces = c.mesh.numFaces();
        for (int f = 0; f < faces; ++f) {
            const int first = g.mesh.faceOffsets[f];
            auto vertexPoint = [&](int corner) {
                return fine[g.mesh.faceVertexIndices[first + corner % 4]];
            };
            auto edgePoint = [&](int corner) {
                return fine[vertices + faces + g.topology.cornerEdges[first + corner % 4]];
            };
            for (int q = 0; q < 4; ++q) {
                QuadrantPatchRecord<Float3> record;
                ASSERT_TRUE(gatherQuadrantPatch(g, f, q, record));
                if (record.kind != RegularPatch) continue;
                SCOPED_TRACE(testing::Message() << "face " << f << " quadrant " << q);
                ++regular;
                auto expectAt = [&](int i, int j, const Float3& expected) {
                    const Float3& p = record.points[4 * (j + 1) + (i + 1)];
                    for (int d = 0; d < 3; ++d)
                        EXPECT_NEAR(double(p[d]) + record.origin[d], expected[d], tolerance)
                            << "net point (" << i << ", " << j << ")";
                };
                expectAt(0, 0, vertexPoint(q));
                expectAt(2, 0, vertexPoint(q + 1));
                expectAt(2, 2, vertexPoint(q + 2));
                expectAt(0, 2, vertexPoint(q + 3));
                expectAt(1, 1, fine[vertices + f]);
                expectAt(1, 0, edgePoint(q));
                expectAt(2, 1, edgePoint(q + 1));
                expectAt(1, 2, edgePoint(q + 2));
                expectAt(0, 1, edgePoint(q + 3));
            }
        }
    }
    EXPECT_GT(regular, 100);
}

}  // namespace
}  // namespace qelsubd::test
