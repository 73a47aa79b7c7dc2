// Texture coordinates beside infinitely sharp creases: refinement takes the
// crease rules within each texture fan, and evaluation, on the mesh cut at
// the creases, agrees with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "support/GatherMeshes.h"
#include "support/Internal.h"
#include "support/MessageCapture.h"
#include "support/TestMeshes.h"

namespace qelsubd::test {
namespace {

void setSharpness(QelSubd& mesh, const std::vector<int>& pairs, float s) {
    const std::vector<float> sharpness(pairs.size() / 2, s);
    ASSERT_TRUE(
        mesh.setEdgeSharpness(static_cast<int>(sharpness.size()), pairs.data(), sharpness.data()));
}

// Vertex (x, y) of bumpyGrid(n, m) and seamGrid (n = 4).
int gridVertex(int n, int x, int y) { return y * (n + 1) + x; }

// The grid edges of `steps` steps from (x, y) by (dx, dy); rows run from x0
// to x1, columns from y0 to y1.
std::vector<int> run(int n, int x, int y, int dx, int dy, int steps) {
    std::vector<int> pairs;
    for (int k = 0; k < steps; ++k) {
        pairs.push_back(gridVertex(n, x + k * dx, y + k * dy));
        pairs.push_back(gridVertex(n, x + (k + 1) * dx, y + (k + 1) * dy));
    }
    return pairs;
}
std::vector<int> row(int n, int y, int x0, int x1) { return run(n, x0, y, 1, 0, x1 - x0); }
std::vector<int> column(int n, int x, int y0, int y1) { return run(n, x, y0, 0, 1, y1 - y0); }

std::vector<int> joined(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct CreasedCase {
    const char* name;
    MeshData data;
    std::vector<int> edgePairs;
    bool changesUVs;
    std::vector<int> vertices = {};  // kept in place
};

void applyCase(QelSubd& mesh, const CreasedCase& c, float s) {
    setSharpness(mesh, c.edgePairs, s);
    const std::vector<float> sharpness(c.vertices.size(), s);
    ASSERT_TRUE(mesh.setVertexSharpness(static_cast<int>(c.vertices.size()), c.vertices.data(),
                                        sharpness.data()));
}

std::vector<CreasedCase> creasedCases() {
    const StarMesh seven = starMesh(7, 3, true);
    std::vector<int> spoke;
    for (int i = 0; i < seven.rings; ++i)
        spoke.insert(spoke.end(), {seven.vertex(0, i, 0), seven.vertex(0, i + 1, 0)});
    // A loop that turns at four corners: the faces inside the turns have one
    // face on their side of the crease.
    const std::vector<int> loop = joined(joined(row(6, 1, 1, 4), column(6, 4, 1, 3)),
                                         joined(row(6, 3, 1, 4), column(6, 1, 1, 3)));
    return {
        {"crease loop", withUnevenUVs(bumpyGrid(6, 6)), loop, true},
        // The seam's coordinates at the crossing are corners that stay put.
        {"crease across a seam", withUnevenUVs(seamGrid()), row(4, 1, 0, 4), true},
        // Sharp seam edges are texture boundaries already.
        {"crease along a seam", withUnevenUVs(seamGrid()), column(4, 2, 0, 3), false},
        // Inside, with no sharp edge: its own eigenstructure.
        {"vertex kept in place", withUnevenUVs(bumpyGrid(6, 6)), {}, true, {gridVertex(6, 3, 3)}},
        // Both ends inside: darts, moved by the smooth rule.
        {"crease ending in darts", withUnevenUVs(bumpyGrid(6, 6)), row(6, 3, 1, 5), true},
        // A dart of seven edges: a complex pair in its eigenstructure.
        {"dart at the centre of seven", withUnevenUVs(seven.data), spoke, true},
    };
}

// Faces with a texture corner of one face: there evaluation and refinement
// disagree with or without creases, so they are left out.
std::vector<char> facesAtTextureCorners(QelSubd& mesh, const MeshData& data) {
    double s, t;
    mesh.evaluateUV(0, 0.5, 0.5, &s, &t);  // builds the topology read below
    const Topology& topology = implOf(mesh).topology;
    std::vector<char> atCorner(static_cast<size_t>(data.numFaces()), 0);
    for (int f = 0; f < data.numFaces(); ++f)
        for (int c = 0; c < 4; ++c)
            if (topology.uvInfos[static_cast<size_t>(data.faceUVIndices[4 * f + c])].isCorner)
                atCorner[static_cast<size_t>(f)] = 1;
    return atCorner;
}

// The limit texture coordinates do not change when the mesh is refined
// first: the refined copy, evaluated at the same points of the cage faces,
// agrees, the faces of the crease's turns and crossings included, for
// infinitely sharp creases (the cut mesh) and semi-sharp ones (local
// refinement).
TEST(SharpCreaseUV, EvaluationAgreesWithRefinement) {
    for (const float sharpness : {10.0f, 2.5f}) {
        for (const CreasedCase& c : creasedCases()) {
            auto original = buildMesh(c.data);
            applyCase(*original, c, sharpness);
            const std::vector<char> skipped = facesAtTextureCorners(*original, c.data);
            for (int level : {1, 2}) {
                auto refined = buildMesh(c.data, true);
                applyCase(*refined, c, sharpness);
                refined->setIsUVBndHard(false);  // evaluation uses the smooth rules
                refined->subdivide(level);
                refined->setIsCageFaceEvaluation(true);
                double worst = 0.0;
                std::string where;
                int compared = 0;
                for (int f = 0; f < c.data.numFaces(); ++f) {
                    if (skipped[static_cast<size_t>(f)]) continue;
                    for (double u : {0.0, 0.3, 0.5, 0.9, 1.0}) {
                        for (double v : {0.0, 0.2, 0.5, 1.0}) {
                            double s0, t0, s1, t1;
                            // Cage ids take the far edges 1e-7 inside, which
                            // matters at a vertex kept in place (no tangent
                            // plane there): the original is asked there too.
                            ASSERT_TRUE(original->evaluateUV(f, std::min(u, 0.9999999),
                                                             std::min(v, 0.9999999), &s0, &t0))
                                << c.name << " " << f;
                            ASSERT_TRUE(refined->evaluateUV(f, u, v, &s1, &t1))
                                << c.name << " " << f;
                            const double error = std::max(std::abs(s1 - s0), std::abs(t1 - t0));
                            if (error > worst) {
                                worst = error;
                                where = "face " + std::to_string(f) + " (" + std::to_string(u) +
                                        ", " + std::to_string(v) + ")";
                            }
                            ++compared;
                        }
                    }
                }
                EXPECT_GE(compared, 80) << c.name;
                EXPECT_LT(worst, 2e-6) << c.name << " sharpness " << sharpness << " level " << level
                                       << " at " << where;
            }
        }
    }
}

// The creases change the texture coordinates near them, so the agreement
// above is no smooth surface agreeing with itself; a crease on seams only
// changes nothing in texture space.
TEST(SharpCreaseUV, CreasesChangeTextureCoordinatesOffSeams) {
    for (const CreasedCase& c : creasedCases()) {
        auto smooth = buildMesh(c.data);
        auto creased = buildMesh(c.data);
        applyCase(*creased, c, 10.0f);
        double largest = 0.0;
        for (int f = 0; f < c.data.numFaces(); ++f) {
            for (double u : {0.0, 0.5, 1.0}) {
                double s0, t0, s1, t1;
                ASSERT_TRUE(smooth->evaluateUV(f, u, 0.5, &s0, &t0));
                ASSERT_TRUE(creased->evaluateUV(f, u, 0.5, &s1, &t1)) << c.name << " face " << f;
                largest = std::max({largest, std::abs(s1 - s0), std::abs(t1 - t0)});
            }
        }
        if (c.changesUVs)
            EXPECT_GT(largest, 1e-3) << c.name;
        else
            EXPECT_LT(largest, 1e-6) << c.name;
    }
}

// One step by hand on a 2 x 2 grid with a crease along its middle row
// (vertices 3, 4, 5): the crease's edge points are midpoints, the crease
// vertex takes 3/4 of itself and 1/8 of each crease neighbour, and a
// sharpness of 0.5 takes half the sharp rule and half the smooth one.
TEST(SharpCreaseUV, OneStepFollowsTheCreaseRules) {
    const MeshData data = withUnevenUVs(gridMesh(2, 2));
    const std::vector<int> crease = row(2, 1, 0, 2);
    auto uvOf = [](QelSubd& mesh, int t) {
        const float* p = mesh.getUV(static_cast<unsigned>(t));
        return std::array<double, 2>{p[0], p[1]};
    };
    // The texture coordinate of the refined vertex between a and b: the one
    // joined to both by an edge (coordinates are shared, one per vertex).
    auto between = [](QelSubd& mesh, int a, int b) {
        std::vector<std::vector<int>> neighbours(static_cast<size_t>(mesh.getNumVertices(false)));
        std::vector<int> uvOfVertex(neighbours.size(), -1);
        const int* uvs = mesh.getFaceUVIndices();
        for (int f = 0; f < mesh.getNumFaces(false); ++f) {
            const int* v = mesh.getFaceVertexIndices(f);
            for (int c = 0; c < 4; ++c) {
                neighbours[v[c]].push_back(v[(c + 1) % 4]);
                neighbours[v[(c + 1) % 4]].push_back(v[c]);
                uvOfVertex[v[c]] = uvs[4 * f + c];
            }
        }
        for (int e : neighbours[a])
            for (int o : neighbours[e])
                if (o == b) return uvOfVertex[e];
        return -1;
    };
    auto smooth = buildMesh(data);
    smooth->subdivide(1);
    for (float sharpness : {10.0f, 0.5f}) {
        auto mesh = buildMesh(data);
        setSharpness(*mesh, crease, sharpness);
        mesh->subdivide(1);
        const double w = sharpness >= 1.0f ? 1.0 : sharpness;
        const int ends[2][2] = {{3, 4}, {4, 5}};
        for (const auto& e : ends) {
            const int t = between(*mesh, e[0], e[1]);
            ASSERT_GE(t, 0);
            ASSERT_EQ(t, between(*smooth, e[0], e[1]));
            for (int k = 0; k < 2; ++k) {
                const double mid = 0.5 * (data.uvs[2 * e[0] + k] + data.uvs[2 * e[1] + k]);
                EXPECT_NEAR(uvOf(*mesh, t)[k], w * mid + (1 - w) * uvOf(*smooth, t)[k], 1e-7)
                    << "edge point " << e[0] << "-" << e[1] << " sharpness " << sharpness;
            }
        }
        for (int k = 0; k < 2; ++k) {
            const double sharp =
                0.75 * data.uvs[2 * 4 + k] + 0.125 * (data.uvs[2 * 3 + k] + data.uvs[2 * 5 + k]);
            EXPECT_NEAR(uvOf(*mesh, 4)[k], w * sharp + (1 - w) * uvOf(*smooth, 4)[k], 1e-7)
                << "vertex point, sharpness " << sharpness;
        }
    }
}

// Where a crease crosses a seam, each coordinate there has the seam and one
// sharp edge in its fan: a corner, kept in place by refinement and
// interpolated by evaluation, while the vertex itself follows the crease.
TEST(SharpCreaseUV, ACreaseMeetingASeamMakesTextureCorners) {
    const MeshData data = withUnevenUVs(seamGrid());
    const int vertex = gridVertex(4, 2, 1);
    const int left = vertex;  // the right faces use 20 + y there
    const int right = 21;
    auto mesh = buildMesh(data);
    setSharpness(*mesh, row(4, 1, 0, 4), 10.0f);
    // Face (1, 0) has the vertex at its corner 2, face (2, 1) at corner 0.
    double s, t;
    ASSERT_TRUE(mesh->evaluateUV(1, 1.0, 1.0, &s, &t));
    EXPECT_NEAR(s, data.uvs[2 * left], 1e-6);
    EXPECT_NEAR(t, data.uvs[2 * left + 1], 1e-6);
    ASSERT_TRUE(mesh->evaluateUV(6, 0.0, 0.0, &s, &t));
    EXPECT_NEAR(s, data.uvs[2 * right], 1e-6);
    EXPECT_NEAR(t, data.uvs[2 * right + 1], 1e-6);

    mesh->subdivide(1);
    for (int uv : {left, right})
        for (int k = 0; k < 2; ++k) EXPECT_EQ(mesh->getUV(uv)[k], data.uvs[2 * uv + k]) << uv;
    const float* p = mesh->getVertexPosition(static_cast<unsigned>(vertex));
    EXPECT_NE(p[2], data.positions[3 * vertex + 2]);
}

// Sharp vertices keep every texture coordinate of theirs in place: on a
// cube of sharp edges and corners (its texture charts one face each, so
// the edges alone change nothing there), each face's corner evaluates to
// its own coordinate.
TEST(SharpCreaseUV, SharpVerticesKeepTheirTextureCoordinates) {
    const MeshData data = withUnevenUVs(cubeMesh());
    auto mesh = buildMesh(data);
    std::vector<int> edges;
    for (int q = 0; q < 24; ++q) {
        edges.push_back(data.faceVertexIndices[q]);
        edges.push_back(data.faceVertexIndices[q % 4 == 3 ? q - 3 : q + 1]);
    }
    setSharpness(*mesh, edges, 10.0f);
    const std::vector<int> vertices = {0, 1, 2, 3, 4, 5, 6, 7};
    const std::vector<float> sharpness(8, 10.0f);
    ASSERT_TRUE(mesh->setVertexSharpness(8, vertices.data(), sharpness.data()));
    const double corner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int f = 0; f < 6; ++f) {
        for (int c = 0; c < 4; ++c) {
            const int uv = data.faceUVIndices[4 * f + c];
            double s, t;
            ASSERT_TRUE(mesh->evaluateUV(f, corner[c][0], corner[c][1], &s, &t));
            EXPECT_NEAR(s, data.uvs[2 * uv], 1e-6) << "face " << f << " corner " << c;
            EXPECT_NEAR(t, data.uvs[2 * uv + 1], 1e-6) << "face " << f << " corner " << c;
        }
    }
}

// A seam that ends at a crease vertex leaves one fan there, a texture
// boundary with two sharp edges: a corner kept in place with two faces on
// the side away from the seam, which its own eigenstructure evaluates. Near
// it (the quadrants at vertex 4, which see nothing of the grid's corners)
// the texture coordinates agree with the refined mesh's.
TEST(SharpCreaseUV, TextureCornersWithSeveralFacesAgreeWithRefinement) {
    // 2 x 2 grid; face 3 has a coordinate of its own at vertex 7, so edge
    // 4-7 is a seam that ends at vertex 4.
    MeshData data = withUnevenUVs(gridMesh(2, 2));
    data.uvs.insert(data.uvs.end(), {data.uvs[14] + 0.5f, data.uvs[15]});
    data.faceUVIndices[4 * 3 + 3] = 9;
    auto mesh = buildMesh(data);
    setSharpness(*mesh, row(2, 1, 0, 2), 10.0f);
    auto refined = buildMesh(data, true);
    setSharpness(*refined, row(2, 1, 0, 2), 10.0f);
    refined->setIsUVBndHard(false);  // evaluation uses the smooth rules
    refined->subdivide(2);
    refined->setIsCageFaceEvaluation(true);
    // Face 2 has vertex 4 at its corner 1, and keeps its coordinate there.
    double s, t;
    ASSERT_TRUE(mesh->evaluateUV(2, 1.0, 0.0, &s, &t));
    EXPECT_NEAR(s, data.uvs[8], 1e-6);
    EXPECT_NEAR(t, data.uvs[9], 1e-6);
    // Vertex 4 is corner 2 of face 0, 3 of face 1, 1 of face 2, 0 of face 3.
    const double towards[4][2] = {{1, 1}, {0, 1}, {1, 0}, {0, 0}};
    double worst = 0.0;
    for (int f = 0; f < 4; ++f) {
        for (double a : {0.0, 0.2, 0.45}) {
            for (double b : {0.0, 0.3, 0.45}) {
                const double u = towards[f][0] == 1 ? 1 - a : a;
                const double v = towards[f][1] == 1 ? 1 - b : b;
                double s0, t0, s1, t1;
                ASSERT_TRUE(mesh->evaluateUV(f, u, v, &s0, &t0)) << f;
                ASSERT_TRUE(refined->evaluateUV(f, u, v, &s1, &t1)) << f;
                worst = std::max({worst, std::abs(s1 - s0), std::abs(t1 - t0)});
            }
        }
    }
    // Texture coordinates of about 1; float refinement of two steps.
    EXPECT_LT(worst, 2e-6);
}

}  // namespace
}  // namespace qelsubd::test
