// OBJ reading: corner forms, relative indices, texture coordinates that
// only some corners have, and line-numbered errors.
#include <gtest/gtest.h>

#include "cli/ObjInput.h"
#include "cli/UserError.h"

namespace qelsubd::cli {
namespace {

TEST(ObjInput, ReadsEveryCornerFormAndRelativeIndices) {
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
    EXPECT_EQ(mesh.faceOffsets, (std::vector<int>{0, 4}));
    EXPECT_EQ(mesh.positions[3 * 4], 2.0f);
}

TEST(ObjInput, DropsTextureCoordinatesThatSomeCornersLack) {
    const ControlMesh mesh = parseObj(
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0 0\nvn 0 0 1\nf 1/1 2/1 3/1\nf 2//1 4 3\n",
        "m.obj");
    EXPECT_FALSE(mesh.hasUVs());
    EXPECT_EQ(mesh.numFaces(), 2);
}

TEST(ObjInput, NamesTheLineOfEachProblem) {
    const std::string vertices = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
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
        try {
            parseObj(c.text, "m.obj");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const UserError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << e.what() << " / expected " << c.message;
        }
    }
}

TEST(ObjInput, KeepsFacesOfAnyCornerCountAndSkipsIgnoredStatements) {
    std::string text = "vw 1 1e39 0.5\nt crease 2/1/0 1 2 3.5\n";
    for (int i = 0; i < 300; ++i) text += "v " + std::to_string(i) + " 0 0\n";
    text += "f";
    for (int i = 1; i <= 300; ++i) text += " " + std::to_string(i);
    const ControlMesh mesh = parseObj(text + "\r\nf 1 2 3", "m.obj");
    EXPECT_EQ(mesh.faceVertexCounts, (std::vector<int>{300, 3}));
    EXPECT_EQ(mesh.faceVertexIndices[299], 299);
    EXPECT_FLOAT_EQ(mesh.positions[3 * 299], 299.0f);
}

TEST(ObjInput, TakesEveryFiniteFloat) {
    const ControlMesh mesh =
        parseObj("v +1.5 -0 3.4028235e38\nv 1e-40 .5 -3.4028235e+38\n", "m.obj");
    EXPECT_EQ(mesh.positions,
              (std::vector<float>{1.5f, -0.0f, 3.4028235e38f, 1e-40f, 0.5f, -3.4028235e38f}));
}

}  // namespace
}  // namespace qelsubd::cli
