// The tool's tessellation of a closed mesh whose every edge is a texture
// seam: closed once equal positions are joined (no joining by distance),
// seams split or welded as asked, and --edge-length choosing the rates;
// the same for a mesh with non-quads, which the library splits.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/CliRun.h"
#include "support/MeshReaders.h"
#include "support/Scratch.h"

namespace qelsubd::test {
namespace {

// A closed mesh of the unit cube's corners (and `apex`, vertex 8, when
// given) whose every face has a texture polygon of its own.
std::string writeSeamMesh(const Scratch& scratch, const std::vector<std::vector<int>>& faces,
                          const char* name, bool apex = false) {
    const std::string path = scratch.path(name);
    std::ofstream out(path);
    for (int i = 0; i < 8; ++i)
        out << "v " << (i & 1) << ' ' << ((i >> 1) & 1) << ' ' << ((i >> 2) & 1) << '\n';
    if (apex) out << "v 0.5 0.5 1.5\n";
    int texture = 1;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const double corners[4][2] = {{0, 0}, {0.9, 0}, {0.9, 0.9}, {0, 0.9}};
        for (std::size_t k = 0; k < faces[f].size(); ++k)
            out << "vt " << double(f) + corners[k][0] << ' ' << corners[k][1] << '\n';
    }
    for (const std::vector<int>& face : faces) {
        out << 'f';
        for (int v : face) out << ' ' << v + 1 << '/' << texture++;
        out << '\n';
    }
    return path;
}

// A cube whose six faces each have a texture square of their own.
std::string writeSeamCube(const Scratch& scratch) {
    return writeSeamMesh(
        scratch,
        {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}},
        "cube.obj");
}

// The cube with a pyramid of four triangles for its top: 5 quads and 4
// triangles, 32 faces once the library splits it.
std::string writeSeamHouse(const Scratch& scratch) {
    return writeSeamMesh(scratch,
                         {{0, 2, 3, 1},
                          {4, 5, 8},
                          {5, 7, 8},
                          {7, 6, 8},
                          {6, 4, 8},
                          {0, 1, 5, 4},
                          {2, 6, 7, 3},
                          {0, 4, 6, 2},
                          {1, 3, 7, 5}},
                         "house.obj", true);
}

using Position = std::array<float, 3>;

// Joins vertices whose positions are equal to the bit and counts how often
// each undirected edge is used; returns the number of distinct positions.
int countEdgeUses(const std::vector<Position>& positions,
                  const std::vector<std::vector<int>>& faces,
                  std::map<std::pair<int, int>, int>& uses) {
    std::map<Position, int> ids;
    std::vector<int> joined;
    for (const Position& p : positions)
        joined.push_back(ids.emplace(p, int(ids.size())).first->second);
    for (const std::vector<int>& f : faces)
        for (std::size_t k = 0; k < f.size(); ++k) {
            const int a = joined.at(std::size_t(f[k]));
            const int b = joined.at(std::size_t(f[(k + 1) % f.size()]));
            EXPECT_NE(a, b) << "a degenerate side";
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    return static_cast<int>(ids.size());
}

void expectClosed(const std::map<std::pair<int, int>, int>& uses) {
    int open = 0;
    for (const auto& [edge, count] : uses) open += count != 2;
    EXPECT_EQ(open, 0) << "of " << uses.size() << " edges";
}

std::vector<Position> plyPositions(const PlyFile& ply) {
    std::vector<Position> positions;
    for (int i = 0; i < ply.vertexCount; ++i)
        positions.push_back({float(ply.vertex.at("x")[std::size_t(i)]),
                             float(ply.vertex.at("y")[std::size_t(i)]),
                             float(ply.vertex.at("z")[std::size_t(i)])});
    return positions;
}

// The triangles of a tessellation file, PLY or OBJ, and how many texture
// vertices it has.
struct Triangles {
    std::vector<Position> positions;
    std::vector<std::vector<int>> faces;
    std::size_t textureVertices = 0;
};

Triangles readTriangles(const std::string& path) {
    Triangles t;
    if (path.find(".ply") != std::string::npos) {
        const PlyFile ply = readPly(path);
        t.positions = plyPositions(ply);
        t.faces = ply.faces;
        t.textureVertices = ply.vertex.count("s") > 0 ? t.positions.size() : 0;
    } else {
        const ObjFile obj = readObj(path);
        for (std::size_t i = 0; i + 2 < obj.positions.size(); i += 3)
            t.positions.push_back({obj.positions[i], obj.positions[i + 1], obj.positions[i + 2]});
        t.faces = obj.faceVertices;
        t.textureVertices = obj.uvs.size() / 2;
    }
    return t;
}

TEST(CliWatertight, ClosedMeshWithSeamsComesOutClosed) {
    const Scratch scratch;
    const std::string cube = writeSeamCube(scratch);
    struct Case {
        const char* output;
        bool weld;
    };
    for (const Case& c :
         {Case{"split.ply", false}, Case{"welded.ply", true}, Case{"t.obj", false}}) {
        SCOPED_TRACE(c.output);
        std::vector<std::string> args = {"tessellate", cube, "-n",
                                         "5",          "-o", scratch.path(c.output)};
        if (c.weld) args.push_back("--weld-positions");
        const CliResult result = runCli(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const Triangles t = readTriangles(scratch.path(c.output));
        const std::vector<Position>& positions = t.positions;
        const std::vector<std::vector<int>>& faces = t.faces;
        const std::size_t textureVertices = t.textureVertices;
        const bool hasUVs = textureVertices > 0;
        std::map<std::pair<int, int>, int> uses;
        const int distinct = countEdgeUses(positions, faces, uses);
        expectClosed(uses);
        EXPECT_EQ(faces.size(), 6u * 2 * 25);
        // The limit surface of a cube: corners once, edge points once, the
        // insides of the faces: 8 + 12 * 4 + 6 * 16.
        EXPECT_EQ(distinct, 8 + 12 * 4 + 6 * 16);
        EXPECT_EQ(hasUVs, !c.weld);
        // A texture vertex for each side of a seam. PLY copies the position
        // for each further side; OBJ names each position once, and so does
        // a welded mesh, without texture coordinates.
        const int sides = 8 * 3 + 12 * 4 * 2 + 6 * 16;
        const bool obj = std::string(c.output).find(".obj") != std::string::npos;
        EXPECT_EQ(int(positions.size()), c.weld || obj ? distinct : sides);
        EXPECT_EQ(int(textureVertices), c.weld ? 0 : sides);
    }
}

TEST(CliWatertight, EdgeLengthChoosesTheRates) {
    const Scratch scratch;
    const std::string cube = writeSeamCube(scratch);
    struct Case {
        const char* length;
        const char* maxRate;
        std::size_t triangles;
    };
    // A limit edge of the unit cube is shorter than 1: length 10 is one
    // segment, a tiny length is capped by --max-rate.
    for (const Case& c : {Case{"10", "64", 6u * 2}, Case{"0.001", "3", 6u * 2 * 9},
                          Case{"0.001", "6", 6u * 2 * 36}}) {
        SCOPED_TRACE(std::string(c.length) + " " + c.maxRate);
        const std::string output = scratch.path("t.ply");
        const CliResult result = runCli(
            {"tessellate", cube, "--edge-length", c.length, "--max-rate", c.maxRate, "-o", output});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_NE(result.out.find("edge length"), std::string::npos) << result.out;
        const PlyFile ply = readPly(output);
        EXPECT_EQ(ply.faces.size(), c.triangles);
        std::map<std::pair<int, int>, int> uses;
        countEdgeUses(plyPositions(ply), ply.faces, uses);
        expectClosed(uses);
    }
    // Between the two: a rate that grows as the length shrinks.
    std::size_t previous = 0;
    for (const char* length : {"0.5", "0.2", "0.1"}) {
        const std::string output = scratch.path("t.ply");
        ASSERT_EQ(runCli({"tessellate", cube, "--edge-length", length, "-o", output}).exitCode, 0);
        const std::size_t triangles = readPly(output).faces.size();
        EXPECT_GT(triangles, previous) << length;
        previous = triangles;
    }
    const CliResult both = runCli(
        {"tessellate", cube, "-n", "3", "--edge-length", "0.1", "-o", scratch.path("x.ply")});
    EXPECT_NE(both.exitCode, 0);
}

// A closed surface of genus 0 holds V = 2 + T / 2 vertices once equal
// positions are joined: no gap, no doubled point, also where the library
// split the triangles into pieces and the quads next to them.
TEST(CliWatertight, MeshWithNonQuadsComesOutClosed) {
    const Scratch scratch;
    const std::string house = writeSeamHouse(scratch);
    for (const char* n : {"4", "3"}) {
        std::size_t copied = 0;
        for (const char* output : {"split.ply", "welded.ply", "t.obj"}) {
            SCOPED_TRACE(std::string("-n ") + n + " " + output);
            const bool weld = std::string(output) == "welded.ply";
            std::vector<std::string> args = {"tessellate",        house, "-n", n, "-o",
                                             scratch.path(output)};
            if (weld) args.push_back("--weld-positions");
            const CliResult result = runCli(args);
            ASSERT_EQ(result.exitCode, 0) << result.err;
            EXPECT_EQ(result.err, "");
            const Triangles t = readTriangles(scratch.path(output));
            std::map<std::pair<int, int>, int> uses;
            const int distinct = countEdgeUses(t.positions, t.faces, uses);
            expectClosed(uses);
            EXPECT_EQ(distinct, 2 + int(t.faces.size()) / 2);
            if (std::string(output) == "split.ply") {
                copied = t.positions.size();
                EXPECT_GT(copied, std::size_t(distinct)) << "every edge is a seam";
            } else {
                EXPECT_EQ(t.positions.size(), std::size_t(distinct));
                EXPECT_EQ(t.textureVertices, weld ? 0 : copied);
            }
        }
    }
}

TEST(CliWatertight, EdgeLengthOnAMeshWithNonQuads) {
    const Scratch scratch;
    const std::string house = writeSeamHouse(scratch);
    struct Case {
        const char* length;
        const char* maxRate;
        std::size_t triangles;
    };
    // Rates are chosen per edge of the split mesh: 1 or the cap on each of
    // its 32 quads.
    for (const Case& c : {Case{"10", "64", 32u * 2}, Case{"0.001", "2", 32u * 2 * 4}}) {
        SCOPED_TRACE(std::string(c.length) + " " + c.maxRate);
        const std::string output = scratch.path("t.ply");
        const CliResult result =
            runCli({"tessellate", house, "--edge-length", c.length, "--max-rate", c.maxRate,
                    "--weld-positions", "-o", output});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const PlyFile ply = readPly(output);
        EXPECT_EQ(ply.faces.size(), c.triangles);
        std::map<std::pair<int, int>, int> uses;
        countEdgeUses(plyPositions(ply), ply.faces, uses);
        expectClosed(uses);
    }
}

// -n cuts each side of a logical face into n: a whole quad is four grids
// of ceil(n/2), and a triangle's three corner pieces n each, so its sides
// carry 2n. Counted on the boundary of a quad with a triangle beside it.
TEST(CliTessellate, NCutsEachSideOfEveryLogicalFace) {
    const Scratch scratch;
    const std::string path = scratch.path("quad_and_triangle.obj");
    std::ofstream(path) << "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0.5 0\n"
                           "f 1 2 3 4\nf 2 5 3\n";
    struct Case {
        const char* n;
        int boundarySegments;  // 3 quad sides, 2 triangle sides
    };
    for (const Case& c :
         {Case{"2", 3 * 2 + 2 * 4}, Case{"4", 3 * 4 + 2 * 8}, Case{"3", 3 * 4 + 2 * 6}}) {
        SCOPED_TRACE(c.n);
        const std::string output = scratch.path("t.ply");
        const CliResult result = runCli({"tessellate", path, "-n", c.n, "-o", output});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const PlyFile ply = readPly(output);
        std::map<std::pair<int, int>, int> uses;
        countEdgeUses(plyPositions(ply), ply.faces, uses);
        int boundary = 0, overused = 0;
        for (const auto& [edge, count] : uses) {
            boundary += count == 1;
            overused += count > 2;
        }
        EXPECT_EQ(boundary, c.boundarySegments);
        EXPECT_EQ(overused, 0);
    }
}

}  // namespace
}  // namespace qelsubd::test
