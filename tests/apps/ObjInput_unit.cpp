// OBJ reading: corner forms, relative indices, texture coordinates that
// only some corners have, crease tags, and line-numbered errors.
#include <gtest/gtest.h>

#include "QelSubdIO.h"

namespace qelsubd::io {
namespace {

// Negative indices count back from what is defined when the face is read. With 6 vertices and 4
// texture coordinates, -5/-3 means vertex 6 - 5 = 1 and coordinate 4 - 3 = 1, both from 0.
TEST(ObjInput, ReadsEveryCornerFormAndRelativeIndices) {
    // The first face mixes v/vt with v/vt/vn and ends in CRLF. The o, g, s and usemtl lines must
    // neither fail nor divide the mesh, so both faces land in one set of arrays.
    const std::string text =
        "# a quad and a pentagon\n"
        "o thing\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\nv 2 1 0\n"
        "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 1\n"
        "g first\nf 1/1 2/2/1 3/3 4/4/1\r\n"
        "g second\ns 1\nusemtl x\nf -5/-3 5/1 6/2 -4/-2 -3/-1\n";
    const ControlMesh mesh = parseObj(text, "m.obj");
    EXPECT_EQ(mesh.numVertices(), 6);
    EXPECT_EQ(mesh.numUVs(), 4);
    EXPECT_EQ(mesh.faceVertexCounts, (std::vector<int>{4, 5}));
    EXPECT_EQ(mesh.faceVertexIndices, (std::vector<int>{0, 1, 2, 3, 1, 4, 5, 2, 3}));
    EXPECT_EQ(mesh.faceUVIndices, (std::vector<int>{0, 1, 2, 3, 1, 0, 1, 2, 3}));
    // One entry per face: where its corners start in the flat index arrays. The quad fills 0 to 3,
    // so the pentagon starts at 4, and no closing end offset follows.
    EXPECT_EQ(mesh.faceOffsets, (std::vector<int>{0, 4}));
    // Positions are flat x, y, z triples, so 3 * 4 is the x of vertex 4, read from "v 2 0 0".
    EXPECT_EQ(mesh.positions[3 * 4], 2.0f);
}

TEST(ObjInput, DropsTextureCoordinatesThatSomeCornersLack) {
    // The first face is fully mapped, but the second has a corner with only a normal (2//1) and
    // two bare ones. That is enough to drop the coordinates of the whole mesh, while both faces
    // stay.
    const ControlMesh mesh = parseObj(
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0 0\nvn 0 0 1\nf 1/1 2/1 3/1\nf 2//1 4 3\n",
        "m.obj");
    EXPECT_FALSE(mesh.hasUVs());
    EXPECT_EQ(mesh.numFaces(), 2);
}

TEST(ObjInput, NamesTheLineOfEachProblem) {
    const std::string vertices = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    // Each message is a fragment to be found in the error, and it quotes indices as the file wrote
    // them. The value 1e39 would fit a double, so the range test has to be against float. The
    // smallest 64-bit integer and a number too long for 64 bits must both end as range errors. The
    // NUL case passes its length, 9, because a plain literal would stop at the NUL. Long input is
    // echoed as 64 characters, here one 'a' and 63 sevens, followed by dots.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {vertices + "f 1 2\n", "m.obj:4: face with 2 corners"},
        {vertices + "f 1 2 0\n", "m.obj:4: vertex index 0"},
        {vertices + "f 1 2 3/1\n", "m.obj:4: texture coordinate index 1 out of range"},
        {vertices + "f 1 2 3//2\n", "m.obj:4: normal index 2 out of range"},
        {vertices + "f 1 2 3/1/1/1\n", "m.obj:4: malformed face corner"},
        {vertices + "f 1 2 b\n", "m.obj:4: malformed vertex index 'b'"},
        {"v 1 2\n", "m.obj:1: a vertex needs 3 to 6 numbers, found 2"},
        {"\n\nvt 0.5\n", "m.obj:3: a texture coordinate needs 2 to 3 numbers"},
        {"v 1 2 1e999\n", "m.obj:1: '1e999' is out of range for a float"},
        {"v 0 0 0\nbogus\n", "m.obj:2: unknown statement 'bogus'"},
        {"v nan 0 0\n", "m.obj:1: 'nan' is not a finite number"},
        {"v 0 -inf 0\n", "m.obj:1: '-inf' is not a finite number"},
        {"v 0x1p3 0 0\n", "m.obj:1: '0x1p3' is not a number"},
        {"v 0 0 1e39\n", "m.obj:1: '1e39' is out of range for a float"},
        {"v 0 0 1,5\n", "m.obj:1: '1,5' is not a number"},
        {vertices + "f -9223372036854775808 1 2\n",
         "m.obj:4: vertex index -9223372036854775808 out of range (3 defined so far)"},
        {vertices + "f 1 2 99999999999999999999\n", "m.obj:4: vertex index 9999"},
        {vertices + "f 1 2 -4\n", "m.obj:4: vertex index -4 out of range"},
        // One rule for line ends: a bare CR or a NUL never splits or joins lines.
        {vertices + "f 1 2\r3\n", "m.obj:4: carriage return inside the line"},
        {"v 0 0 0\rv 1 0 0\n", "m.obj:1: carriage return inside the line"},
        {vertices + "f 1 2 3 # \r \n", "m.obj:4: carriage return inside the line"},
        {vertices + std::string("f 1 2\0 3\n", 9), "m.obj:4: NUL byte in the line"},
        // Echoed input is escaped and cut.
        {"\x1b[2Jv 0 0 0\n", "unknown statement '\\x1b[2Jv'"},
        {"v 0 0 a" + std::string(100000, '7') + "\n", "'a" + std::string(63, '7') + "...' is not"},
    };
    for (const auto& c : cases) {
        // A text that parses without throwing is a failure too. ADD_FAILURE does not end the test,
        // so the remaining cases still run.
        try {
            parseObj(c.text, "m.obj");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << e.what() << " / expected " << c.message;
        }
    }
}

TEST(ObjInput, KeepsFacesOfAnyCornerCountAndSkipsIgnoredStatements) {
    // The vw line holds 1e39, which a v line would refuse, so ignored statements must be skipped
    // without checking their numbers.
    std::string text = "vw 1 1e39 0.5\nt interpolateboundary 1/0/0 1\n";
    for (int i = 0; i < 300; ++i) text += "v " + std::to_string(i) + " 0 0\n";
    text += "f";
    for (int i = 1; i <= 300; ++i) text += " " + std::to_string(i);
    // The last face has no line end and must still be read, and the 300-corner face before it ends
    // in CRLF.
    const ControlMesh mesh = parseObj(text + "\r\nf 1 2 3", "m.obj");
    EXPECT_EQ(mesh.faceVertexCounts, (std::vector<int>{300, 3}));
    EXPECT_EQ(mesh.faceVertexIndices[299], 299);
    EXPECT_FLOAT_EQ(mesh.positions[3 * 299], 299.0f);
}

// Two quads side by side: vertices 0 1 2 / 3 4 5, faces 0 and 1.
const std::string kTwoQuads =
    "v 0 0 0\nv 1 0 0\nv 2 0 0\nv 0 1 0\nv 1 1 0\nv 2 1 0\n"
    "f 1 2 5 4\nf 2 3 6 5\n";

TEST(ObjInput, ReadsCreaseCornerAndHoleTagsWithIndicesFromZero) {
    // Vertices of a crease form a chain: "0 1 2 10" gives edges 0-1 and 1-2 the one sharpness 10,
    // while "3 4 5 0.25 0" gives 3-4 0.25 and 4-5 0. Edge 1-4 comes first at 2.5 and later,
    // reversed, at 3, so the two orders must count as one edge.
    const ControlMesh mesh = parseObj(kTwoQuads +
                                          "t crease 2/1/0 1 4 2.5\n"
                                          "t crease 3/1/0 0 1 2 10\n"
                                          "t crease 3/2/0 3 4 5 0.25 0\n"
                                          "t corner 1/1/0 0 3\n"
                                          "t corner 2/2/0 2 5 1 0.5\n"
                                          "t hole 1/0/0 1\n"
                                          "t interpolateboundary 1/0/0 1\n"
                                          "t crease 2/1/0 4 1 3\n"
                                          "t corner 1/1/0 0 4\n"
                                          "t hole 2/0/0 0 1\n",
                                      "m.obj");
    // Sorted, lower vertex first, the last sharpness of each, 0 left out.
    const MeshCreases& c = mesh.creases;
    // Two entries per edge: pair k is at 2k and 2k + 1, and its sharpness is edgeSharpness[k]. The
    // third pair, 1 and 4, goes with 3.
    EXPECT_EQ(c.edgeVertices, (std::vector<int>{0, 1, 1, 2, 1, 4, 3, 4}));
    EXPECT_EQ(c.edgeSharpness, (std::vector<float>{10, 10, 3, 0.25f}));
    EXPECT_EQ(c.vertices, (std::vector<int>{0, 2, 5}));
    EXPECT_EQ(c.vertexSharpness, (std::vector<float>{4, 1, 0.5f}));
    // Face 1 is named by both hole tags but listed once.
    EXPECT_EQ(c.holes, (std::vector<int>{0, 1}));
}

// The last rule of each kind holds; no rule at all makes every face with
// an unshared edge a hole.
TEST(ObjInput, ReadsTheBoundaryRulesAsNumbersOrWords) {
    // The two kinds of rule set separate flags, and words are accepted in mixed case with
    // underscores or hyphens. Both quads have unshared edges, so rule 0 makes holes of 0 and 1;
    // the explicit hole tag for face 1 must not add it twice.
    const struct {
        std::string tags;
        bool hardCorners;
        bool smoothUVCorners;
        std::vector<int> holes;
    } cases[] = {
        {"", false, false, {}},
        {"t interpolateboundary 1/0/0 2\n", true, false, {}},
        {"t interpolateboundary 0/0/1 Edge_And_Corner\n", true, false, {}},
        {"t interpolateboundary 1/0/0 2\nt interpolateboundary 0/0/1 edge-only\n",
         false,
         false,
         {}},
        {"t interpolateboundary 1/0/0 0\nt hole 1/0/0 1\n", false, false, {0, 1}},
        {"t facevaryinginterpolateboundary 1/0/0 0\n", false, true, {}},
        {"t facevaryinginterpolateboundary 0/0/1 none\n"
         "t facevaryinginterpolateboundary 0/0/1 corners-only\n",
         false,
         false,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tags);
        const ControlMesh mesh = parseObj(kTwoQuads + c.tags, "m.obj");
        EXPECT_EQ(mesh.boundary.hardCorners, c.hardCorners);
        EXPECT_EQ(mesh.boundary.smoothUVCorners, c.smoothUVCorners);
        // Holes that come from the boundary rule share the list with those from hole tags.
        EXPECT_EQ(mesh.creases.holes, c.holes);
    }
}

TEST(ObjInput, NamesTheLineOfEachTagProblem) {
    const struct {
        std::string tag;
        std::string message;
    } cases[] = {
        {"t", "m.obj:9: a tag needs a name"},
        {"t crease", "m.obj:9: a crease tag needs its counts"},
        {"t crease 2/1 0 1 1",
         "m.obj:9: malformed tag counts '2/1' (expected ints/floats/strings)"},
        {"t crease 2/1/0/0 0 1 1", "m.obj:9: malformed tag counts '2/1/0/0'"},
        {"t crease 2/-1/0 0 1 1", "m.obj:9: malformed tag counts '2/-1/0'"},
        {"t crease 2/1/0 0 1", "m.obj:9: tag counts 2/1/0 do not match the 2 arguments given"},
        {"t crease 9223372036854775807/9223372036854775807/2 0 1",
         "m.obj:9: tag counts 9223372036854775807/9223372036854775807/2 do not match the 2 "
         "arguments given"},
        {"t crease 2/1/1 0 1 1 x", "m.obj:9: a crease takes no strings"},
        {"t crease 1/1/0 0 1", "m.obj:9: a crease needs at least 2 indices, found 1"},
        {"t crease 3/3/0 0 1 2 1 1 1", "m.obj:9: needs one sharpness or one per edge (2), found 3"},
        {"t crease 2/1/0 0 6 1",
         "m.obj:9: vertex index 6 out of range (6 defined so far; tags count from 0)"},
        {"t crease 2/1/0 -1 0 1", "m.obj:9: vertex index -1 out of range"},
        {"t crease 2/1/0 0 x 1", "m.obj:9: malformed vertex index 'x'"},
        {"t crease 2/1/0 0 1 -1", "m.obj:9: sharpness '-1' is negative"},
        {"t crease 2/1/0 0 1 inf", "m.obj:9: 'inf' is not a finite number"},
        {"t corner 1/0/0 0", "m.obj:9: needs one sharpness or one per vertex (1), found 0"},
        {"t corner 1/1/0 0 nan", "m.obj:9: 'nan' is not a finite number"},
        {"t hole 1/1/0 0 1", "m.obj:9: a hole takes no numbers, found 1"},
        {"t hole 1/0/0 2", "m.obj:9: face index 2 out of range (2 defined so far"},
        {"t interpolateboundary 0/0/0", "m.obj:9: a boundary rule takes one integer or one word"},
        {"t interpolateboundary 1/1/0 2 0.5",
         "m.obj:9: a boundary rule takes one integer or one word"},
        {"t facevaryinginterpolateboundary 0/0/2 none none",
         "m.obj:9: a boundary rule takes one integer or one word"},
        // Pairs that are no edge fail at their own line once all faces are read.
        {"t crease 2/1/0 0 4 1\nf 1 3 6", "m.obj:9: no edge of the mesh joins vertices 0 and 4"},
        {"t crease 3/1/0 0 1 1 1", "m.obj:9: no edge of the mesh joins vertices 1 and 1"},
    };
    for (const auto& c : cases) {
        try {
            parseObj(kTwoQuads + c.tag + "\n", "m.obj");
            ADD_FAILURE() << "accepted: " << c.tag;
        } catch (const LoadError& e) {
            // Only part of the text is compared, so a case may give just the start of a long
            // message.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << e.what() << " / expected " << c.message;
        }
    }
}

TEST(ObjInput, TakesEveryFiniteFloat) {
    // 3.4028235e38 is the largest finite float and must not be taken for overflow. 1e-40 lies
    // below the smallest normal float and must be kept as a subnormal, not refused or flushed to
    // zero. A leading plus and a missing digit before the point are accepted as well.
    const ControlMesh mesh =
        parseObj("v +1.5 -0 3.4028235e38\nv 1e-40 .5 -3.4028235e+38\n", "m.obj");
    EXPECT_EQ(mesh.positions,
              (std::vector<float>{1.5f, -0.0f, 3.4028235e38f, 1e-40f, 0.5f, -3.4028235e38f}));
}

}  // namespace
}  // namespace qelsubd::io
