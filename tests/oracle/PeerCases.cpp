/*
 * Builds the table of control meshes on which qelsubd is compared with the peer, and carries such
 * a mesh into and out of a QelSubd. Small builders lay creases, sharp vertices and holes over
 * plain mesh data; five lists of cases are made with them, and peerCases joins the lists into one
 * table. buildQelsubd turns a case into a QelSubd with its corner settings and tags applied.
 * currentMesh goes the other way and reads a QelSubd back into the flat arrays of a ControlMesh.
 */
#include "PeerCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "support/EvalMeshes.h"
#include "support/GatherMeshes.h"
#include "support/RefineMeshes.h"
#include "support/SharpEdges.h"

namespace qelsubd::test {

namespace {

// bumpyGrid(6, 6) centred, its bumps three times as high and its x and y
// jittered too, so that a crease moves points well away from where the
// smooth rules put them (on a flat regular grid the two agree), with
// texture coordinates that no rule keeps by chance.
MeshData grid() {
    MeshData mesh = withUnevenUVs(bumpyGrid(6, 6));
    for (int v = 0; v < mesh.numVertices(); ++v) {
        float* p = &mesh.positions[3 * v];
        // The jitter depends on the vertex index alone, so every call gives the same grid. Vertex
        // 0 has sine 0 and cosine 1: its x moves by -3 and its y by 0.15 - 3 = -2.85.
        p[0] += 0.15f * std::sin(7.0f * static_cast<float>(v)) - 3.0f;
        p[1] += 0.15f * std::cos(5.0f * static_cast<float>(v)) - 3.0f;
        p[2] *= 3.0f;
    }
    return mesh;
}

// Edge e is the vertex pair at 2e and 2e + 1 of edgePairs and takes edgeSharpness[e], so both
// lists must grow together. The pairs {0, 1, 1, 2} at 1.3 add four indices and two sharpnesses. An
// odd number of indices would shift the pairs of every edge added later.
void addEdges(ControlMesh& mesh, const std::vector<int>& pairs, float sharpness) {
    mesh.edgePairs.insert(mesh.edgePairs.end(), pairs.begin(), pairs.end());
    mesh.edgeSharpness.insert(mesh.edgeSharpness.end(), pairs.size() / 2, sharpness);
}

// Runs are appended in the order given, each with one sharpness for all its edges. Nothing merges
// repeats: an edge named in two runs is listed twice.
ControlMesh creased(MeshData data, const std::vector<std::pair<std::vector<int>, float>>& runs) {
    ControlMesh mesh{std::move(data), {}, {}, {}, {}, {}};
    for (const auto& [pairs, sharpness] : runs) addEdges(mesh, pairs, sharpness);
    return mesh;
}

// With no runs every tag list stays empty, and buildQelsubd then calls none of the tag setters.
ControlMesh plain(MeshData data) { return creased(std::move(data), {}); }

// Takes the mesh by value and returns it, so it can wrap creased or plain in one expression.
// Vertices are added to those already there, index and sharpness at the same place in their lists.
ControlMesh withSharpVertices(ControlMesh mesh,
                              const std::vector<std::pair<int, float>>& vertices) {
    for (const auto& [v, s] : vertices) {
        mesh.sharpVertices.push_back(v);
        mesh.vertexSharpness.push_back(s);
    }
    return mesh;
}

// Replaces the list of holes instead of adding to it, so one call must name them all.
ControlMesh withHoles(ControlMesh mesh, std::vector<int> holes) {
    mesh.holes = std::move(holes);
    return mesh;
}

// The spokes of a closed star (vertex 0 and spoke s out to its rim).
std::vector<int> spokes(const StarMesh& star, std::initializer_list<int> which) {
    std::vector<int> pairs;
    for (int s : which) {
        // Each spoke starts again from the centre, so that no edge joins the rim of one spoke to
        // the next. With three rings a spoke gives three edges, (0, a), (a, b) and (b, c).
        int previous = 0;
        for (int i = 1; i <= star.rings; ++i) {
            const int v = star.vertex(s, i, 0);
            pairs.insert(pairs.end(), {previous, v});
            previous = v;
        }
    }
    return pairs;
}

// The cube's four side edges round its middle: a loop of valence-3 vertices.
std::vector<int> cubeBelt() { return {0, 1, 1, 2, 2, 3, 3, 0}; }

// Under the usual semi-sharp rule, which takes one off the sharpness per level, 0.5 is spent after
// one level, 1.3 after two and 2.5 after three. The cases thus change from sharp to smooth rules
// at different levels, while the infinite ones never do.
std::vector<PeerCase> sharpnessCases() {
    const float inf = kInfinitelySharp;
    // This line and the next cross at grid vertex (3, 3), where two creases meet in four sharp
    // edges.
    const std::vector<int> across = gridChain({{0, 3}, {6, 3}});
    const std::vector<int> down = gridChain({{3, 0}, {3, 6}});
    // The path ends on the vertex it starts from, which closes the crease and leaves it no end
    // inside the grid.
    const std::vector<int> loop = gridChain({{1, 1}, {4, 1}, {4, 4}, {1, 4}, {1, 1}});
    return {
        {"infinite crease across", creased(grid(), {{across, inf}})},
        {"crease 0.5 across", creased(grid(), {{gridChain({{0, 2}, {6, 2}}), 0.5f}})},
        {"crease 1.3 ending inside", creased(grid(), {{gridChain({{1, 3}, {5, 3}}), 1.3f}})},
        {"loop at 2.5", creased(grid(), {{loop, 2.5f}})},
        {"infinite creases crossing", creased(grid(), {{across, inf}, {down, inf}})},
        {"crease 2.5 crossing an infinite one", creased(grid(), {{down, inf}, {across, 2.5f}})},
        {"darts: an infinite crease ending inside",
         creased(grid(), {{gridChain({{2, 3}, {4, 3}}), inf}})},
        {"crease 1.3 meeting one at 0.5", creased(grid(), {{gridChain({{0, 4}, {3, 4}}), 1.3f},
                                                           {gridChain({{3, 4}, {6, 4}}), 0.5f}})},
        {"sharp vertices", withSharpVertices(plain(grid()), {{gridVertex(3, 3), inf},
                                                             {gridVertex(1, 4), 1.5f},
                                                             {gridVertex(4, 1), 0.5f}})},
        {"sharp vertex on a crease",
         withSharpVertices(creased(grid(), {{across, 1.3f}}), {{gridVertex(2, 3), 2.5f}})},
        {"sharp vertices on the boundary",
         withSharpVertices(plain(grid()), {{gridVertex(0, 3), 1.3f}, {gridVertex(6, 0), inf}})},
    };
}

// Spokes 0 and 2 of the five-sector star split its centre unevenly, two sectors on one side and
// three on the other. A third spoke puts three sharp edges at the centre, more than a crease
// passing through has.
std::vector<PeerCase> extraordinaryCases() {
    const StarMesh closedStar = starMesh(5, 3, true);
    const StarMesh openStar = starMesh(3, 3, false);
    return {
        {"crease through a valence-5 vertex",
         creased(withUnevenUVs(closedStar.data), {{spokes(closedStar, {0, 2}), kInfinitelySharp}})},
        {"three spokes at 1.3", creased(closedStar.data, {{spokes(closedStar, {0, 2, 3}), 1.3f}})},
        {"every edge of a star at 0.5",
         creased(closedStar.data, {{everyEdge(closedStar.data), 0.5f}})},
        {"open star, boundary valence 4", plain(withUnevenUVs(openStar.data))},
        {"skewed cube, belt infinitely sharp",
         creased(skewedCubeMesh(), {{cubeBelt(), kInfinitelySharp}})},
        {"skewed cube, belt at 1.3", creased(skewedCubeMesh(), {{cubeBelt(), 1.3f}})},
        {"triangle, quad and pentagon, shared edge at 0.5",
         creased(mixedPolygonMesh(), {{{1, 2}, 0.5f}})},
        {"icosahedral quads, vertex 0 sharp",
         withSharpVertices(plain(icosahedronQuadMesh()), {{0, 2.5f}})},
    };
}

// The first two cases share one mesh and differ only in the corner setting, so a mismatch in just
// one of them points to the corner rule.
std::vector<PeerCase> boundaryAndHoleCases() {
    std::vector<PeerCase> cases = {
        {"grid, soft corners", plain(grid())},
        {"grid, hard corners", plain(grid()), true},
        {"open box", plain(openBoxMesh())},
        {"holes inside and on the boundary",
         withHoles(creased(grid(), {{gridChain({{1, 3}, {5, 3}}), 1.3f}}), {0, 15, 20})},
        {"hole beside an infinite crease",
         withHoles(creased(grid(), {{gridChain({{0, 3}, {6, 3}}), kInfinitelySharp}}), {21})},
    };
    return cases;
}

// The soft texture corner cases repeat a mesh with only the flags changed. The index list of the
// crossing crease is four edges in a row, 5-6, 6-7, 7-8 and 8-9.
std::vector<PeerCase> seamCases() {
    MeshData seamedGrid = seamGrid();
    return {
        {"seam across a grid", plain(seamedGrid)},
        {"seam across a grid, soft texture corners", plain(seamedGrid), false, false},
        {"seam crossed by an infinite crease",
         creased(seamedGrid, {{{5, 6, 6, 7, 7, 8, 8, 9}, kInfinitelySharp}})},
        {"three seams at a vertex", plain(withUnevenUVs(seamGridMesh(true)))},
        {"three seams at a vertex, soft texture corners", plain(withUnevenUVs(seamGridMesh(true))),
         false, false},
        {"cube, every edge a seam", plain(skewedCubeMesh())},
        {"torus with a seam loop", plain(seamTorus(6, 4))},
        {"open fan, a chart per sector", plain(fanMesh(5, 2, false, true)), true},
    };
}

// These meshes carry no sharpness and no holes, so the rules for their irregular vertices and
// edges are compared on their own.
std::vector<PeerCase> nonManifoldCases() {
    return {
        {"bowtie", plain(twoFansAtOneVertex())},
        {"fin on a closed cube", plain(cubeWithFin())},
        {"three faces on one edge", plain(threeFacesOnOneEdge())},
        {"two cubes and a quad at one vertex", plain(cubesAndQuadAtOneVertex())},
        {"three sheets on a line", plain(withUnevenUVs(threeSheetsOnALine()))},
    };
}

}  // namespace

// A new list of cases must be named in this loop to be run, and must be a function without
// arguments that returns a vector of PeerCase, since the loop takes them all as one pointer type.
std::vector<PeerCase> peerCases() {
    std::vector<PeerCase> cases = sharpnessCases();
    for (auto* more : {extraordinaryCases, boundaryAndHoleCases, seamCases, nonManifoldCases}) {
        std::vector<PeerCase> part = more();
        cases.insert(cases.end(), part.begin(), part.end());
    }
    return cases;
}

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the object's
// bytes.
void PrintTo(const PeerCase& c, std::ostream* out) { *out << c.name; }

// A refused tag is reported by EXPECT_TRUE but does not stop the build: the caller still gets a
// mesh, in a test already marked as failed.
std::unique_ptr<QelSubd> buildQelsubd(const PeerCase& c) {
    const ControlMesh& m = c.mesh;
    std::unique_ptr<QelSubd> mesh = buildMesh(m.data);
    mesh->setIs3dBndHard(c.hardCorners);
    mesh->setIsUVBndHard(c.uvHardCorners);
    const int edges = static_cast<int>(m.edgeSharpness.size());
    const int vertices = static_cast<int>(m.vertexSharpness.size());
    const int holes = static_cast<int>(m.holes.size());
    // The count is that of the edges, not of the indices: eight indices pass as 4. An empty list
    // short-circuits, so the setter is not called with a count of zero.
    EXPECT_TRUE(edges == 0 ||
                mesh->setEdgeSharpness(edges, m.edgePairs.data(), m.edgeSharpness.data()));
    EXPECT_TRUE(vertices == 0 || mesh->setVertexSharpness(vertices, m.sharpVertices.data(),
                                                          m.vertexSharpness.data()));
    EXPECT_TRUE(holes == 0 || mesh->setFaceHoles(holes, m.holes.data(), true));
    return mesh;
}

ControlMesh currentMesh(QelSubd& mesh) {
    ControlMesh out;
    MeshData& d = out.data;
    const int vertices = mesh.getNumVertices(false);
    for (int v = 0; v < vertices; ++v) {
        const float* p = mesh.getVertexPosition(static_cast<unsigned>(v));
        d.positions.insert(d.positions.end(), p, p + 3);
    }
    for (int t = 0; t < mesh.getNumUVs(); ++t) {
        const float* uv = mesh.getUV(static_cast<unsigned>(t));
        d.uvs.insert(d.uvs.end(), uv, uv + 2);
    }
    const int faces = mesh.getNumFaces(true);
    const int* counts = mesh.getFaceVertexCounts();
    d.faceVertexCounts.assign(counts, counts + faces);
    // Corners are appended face by face, so a face starts at the sum of the counts before it: with
    // counts 4, 3, 4 the third starts at 7.
    for (int f = 0; f < faces; ++f) {
        const int* corners = mesh.getFaceVertexIndices(f);
        d.faceVertexIndices.insert(d.faceVertexIndices.end(), corners, corners + counts[f]);
        d.faceIds.push_back(mesh.getFaceId(f));
    }
    const int* uvCorners = mesh.getFaceUVIndices();
    // Must follow the loop above, because the number of texture corners is taken from the finished
    // list of vertex corners.
    d.faceUVIndices.assign(uvCorners, uvCorners + d.faceVertexIndices.size());
    mesh.getSharpEdges(out.edgePairs, out.edgeSharpness);
    mesh.getSharpVertices(out.sharpVertices, out.vertexSharpness);
    mesh.getHoleFaces(out.holes);
    return out;
}

// Largest absolute value, the scale for tolerances given in roundings: {-3, 2} gives 3 and an
// empty list gives 0. A NaN is passed over, since std::max keeps its first argument when the
// comparison is false.
float magnitude(const std::vector<float>& values) {
    float m = 0.0f;
    for (float x : values) m = std::max(m, std::fabs(x));
    return m;
}

}  // namespace qelsubd::test
