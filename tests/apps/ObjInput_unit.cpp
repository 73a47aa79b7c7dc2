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
        {"v 1 2 1e999\n", "m.obj:1: '1e999' is not a number"},
        {"v 0 0 0\nbogus\n", "m.obj:2: unknown statement 'bogus'"},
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

TEST(ObjInput, RefusesFacesTheLoaderCannotHold) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "v " + std::to_string(i) + " 0 0\n";
    text += "f";
    for (int i = 1; i <= 256; ++i) text += " " + std::to_string(i);
    EXPECT_THROW(parseObj(text + "\n", "m.obj"), UserError);
}

}  // namespace
}  // namespace qelsubd::cli
