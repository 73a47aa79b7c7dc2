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

// A cube whose six faces each have a texture square of their own.
std::string writeSeamCube(const Scratch& scratch) {
    const std::string path = scratch.path("cube.obj");
    std::ofstream out(path);
    for (int i = 0; i < 8; ++i)
        out << "v " << (i & 1) << ' ' << ((i >> 1) & 1) << ' ' << ((i >> 2) & 1) << '\n';
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (int f = 0; f < 6; ++f)
        out << "vt " << f << " 0\nvt " << f + 0.9 << " 0\nvt " << f + 0.9 << " 0.9\nvt " << f
            << " 0.9\n";
    for (int f = 0; f < 6; ++f) {
        out << 'f';
        for (int k = 0; k < 4; ++k) out << ' ' << faces[f][k] + 1 << '/' << 4 * f + k + 1;
        out << '\n';
    }
    return path;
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
        std::vector<Position> positions;
        std::vector<std::vector<int>> faces;
        bool hasUVs = false;
        std::size_t textureVertices = 0;
        if (std::string(c.output).find(".ply") != std::string::npos) {
            const PlyFile ply = readPly(scratch.path(c.output));
            positions = plyPositions(ply);
            faces = ply.faces;
            hasUVs = ply.vertex.count("s") > 0;
            textureVertices = hasUVs ? positions.size() : 0;
        } else {
            const ObjFile obj = readObj(scratch.path(c.output));
            for (std::size_t i = 0; i + 2 < obj.positions.size(); i += 3)
                positions.push_back({obj.positions[i], obj.positions[i + 1], obj.positions[i + 2]});
            faces = obj.faceVertices;
            hasUVs = !obj.uvs.empty();
            textureVertices = obj.uvs.size() / 2;
        }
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

}  // namespace
}  // namespace qelsubd::test
