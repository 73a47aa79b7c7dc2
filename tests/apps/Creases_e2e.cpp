// Creases, corners and holes through the tool: what info reports, what
// refine writes back, and which faces the samplers leave out.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "QelSubd.h"
#include "cli/input/MeshInput.h"
#include "support/CliRun.h"
#include "support/MeshReaders.h"
#include "support/Scratch.h"

namespace qelsubd::test {
namespace {

// A flat grid of 3 x 3 quads; vertex (i, j) is 4j + i, face (i, j) is 3j + i.
std::string gridObj(const std::string& tags) {
    std::string text;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            text += "v " + std::to_string(i) + " " + std::to_string(j) + " 0\n";
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const int v = 4 * j + i + 1;
            text += "f " + std::to_string(v) + " " + std::to_string(v + 1) + " " +
                    std::to_string(v + 5) + " " + std::to_string(v + 4) + "\n";
        }
    return text + tags;
}

// 1024 quads around vertex 0 (0-based), each from the centre to two rim
// corners with a spoke end between; the spoke to vertex 1 is sharp, a dart
// of 1024 edges at the centre, more than the library evaluates.
std::string dartFanObj() {
    const int quads = 1024;
    const int rim = 2 * quads;
    const double pi = 3.14159265358979;
    std::string text = "v 0 0 0.3\n";
    for (int k = 0; k < rim; ++k) {
        const double r = k % 2 ? 1.2 : 1.0;
        text += "v " + std::to_string(r * std::cos(2 * k * pi / rim)) + " " +
                std::to_string(r * std::sin(2 * k * pi / rim)) + " 0\n";
    }
    for (int q = 0; q < quads; ++q)
        text += "f 1 " + std::to_string(2 * q + 2) + " " + std::to_string(2 * q + 3) + " " +
                std::to_string((2 * q + 2) % rim + 2) + "\n";
    return text + "t crease 2/1/0 0 1 10\n";
}

const std::string kTags =
    "t crease 2/1/0 5 6 2.5\nt corner 1/1/0 15 3\nt hole 1/0/0 8\n"
    "t interpolateboundary 1/0/0 1\nt facevaryingpropagatecorners 1/0/0 1\n";

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> linesStarting(const std::string& text, const std::string& start) {
    std::vector<std::string> found;
    for (const std::string& line : lines(text))
        if (line.compare(0, start.size(), start) == 0) found.push_back(line);
    return found;
}

// Faces the library refuses (holes included), ascending.
std::vector<int> refusedByLibrary(const std::string& path) {
    const cli::LoadedMesh loaded = cli::loadMesh(path, "");
    const std::unique_ptr<QelSubd> subd = cli::buildSubd(loaded.mesh, false);
    std::vector<int> refused;
    for (int f = 0; f < loaded.mesh.numFaces(); ++f)
        if (!subd->isFaceEvaluable(f)) refused.push_back(f);
    return refused;
}

TEST(CliInfo, ListsCreasesAndCountsWhatTheLibraryEvaluates) {
    const Scratch scratch;
    const std::string mesh = scratch.path("grid.obj");
    std::ofstream(mesh) << gridObj(kTags);
    const CliResult result = runCli({"info", mesh});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const int evaluable = 9 - static_cast<int>(refusedByLibrary(mesh).size());
    for (const std::string& expected :
         {std::string("sharp edges:      1 (5-6: 2.5)"), std::string("sharp vertices:   1 (15: 3)"),
          std::string("hole faces:       1 (8)"),
          "exact evaluation: " + std::to_string(evaluable) + " of 9 faces",
          std::string("  1 hole faces: not part of the surface")})
        EXPECT_NE(result.out.find(expected), std::string::npos) << expected << "\n" << result.out;
    // Unknown tags: one warning for the file, naming the first.
    EXPECT_EQ(linesStarting(result.err, "qelsubd: warning: ").size(), 1u) << result.err;
    EXPECT_NE(result.err.find(":30: tag 'facevaryingpropagatecorners' is not taken"),
              std::string::npos)
        << result.err;
}

// Tags written at level 1 and read again give what two levels at once give,
// through OBJ and through the mesh text.
TEST(CliRefine, TagsOfTheRefinedMeshReadBackAsTheSameSurface) {
    const Scratch scratch;
    const std::string mesh = scratch.path("grid.obj");
    std::ofstream(mesh) << gridObj(kTags);
    const auto refine = [&](const std::string& from, const char* level, const std::string& to) {
        const CliResult result = runCli({"refine", from, "-l", level, "-o", scratch.path(to)});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return result;
    };
    refine(mesh, "1", "one.obj");
    refine(scratch.path("one.obj"), "1", "again.obj");
    refine(mesh, "2", "two.obj");
    const std::string one = contentOf(scratch.path("one.obj"));
    const std::string two = contentOf(scratch.path("two.obj"));
    // Sharpness drops by one a level; the crease splits, the hole has four children.
    const std::vector<std::string> creases = linesStarting(one, "t crease 2/1/0 ");
    ASSERT_EQ(creases.size(), 2u) << one;
    for (const std::string& line : creases) EXPECT_EQ(line.substr(line.size() - 4), " 1.5");
    EXPECT_EQ(linesStarting(one, "t corner "), (std::vector<std::string>{"t corner 1/1/0 15 2"}));
    EXPECT_EQ(linesStarting(one, "t hole 1/0/0 ").size(), 4u);
    EXPECT_EQ(contentOf(scratch.path("again.obj")), two);

    refine(mesh, "1", "one.qsd");
    refine(scratch.path("one.qsd"), "1", "again.obj");
    const std::string again = contentOf(scratch.path("again.obj"));
    for (const char* start : {"v ", "t "})
        EXPECT_EQ(linesStarting(again, start), linesStarting(two, start)) << start;

    const CliResult ply = refine(mesh, "1", "one.ply");
    EXPECT_NE(ply.err.find("PLY has no place for creases or holes"), std::string::npos) << ply.err;
}

// Every index a tag names is a vertex of the file.
void expectTagsInRange(const std::string& text) {
    const int vertices = static_cast<int>(linesStarting(text, "v ").size());
    for (const std::string& line : linesStarting(text, "t ")) {
        if (line.compare(0, 6, "t hole") == 0) continue;
        std::istringstream words(line.substr(line.find('/') + 5));
        const int count = line.compare(0, 8, "t crease") == 0 ? 2 : 1;
        for (int k = 0; k < count; ++k) {
            int v = -1;
            words >> v;
            EXPECT_TRUE(v >= 0 && v < vertices) << line;
        }
    }
}

// The fin of NonManifold_e2e: edge 0-1 is cut, vertices 0 and 1 are split,
// and edge 0-4 joins a copy of vertex 0 in the library's mesh.
TEST(CliRefine, CreasesOnACutAndSplitMeshFollowTheCopies) {
    const Scratch scratch;
    const std::string fin = scratch.path("fin.obj");
    std::ofstream(fin) << "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 -1 0\nv 1 -1 0\nv 0 0 1\n"
                          "v 1 0 1\nv 2 1 0\nf 1 2 3 4\nf 2 1 5 6\nf 2 1 7 8\nf 3 2 2 9\n"
                          "t crease 2/1/0 0 4 10\nt corner 1/1/0 0 10\n";
    const CliResult info = runCli({"info", fin});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("sharp edges:      1 (0-4: 10)"), std::string::npos) << info.out;
    for (const char* level : {"0", "1"}) {
        const CliResult refined = runCli({"refine", fin, "-l", level, "-o", scratch.path("r.obj")});
        ASSERT_EQ(refined.exitCode, 0) << refined.err;
        const std::string text = contentOf(scratch.path("r.obj"));
        expectTagsInRange(text);
        // The cut edge 0-1 and its ends are infinitely sharp too. Refined,
        // vertices 0 and 1 are one vertex each, the repeated corner's copy
        // of vertex 1 a sharp corner apart, and the cut edge and the crease
        // each a crease of two halves.
        EXPECT_EQ(linesStarting(text, "t corner ").size(), level[0] == '0' ? 2u : 3u) << text;
        EXPECT_EQ(linesStarting(text, "t crease ").size(), level[0] == '0' ? 2u : 4u) << text;
    }
}

// A hole is left out without being a gap; a face beside finite sharpness is
// covered; a face the library refuses for sharpness near it is a gap,
// named, unless gaps are allowed.
// The boundary rule of the file, or --hard-corners, decides where a corner
// with one face evaluates: at its control point, or on its boundary curves;
// a file asking for no rule leaves its boundary faces out.
TEST(CliEval, FollowsTheBoundaryRuleOfTheFileAndTheHardCornersFlag) {
    const std::string quad = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n";
    const std::string corner = "0 0 0 ", smooth = "0.166666668 0.166666668 0 ", hole = "nan ";
    const struct {
        std::string tags;
        std::vector<std::string> flags;
        std::string expected;
    } cases[] = {
        {"", {}, smooth},
        {"", {"--hard-corners"}, corner},
        {"t interpolateboundary 1/0/0 2\n", {}, corner},
        {"t interpolateboundary 0/0/1 edge-and-corner\n", {}, corner},
        {"t interpolateboundary 1/0/0 1\n", {}, smooth},
        {"t interpolateboundary 1/0/0 2\nt interpolateboundary 0/0/1 EdgeOnly\n", {}, smooth},
        {"t interpolateboundary 1/0/0 1\n", {"--hard-corners"}, corner},
        {"t interpolateboundary 0/0/1 none\n", {}, hole},
    };
    const Scratch scratch;
    const std::string mesh = scratch.path("quad.obj");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tags + (c.flags.empty() ? "" : c.flags[0]));
        std::ofstream(mesh) << quad + c.tags;
        std::vector<std::string> args = {"eval", mesh};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        const CliResult result = runCli(args, "0 0 0\n");
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out.compare(0, c.expected.size(), c.expected), 0) << result.out;
        EXPECT_EQ(result.err.find("not taken"), std::string::npos) << result.err;
    }
    // A refined mesh is written with the rule it was refined under.
    const std::string refined = scratch.path("refined.obj");
    std::ofstream(mesh) << quad;
    ASSERT_EQ(runCli({"refine", mesh, "-l", "1", "--hard-corners", "-o", refined}).exitCode, 0);
    EXPECT_EQ(linesStarting(contentOf(refined), "t interpolateboundary"),
              (std::vector<std::string>{"t interpolateboundary 1/0/0 2"}));
    EXPECT_EQ(runCli({"eval", refined}, "0 0 0\n").out.compare(0, corner.size(), corner), 0);

    // Of a 3 x 3 grid with no rule, only the middle face is left.
    const std::string grid = scratch.path("grid.obj");
    std::ofstream(grid) << gridObj("t interpolateboundary 1/0/0 0\n");
    EXPECT_EQ(refusedByLibrary(grid), (std::vector<int>{0, 1, 2, 3, 5, 6, 7, 8}));
}

// A rule the library cannot follow is named in the one warning of the file
// and changes nothing.
TEST(CliEval, NamesABoundaryRuleItCannotFollow) {
    const Scratch scratch;
    const std::string mesh = scratch.path("grid.obj");
    std::ofstream(mesh) << gridObj(
        "t facevaryinginterpolateboundary 1/0/0 4\nt interpolateboundary 1/0/0 7\nt other 0/0/0\n");
    const CliResult result = runCli({"eval", mesh}, "0 0 0\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(linesStarting(result.err, "qelsubd: warning: ").size(), 1u) << result.err;
    EXPECT_NE(result.err.find(":26: tag 'facevaryinginterpolateboundary' is not taken"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.out.compare(0, 6, "0 0 0 "), 0) << result.out;
    EXPECT_TRUE(refusedByLibrary(mesh).empty());
}

TEST(CliTessellate, LeavesHolesOutAndNamesCreasedFacesTheLibraryRefuses) {
    const Scratch scratch;
    const std::string holed = scratch.path("holed.obj");
    std::ofstream(holed) << gridObj("t hole 1/0/0 4\n");
    const std::string output = scratch.path("out.ply");
    const CliResult result = runCli({"tessellate", holed, "-n", "2", "-o", output});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err.find("not covered"), std::string::npos) << result.err;
    const PlyFile ply = readPly(output);
    EXPECT_EQ(ply.faces.size(), 8u * 2 * 2 * 2);
    const std::vector<double>& faces = ply.vertex.at("face_index");
    EXPECT_EQ(std::set<double>(faces.begin(), faces.end()),
              (std::set<double>{0, 1, 2, 3, 5, 6, 7, 8}));
    const CliResult eval = runCli({"eval", holed}, "4 0.5 0.5\n0 0.5 0.5\n");
    ASSERT_EQ(eval.exitCode, 0) << eval.err;
    const std::vector<std::string> rows = lines(eval.out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].compare(0, 4, "nan "), 0) << rows[0];
    EXPECT_NE(rows[1].compare(0, 4, "nan "), 0) << rows[1];

    // Finite sharpness evaluates through local refinement: no gap.
    const std::string semiSharp = scratch.path("semi-sharp.obj");
    std::ofstream(semiSharp) << gridObj("t crease 2/1/0 5 6 1.5\n");
    EXPECT_TRUE(refusedByLibrary(semiSharp).empty());
    const CliResult covered = runCli({"tessellate", semiSharp, "-n", "2", "-o", output});
    EXPECT_EQ(covered.exitCode, 0) << covered.err;
    EXPECT_EQ(readPly(output).faces.size(), 9u * 2 * 2 * 2);

    const std::string creased = scratch.path("creased.obj");
    std::ofstream(creased) << dartFanObj();
    // The tool names the first eight faces and counts the rest.
    const std::vector<int> refused = refusedByLibrary(creased);
    ASSERT_EQ(refused.size(), 1024u);
    std::string named;
    for (int k = 0; k < 8; ++k) named += (k ? ", " : "") + std::to_string(refused[k]);
    named += " and 1016 more";
    const CliResult gaps = runCli({"tessellate", creased, "-n", "2", "-o", output});
    EXPECT_NE(gaps.exitCode, 0);
    EXPECT_NE(gaps.err.find("not covered by the surface: " + named + "; pass --allow-gaps"),
              std::string::npos)
        << gaps.err;
    EXPECT_EQ(runCli({"tessellate", creased, "-n", "2", "-o", output, "--allow-gaps"}).exitCode, 0);
}

}  // namespace
}  // namespace qelsubd::test
