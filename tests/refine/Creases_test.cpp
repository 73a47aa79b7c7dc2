// Creased refinement against a small reference that refines by hand, in
// double, with the sharp rules of the literature; and the limits of sharp
// vertices against those of the refined mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

#include "support/GatherMeshes.h"
#include "support/TestMeshes.h"

namespace qelsubd::test {
namespace {

using Key = std::pair<int, int>;
// Orders the two ends so that neighbouring faces, which may run along a shared edge in opposite
// directions, reach the same map entry: keyOf(5, 2) and keyOf(2, 5) both give {2, 5}.
Key keyOf(int a, int b) { return {std::min(a, b), std::max(a, b)}; }

// A mesh in double precision whose faces index into points. An edge or vertex absent from its
// sharpness map has sharpness 0. Refinement stores positive values only, so the map sizes can be
// compared with the library's counts of sharp edges and vertices.
struct Cage {
    std::vector<std::array<double, 3>> points;
    std::vector<std::vector<int>> faces;
    std::map<Key, double> edgeSharpness;
    std::map<int, double> vertexSharpness;
};

// Sharpness after one step: 2.5 becomes 1.5, then 0.5, then 0, clamped so that it never goes
// negative. From 10 up it counts as infinite and is returned unchanged.
double lowered(double s) { return s >= 10.0 ? s : std::max(s - 1.0, 0.0); }

// Weighted average in which wa is the share of a: 1 gives a, 0 gives b.
std::array<double, 3> mix(const std::array<double, 3>& a, const std::array<double, 3>& b,
                          double wa) {
    return {wa * a[0] + (1 - wa) * b[0], wa * a[1] + (1 - wa) * b[1], wa * a[2] + (1 - wa) * b[2]};
}

// One step; children of face f are numbered from its first corner, the
// child of corner i being (corner, edge i point, face point, edge i-1 point).
Cage refineByHand(const Cage& cage) {
    using P = std::array<double, 3>;
    // Fixes the numbering of the child's points: the parent's points keep indices 0 to nv - 1, the
    // point of face f is nv + f, and edge points follow in the key order of the map.
    const int nv = static_cast<int>(cage.points.size());
    // The faces on either side of each edge. The list length classifies the edge below: one face
    // makes it a boundary edge, two an interior one.
    std::map<Key, std::vector<int>> edgeFaces;
    std::vector<P> facePoints;
    for (int f = 0; f < static_cast<int>(cage.faces.size()); ++f) {
        const auto& c = cage.faces[f];
        P sum{};
        for (size_t i = 0; i < c.size(); ++i) {
            for (int k = 0; k < 3; ++k)
                sum[k] += cage.points[c[i]][k] / static_cast<double>(c.size());
            edgeFaces[keyOf(c[i], c[(i + 1) % c.size()])].push_back(f);
        }
        facePoints.push_back(sum);
    }
    auto sharpness = [&](Key e) {
        auto it = cage.edgeSharpness.find(e);
        return it == cage.edgeSharpness.end() ? 0.0 : it->second;
    };
    Cage child;
    child.points.assign(cage.points.begin(), cage.points.end());
    child.points.insert(child.points.end(), facePoints.begin(), facePoints.end());
    std::map<Key, int> edgePoint;
    for (const auto& [e, faces] : edgeFaces) {
        const P& a = cage.points[e.first];
        const P& b = cage.points[e.second];
        const P mid = mix(a, b, 0.5);
        P point = mid;
        const double s = sharpness(e);
        // Boundary edges and edges of sharpness 1 or more keep the midpoint. Below 1 the sharpness
        // itself is the blend weight: 0 gives the smooth point, 0.5 the point halfway between it
        // and the midpoint.
        if (faces.size() == 2 && s < 1.0) {
            P smooth;
            for (int k = 0; k < 3; ++k)
                smooth[k] = (a[k] + b[k] + facePoints[faces[0]][k] + facePoints[faces[1]][k]) / 4;
            point = mix(mid, smooth, s);
        }
        // The index is taken before the push, so it names the point about to be added.
        edgePoint[e] = static_cast<int>(child.points.size());
        child.points.push_back(point);
        // Both halves of a split edge inherit the lowered sharpness. An edge that reaches 0 is
        // left out instead of being stored as 0, which keeps the map size equal to the number of
        // edges still sharp.
        if (lowered(s) > 0) {
            child.edgeSharpness[keyOf(e.first, edgePoint[e])] = lowered(s);
            child.edgeSharpness[keyOf(e.second, edgePoint[e])] = lowered(s);
        }
    }
    for (int v = 0; v < nv; ++v) {
        std::vector<Key> edges;
        std::vector<int> faces;
        for (const auto& [e, fs] : edgeFaces) {
            if (e.first != v && e.second != v) continue;
            edges.push_back(e);
        }
        for (int f = 0; f < static_cast<int>(cage.faces.size()); ++f)
            if (std::count(cage.faces[f].begin(), cage.faces[f].end(), v)) faces.push_back(f);
        // Such a vertex keeps the position copied into the child above. The skip also keeps n from
        // being 0 in the divisions below.
        if (edges.size() < 2) continue;
        const P& p = cage.points[v];
        auto other = [v](Key e) { return e.first == v ? e.second : e.first; };
        bool boundary = false;
        P boundarySum{}, edgeSum{}, faceSum{};
        // Sums the far ends of the edges. Those across boundary edges are also summed apart, since
        // the boundary rule leaves out interior neighbours.
        for (Key e : edges) {
            for (int k = 0; k < 3; ++k) edgeSum[k] += cage.points[other(e)][k];
            if (edgeFaces[e].size() == 1) {
                boundary = true;
                for (int k = 0; k < 3; ++k) boundarySum[k] += cage.points[other(e)][k];
            }
        }
        for (int f : faces)
            for (int k = 0; k < 3; ++k) faceSum[k] += facePoints[f][k];
        const double n = static_cast<double>(edges.size());
        P smooth;
        // On a boundary the vertex weighs 6/8 and the far end of each boundary edge 1/8. Inside,
        // with n = 4, the vertex weighs 1/2 and the four neighbours and four new face points 1/16
        // each, which adds up to 1.
        for (int k = 0; k < 3; ++k)
            smooth[k] = boundary ? (6 * p[k] + boundarySum[k]) / 8
                                 : (n - 2) / n * p[k] + (edgeSum[k] + faceSum[k]) / (n * n);
        const double vs = cage.vertexSharpness.count(v) ? cage.vertexSharpness.at(v) : 0.0;
        // The rule at sharpness level `step` (0 now, 1 after lowering).
        auto rule = [&](bool afterLowering) -> std::pair<int, P> {
            // Far ends of the sharp interior edges. Boundary edges are left out because the
            // boundary flag already accounts for them; counting them too would turn plain boundary
            // vertices into creases or corners.
            std::vector<int> ends;
            for (Key e : edges) {
                const double s = afterLowering ? lowered(sharpness(e)) : sharpness(e);
                if (s > 0 && edgeFaces[e].size() == 2) ends.push_back(other(e));
            }
            const double sv = afterLowering ? lowered(vs) : vs;
            // The first number of the result identifies the rule: 2 for a corner, 1 for a crease,
            // 0 for smooth. A boundary vertex needs just one sharp interior edge to become a
            // corner, while an interior vertex needs three.
            if (sv > 0 || ends.size() >= 3 || (boundary && !ends.empty())) return {2, p};
            if (ends.size() == 2) {
                P c;
                for (int k = 0; k < 3; ++k)
                    c[k] =
                        0.75 * p[k] + 0.125 * (cage.points[ends[0]][k] + cage.points[ends[1]][k]);
                return {1, c};
            }
            // A lone sharp edge at an interior vertex, as at the end of a dart, ends up here and
            // has no effect on the vertex.
            return {0, smooth};
        };
        // The rule is chosen twice, with the sharpness before and after this step, because a
        // vertex whose rule changes must blend the two points.
        const auto [parentRule, parentPoint] = rule(false);
        const auto [childRule, childPoint] = rule(true);
        double sum = 0;
        int count = 0;
        // Averages the sharpness values that run out in this step, that is, those above 0 and up
        // to 1. The vertex's own value takes part on equal terms with the edges.
        for (double s : {vs}) {
            if (s > 0 && lowered(s) <= 0) sum += s, ++count;
        }
        for (Key e : edges) {
            const double s = sharpness(e);
            if (edgeFaces[e].size() == 2 && s > 0 && lowered(s) <= 0) sum += s, ++count;
        }
        // An unchanged rule takes the parent point whole, and the test of count avoids dividing by
        // 0. With two edges of 0.5 and a smooth vertex, the rule goes from crease to smooth and w
        // is 0.5, so the result lies halfway between the two points.
        const double w = parentRule == childRule || count == 0 ? 1.0 : sum / count;
        child.points[v] = mix(parentPoint, childPoint, w);
        if (lowered(vs) > 0) child.vertexSharpness[v] = lowered(vs);
    }
    for (int f = 0; f < static_cast<int>(cage.faces.size()); ++f) {
        const auto& c = cage.faces[f];
        const int n = static_cast<int>(c.size());
        for (int i = 0; i < n; ++i) {
            // Children are appended face after face, so in a mesh of quads child i of face f is
            // face 4f + i. Adding n before the remainder keeps the index of the previous corner
            // from going negative when i is 0.
            child.faces.push_back({c[i], edgePoint[keyOf(c[i], c[(i + 1) % n])], nv + f,
                                   edgePoint[keyOf(c[(i + n - 1) % n], c[i])]});
        }
    }
    return child;
}

// Copies points and faces and leaves both sharpness maps empty for the caller to fill.
Cage cageOf(const MeshData& mesh) {
    Cage cage;
    for (int v = 0; v < mesh.numVertices(); ++v)
        cage.points.push_back(
            {mesh.positions[3 * v], mesh.positions[3 * v + 1], mesh.positions[3 * v + 2]});
    int offset = 0;
    for (int n : mesh.faceVertexCounts) {
        cage.faces.emplace_back(mesh.faceVertexIndices.begin() + offset,
                                mesh.faceVertexIndices.begin() + offset + n);
        offset += n;
    }
    return cage;
}

// The texture coordinates as a cage of their own (z = 0), each sharp edge's
// sharpness on its texture edges and each sharp vertex's on its
// coordinates: within texture fans the rules are those of positions, and
// seams are boundaries.
Cage uvCageOf(const MeshData& mesh, const Cage& cage) {
    Cage uv;
    for (int t = 0; t < mesh.numUVs(); ++t)
        uv.points.push_back({mesh.uvs[2 * t], mesh.uvs[2 * t + 1], 0.0});
    int offset = 0;
    for (int n : mesh.faceVertexCounts) {
        const int* v = mesh.faceVertexIndices.data() + offset;
        const int* t = mesh.faceUVIndices.data() + offset;
        uv.faces.emplace_back(t, t + n);
        for (int i = 0; i < n; ++i) {
            // Position edges and texture edges are matched by their place in the face, since the
            // two index lists run in parallel. A vertex with several texture coordinates passes
            // its sharpness on to each of them.
            const auto edge = cage.edgeSharpness.find(keyOf(v[i], v[(i + 1) % n]));
            if (edge != cage.edgeSharpness.end())
                uv.edgeSharpness[keyOf(t[i], t[(i + 1) % n])] = edge->second;
            const auto vertex = cage.vertexSharpness.find(v[i]);
            if (vertex != cage.vertexSharpness.end()) uv.vertexSharpness[t[i]] = vertex->second;
        }
        offset += n;
    }
    return uv;
}

// A grid bent out of its plane, so that every rule moves points.
MeshData bentGrid(int n, int m) {
    MeshData mesh = gridMesh(n, m);
    for (int v = 0; v < mesh.numVertices(); ++v) {
        const float x = mesh.positions[3 * v];
        const float y = mesh.positions[3 * v + 1];
        mesh.positions[3 * v + 2] = 0.3f * x * x - 0.2f * x * y + 0.1f * y;
    }
    return mesh;
}

// Rows hold n + 1 vertices for n cells, so with n = 5 the vertex at i = 2, j = 1 is number 8.
int gridVertex(int n, int i, int j) { return j * (n + 1) + i; }

// One input for the comparison: the sharpness to set on the mesh, and the number of single steps
// after which the results are compared.
struct CreaseCase {
    const char* name;
    MeshData mesh;
    std::vector<std::pair<Key, float>> edges;
    std::vector<std::pair<int, float>> vertices;
    int levels;
};

std::vector<CreaseCase> creaseCases() {
    std::vector<CreaseCase> cases;
    MeshData cube = cubeMesh();
    CreaseCase sharpCube{"every cube edge infinitely sharp", cube, {}, {}, 2};
    // Walking the corners of every face names each cube edge twice, once from either side, with
    // the same sharpness. The reference map merges the two, so the library has to count such an
    // edge once.
    for (int f = 0; f < 6; ++f)
        for (int c = 0; c < 4; ++c)
            sharpCube.edges.push_back({keyOf(cube.faceVertexIndices[4 * f + c],
                                             cube.faceVertexIndices[4 * f + (c + 1) % 4]),
                                       10.0f});
    cases.push_back(sharpCube);

    const int n = 5;
    // Four levels see the crease out: 2.5 falls to 1.5, 0.5 and 0 in three steps, and the fourth
    // step refines a mesh without sharp edges.
    CreaseCase strip{"a crease of sharpness 2.5 across a strip", bentGrid(n, 2), {}, {}, 4};
    for (int i = 0; i < n; ++i)
        strip.edges.push_back({keyOf(gridVertex(n, i, 1), gridVertex(n, i + 1, 1)), 2.5f});
    cases.push_back(strip);

    CreaseCase corners{
        "corners: three sharp edges, and vertex sharpness 1.5", bentGrid(4, 4), {}, {}, 3};
    const int c = gridVertex(4, 1, 1);
    // Three sharp edges make this vertex a corner. In the third step their sharpness is 1, so the
    // blend weight is 1 and the corner point is still taken whole.
    for (int other : {gridVertex(4, 0, 1), gridVertex(4, 2, 1), gridVertex(4, 1, 2)})
        corners.edges.push_back({keyOf(c, other), 3.0f});
    // With 1.5 the vertex is a plain corner in the first step, a half-and-half blend of corner and
    // smooth point in the second, and smooth in the third.
    corners.vertices.push_back({gridVertex(4, 3, 2), 1.5f});
    cases.push_back(corners);

    CreaseCase dart{
        "a dart ending inside, and a crease meeting the boundary", bentGrid(4, 4), {}, {}, 2};
    // Both ends of this edge lie inside the grid and have no other sharp edge, so they stay smooth
    // although the edge is infinitely sharp.
    dart.edges.push_back({keyOf(gridVertex(4, 2, 2), gridVertex(4, 2, 3)), 10.0f});
    // The chain starts on the boundary, where its first vertex is a corner; its middle vertex is a
    // crease and its last one smooth. At 0.5 it vanishes in the first step, so the blends happen
    // right away.
    dart.edges.push_back({keyOf(gridVertex(4, 1, 0), gridVertex(4, 1, 1)), 0.5f});
    dart.edges.push_back({keyOf(gridVertex(4, 1, 1), gridVertex(4, 1, 2)), 0.5f});
    cases.push_back(dart);

    // Texture fans with the seam and one sharp edge each, where it crosses.
    CreaseCase seam{"a crease of sharpness 1.5 across a seam", seamGrid(), {}, {}, 3};
    for (int i = 0; i < 4; ++i)
        seam.edges.push_back({keyOf(gridVertex(4, i, 1), gridVertex(4, i + 1, 1)), 1.5f});
    cases.push_back(seam);
    return cases;
}

// Refines the library's mesh and the reference cages in lockstep. Points are compared through face
// corners, not by index, so the two sides need to agree on the order of faces and corners but not
// on how new points are numbered.
TEST(Creases, RefinementFollowsTheSharpRulesAtEveryLevel) {
    for (const CreaseCase& test : creaseCases()) {
        SCOPED_TRACE(test.name);
        const MeshData data = withUnevenUVs(test.mesh);
        auto mesh = buildMesh(data);
        mesh->setIsUVBndHard(false);  // the reference's boundary corners move
        Cage cage = cageOf(data);
        std::vector<int> pairs;
        std::vector<float> sharpness;
        for (const auto& [e, s] : test.edges) {
            pairs.insert(pairs.end(), {e.first, e.second});
            sharpness.push_back(s);
            cage.edgeSharpness[e] = s;
        }
        ASSERT_TRUE(mesh->setEdgeSharpness(static_cast<int>(sharpness.size()), pairs.data(),
                                           sharpness.data()));
        for (const auto& [v, s] : test.vertices) {
            ASSERT_TRUE(mesh->setVertexSharpness(1, &v, &s));
            cage.vertexSharpness[v] = s;
        }
        // Has to follow the loops above, because it copies the sharpness gathered in the position
        // cage.
        Cage uvCage = uvCageOf(data, cage);
        for (int level = 1; level <= test.levels; ++level) {
            mesh->subdivide(1);
            cage = refineByHand(cage);
            uvCage = refineByHand(uvCage);
            // Stops the test on a mismatch before the loops below use the reference's face count
            // to index the library's arrays.
            ASSERT_EQ(mesh->getNumFaces(true), static_cast<int>(cage.faces.size()));
            for (int f = 0; f < static_cast<int>(cage.faces.size()); ++f) {
                const int* corners = mesh->getFaceVertexIndices(f);
                for (int k = 0; k < 4; ++k) {
                    const float* p = mesh->getVertexPosition(corners[k]);
                    const auto& q = cage.points[cage.faces[f][k]];
                    for (int d = 0; d < 3; ++d)
                        ASSERT_NEAR(p[d], q[d], 2e-6) << "level " << level << " face " << f;
                    // The offset 4 * f is valid because every face is a quad after the first step.
                    const float* t = mesh->getUV(mesh->getFaceUVIndices()[4 * f + k]);
                    const auto& r = uvCage.points[uvCage.faces[f][k]];
                    for (int d = 0; d < 2; ++d)
                        ASSERT_NEAR(t[d], r[d], 1e-6) << "uv, level " << level << " face " << f;
                }
            }
            // Checks that edges are dropped once their sharpness runs out: the strip's 5 sharp
            // edges become 10, then 20, then 0.
            EXPECT_EQ(mesh->getNumSharpEdges(), static_cast<int>(cage.edgeSharpness.size()));
            EXPECT_EQ(mesh->getNumSharpVertices(), static_cast<int>(cage.vertexSharpness.size()));
        }
    }
}

TEST(Creases, SharpCubeKeepsCornersAndStraightEdges) {
    MeshData cube = cubeMesh();
    auto mesh = buildMesh(cube);
    // One value for each of the 6 * 4 face corners, so each of the 12 cube edges is given twice.
    std::vector<float> tens(24, 10.0f);
    std::vector<int> pairs;
    for (int f = 0; f < 6; ++f)
        for (int c = 0; c < 4; ++c)
            pairs.insert(pairs.end(), {cube.faceVertexIndices[4 * f + c],
                                       cube.faceVertexIndices[4 * f + (c + 1) % 4]});
    ASSERT_TRUE(mesh->setEdgeSharpness(24, pairs.data(), tens.data()));
    // Three infinitely sharp edges meet at every cube vertex, so its limit is the vertex itself
    // and the comparison can be exact.
    for (int v = 0; v < 8; ++v)
        for (int d = 0; d < 3; ++d)
            EXPECT_EQ(mesh->getLimitPosition(v)[d], cube.positions[3 * v + d]);
    mesh->subdivide(3);
    // Every point stays on the cube's surface; the corners stay put.
    for (int v = 0; v < mesh->getNumVertices(false); ++v) {
        const float* p = mesh->getVertexPosition(v);
        // Exact comparison works because averaging coordinates that are all 0 or all 1 with these
        // rules' weights brings no rounding.
        const bool onFace = std::any_of(p, p + 3, [](float x) { return x == 0.0f || x == 1.0f; });
        EXPECT_TRUE(onFace) << v;
    }
    for (int v = 0; v < 8; ++v)
        for (int d = 0; d < 3; ++d)
            EXPECT_EQ(mesh->getVertexPosition(v)[d], cube.positions[3 * v + d]);
}

TEST(Creases, SharpnessZeroRefinesAsNone) {
    MeshData grid = bentGrid(4, 3);
    auto plain = buildMesh(grid);
    auto zero = buildMesh(grid);
    const int pairs[4] = {gridVertex(4, 1, 1), gridVertex(4, 2, 1), gridVertex(4, 2, 1),
                          gridVertex(4, 2, 2)};
    const float zeros[2] = {0.0f, 0.0f};
    const float twos[2] = {2.0f, 2.0f};
    // Sharpness is first set to 2 and then to 0, so the test covers clearing existing sharpness
    // and not merely setting 0 on an untouched mesh.
    ASSERT_TRUE(zero->setEdgeSharpness(2, pairs, twos));
    ASSERT_TRUE(zero->setEdgeSharpness(2, pairs, zeros));
    ASSERT_TRUE(zero->setVertexSharpness(1, pairs, zeros));
    EXPECT_EQ(zero->getNumSharpEdges(), 0);
    // Compares the 12 bytes of three floats, which is stricter than ==, since 0 and -0 would
    // differ.
    for (int v = 0; v < grid.numVertices(); ++v)
        EXPECT_EQ(std::memcmp(plain->getLimitPosition(v), zero->getLimitPosition(v), 12), 0);
    plain->subdivide(2);
    zero->subdivide(2);
    ASSERT_EQ(plain->getNumVertices(false), zero->getNumVertices(false));
    for (int v = 0; v < plain->getNumVertices(false); ++v)
        EXPECT_EQ(std::memcmp(plain->getVertexPosition(v), zero->getVertexPosition(v), 12), 0);
    double p[3], q[3];
    for (int f = 0; f < plain->getNumFaces(true); f += 7) {
        ASSERT_TRUE(plain->evaluatePosition(f, 0.3, 0.6, p, nullptr, nullptr));
        ASSERT_TRUE(zero->evaluatePosition(f, 0.3, 0.6, q, nullptr, nullptr));
        EXPECT_EQ(std::memcmp(p, q, sizeof p), 0);
    }
}

// A semi-sharp vertex's limit is that of the mesh once its sharpness is
// gone; an infinitely sharp crease's that of its B-spline curve.
TEST(Creases, LimitPositionsOfSharpVertices) {
    const int n = 5;
    // The values cover sharpness gone after one step, gone after three, and never gone; the four
    // steps below outlast the first two.
    for (float s : {0.5f, 2.5f, 10.0f}) {
        SCOPED_TRACE(s);
        auto mesh = buildMesh(bentGrid(n, 2));
        std::vector<int> pairs;
        std::vector<float> sharpness;
        for (int i = 0; i < n; ++i) {
            pairs.insert(pairs.end(), {gridVertex(n, i, 1), gridVertex(n, i + 1, 1)});
            sharpness.push_back(s);
        }
        const int corner = gridVertex(n, 4, 1);
        // Row 2 is the upper boundary of a grid two cells high, so this vertex has one sharp
        // interior edge on the boundary and follows the corner rule while that edge is sharp.
        const int dartEnd = gridVertex(n, 2, 2);
        pairs.insert(pairs.end(), {gridVertex(n, 2, 1), dartEnd});
        sharpness.push_back(s);
        ASSERT_TRUE(mesh->setEdgeSharpness(static_cast<int>(sharpness.size()), pairs.data(),
                                           sharpness.data()));
        // Limits are stored by value before the mesh is refined, so the comparison at the end does
        // not depend on what the returned pointers refer to by then.
        std::vector<std::array<float, 3>> before;
        for (int v = 0; v < mesh->getNumVertices(false); ++v) {
            const float* p = mesh->getLimitPosition(v);
            before.push_back({p[0], p[1], p[2]});
        }
        // Two crease edges and the extra edge meet here, three sharp edges in all, so at infinite
        // sharpness the vertex is a corner and its own limit.
        const int a = gridVertex(n, 2, 1);
        if (s == 10.0f) {
            const float* v = mesh->getVertexPosition(gridVertex(n, 3, 1));
            const float* l = mesh->getVertexPosition(gridVertex(n, 2, 1) + 0);
            const float* r = mesh->getVertexPosition(gridVertex(n, 4, 1));
            const float* limit = mesh->getLimitPosition(gridVertex(n, 3, 1));
            for (int d = 0; d < 3; ++d) EXPECT_NEAR(limit[d], (l[d] + 4 * v[d] + r[d]) / 6, 1e-6);
            for (int d = 0; d < 3; ++d)
                EXPECT_EQ(mesh->getLimitPosition(a)[d], mesh->getVertexPosition(a)[d]);
        }
        mesh->subdivide(4);
        // Old vertices keep their indices under refinement, so v names the same point before and
        // after the steps.
        for (int v : {a, corner, dartEnd, gridVertex(n, 1, 1), gridVertex(n, 0, 1)}) {
            const float* after = mesh->getLimitPosition(v);
            for (int d = 0; d < 3; ++d) EXPECT_NEAR(after[d], before[v][d], 2e-6) << v;
        }
    }
}

TEST(Creases, HolesPassToTheirChildrenInBothCellOrders) {
    for (bool grid : {false, true}) {
        auto mesh = buildMesh(gridMesh(3, 3), grid);
        auto whole = buildMesh(gridMesh(3, 3), grid);
        const int centre = 4;
        ASSERT_TRUE(mesh->setFaceHoles(1, &centre, true));
        // Two single steps here against one call for two levels on the whole mesh: the points must
        // match bit for bit either way.
        mesh->subdivide(1);
        mesh->subdivide(1);
        whole->subdivide(2);
        EXPECT_EQ(mesh->getNumHoleFaces(), 16);
        for (int f = 0; f < mesh->getNumFaces(true); ++f) {
            // Children follow their parent's order, four per step, so after two steps f / 16 is
            // the original face: faces 64 to 79 come from face 4.
            const bool inCentre = f / 16 == centre;
            EXPECT_EQ(mesh->isFaceHole(f), inCentre) << f;
        }
        // The hole keeps its place in the rules: its neighbours are as in
        // the whole mesh.
        for (int v = 0; v < mesh->getNumVertices(false); ++v)
            EXPECT_EQ(std::memcmp(mesh->getVertexPosition(v), whole->getVertexPosition(v), 12), 0);
    }
}

}  // namespace
}  // namespace qelsubd::test
