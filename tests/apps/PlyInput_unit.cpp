// PLY reading: ASCII and binary little-endian, polygons of any size, the
// texture-coordinate spellings, skipped elements and properties, what the
// tool writes, and named errors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

#include "QelSubdIO.h"
#include "cli/input/MeshInput.h"
#include "cli/output/MeshWriters.h"
#include "support/CliRun.h"
#include "support/Scratch.h"

namespace qelsubd::cli {
namespace {

// A quad, a triangle and a pentagon over seven vertices.
const std::vector<float> kPositions = {0, 0, 0, 1, 0, 0, 1, 1,   0,    0,   1,
                                       0, 2, 0, 0, 2, 1, 1, 0.5, 2.25, -0.5};
// Face sizes, which also cut kCorners into faces: the triangle owns entries 4 to 6, which are
// vertices 1, 4 and 5.
const std::vector<int> kCounts = {4, 3, 5};
const std::vector<int> kCorners = {0, 1, 2, 3, 1, 4, 5, 3, 2, 5, 6, 0};

std::string asciiPly(const char* uvNames) {
    std::ostringstream out;
    // Only the first line ends in CR LF, so the reader has to take both line endings within one
    // file.
    out << "ply\r\nformat ascii 1.0\ncomment three faces\nelement vertex 7\n"
        << "property float x\nproperty float y\nproperty float z\n";
    if (uvNames)
        out << "property float " << uvNames[0] << "\nproperty float " << uvNames[1] << "\n";
    out << "property uchar red\nelement face 3\nproperty list uchar int vertex_indices\n"
        << "property int flags\nend_header\n";
    for (int v = 0; v < 7; ++v) {
        // The two blanks before z make the reader skip a run of spaces. NamesEachProblem searches
        // for this exact spacing to find vertex 1.
        out << kPositions[3 * v] << " " << kPositions[3 * v + 1] << "  " << kPositions[3 * v + 2];
        // Multiples of 1/8 are exact in binary and print in few digits, so the values can be
        // compared with == after reading. Vertex 1 gives "0.125 0.875", which the error cases
        // replace.
        if (uvNames) out << " " << 0.125 * v << " " << 1 - 0.125 * v;
        out << " 255\n";
    }
    // The increment adds the size of the face just written before f moves on, so c runs 0, 4, 7.
    for (size_t f = 0, c = 0; f < kCounts.size(); c += kCounts[f++]) {
        out << kCounts[f];
        for (int k = 0; k < kCounts[f]; ++k) out << " " << kCorners[c + k];
        out << " 7\n";
    }
    return out.str();
}

// Callers name T where the file's type differs from the value's, as in put<double> of a float
// coordinate. T alone decides how many bytes are appended, so it must match the property type in
// the header.
template <typename T>
void put(std::string& out, T value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));  // the test machines are little-endian
}

// The same mesh in other types: double coordinates, u v, an int count and
// unsigned indices, an edge element before the faces.
std::string binaryPly() {
    // A vertex row is 3 * 8 + 2 * 4 = 32 bytes with no padding. withBinary in NamesEachProblem
    // computes its offsets from this layout, so a change to the vertex properties has to be made
    // there too.
    std::string out =
        "ply\nformat binary_little_endian 1.0\nelement vertex 7\nproperty double x\n"
        "property double y\nproperty double z\nproperty float u\nproperty float v\n"
        "element edge 1\nproperty int vertex1\nproperty list uchar short path\n"
        "element face 3\nproperty uchar flags\nproperty list int uint vertex_index\nend_header\n";
    for (int v = 0; v < 7; ++v) {
        for (int k = 0; k < 3; ++k) put<double>(out, kPositions[3 * v + k]);
        const float t = 0.125f * static_cast<float>(v);
        put<float>(out, t);
        put<float>(out, 1 - t);
    }
    // The single edge row: vertex1, a count of two, and two shorts, 4 + 1 + 2 * 2 = 9 bytes. The
    // reader must step over exactly that many, or it takes the faces from the wrong place.
    put<std::int32_t>(out, 4);
    put<std::uint8_t>(out, 2);
    put<std::int16_t>(out, -1);
    put<std::int16_t>(out, 9);
    for (size_t f = 0, c = 0; f < kCounts.size(); c += kCounts[f++]) {
        // Here the property to be skipped comes before the index list, while in the ASCII mesh it
        // follows the list.
        put<std::uint8_t>(out, 0xff);
        put<std::int32_t>(out, kCounts[f]);
        for (int k = 0; k < kCounts[f]; ++k) put<std::uint32_t>(out, kCorners[c + k]);
    }
    return out;
}

// Exact comparison works for both files because each coordinate is a float value that survives the
// trip through text or double. The offsets are the running sums of the counts, 0, 4 and 4 + 3 = 7.
void expectThreeFaces(const ControlMesh& mesh, bool withUVs) {
    EXPECT_EQ(mesh.positions, kPositions);
    EXPECT_EQ(mesh.faceVertexCounts, kCounts);
    EXPECT_EQ(mesh.faceVertexIndices, kCorners);
    EXPECT_EQ(mesh.faceIds, std::vector<int>(3, 0));
    EXPECT_EQ(mesh.faceOffsets, (std::vector<int>{0, 4, 7}));
    // A failed ASSERT leaves only this helper, which is enough to keep the checks below from
    // indexing missing texture data.
    ASSERT_EQ(mesh.hasUVs(), withUVs);
    if (!withUVs) return;
    // PLY stores texture coordinates with the vertex, so a corner uses one index for both. Vertex
    // 6 is checked: 6 * 0.125 = 0.75 and 1 - 0.75 = 0.25.
    EXPECT_EQ(mesh.faceUVIndices, kCorners);
    ASSERT_EQ(mesh.numUVs(), 7);
    EXPECT_EQ(mesh.uvs[2 * 6], 0.75f);
    EXPECT_EQ(mesh.uvs[2 * 6 + 1], 0.25f);
}

TEST(PlyInput, ReadsAsciiAndBinaryWithEveryTextureSpelling) {
    for (const char* names : {"st", "uv"}) {
        SCOPED_TRACE(names);
        expectThreeFaces(io::parsePly(asciiPly(names), "m.ply"), true);
    }
    const char* textureNames[] = {"texture_u", "texture_v"};
    const std::string spelled = asciiPly("st");
    std::string renamed = spelled;
    // The newline in the pattern matters in the second round: "float t" alone would match the
    // "float texture_u" written in the first. Character 6 is the property letter and picks the new
    // name.
    for (const char* from : {"float s\n", "float t\n"}) {
        const size_t at = renamed.find(from);
        renamed.replace(at, std::strlen(from),
                        std::string("float ") + textureNames[from[6] == 't'] + "\n");
    }
    expectThreeFaces(io::parsePly(renamed, "m.ply"), true);
    expectThreeFaces(io::parsePly(asciiPly(nullptr), "m.ply"), false);
    expectThreeFaces(io::parsePly(binaryPly(), "m.ply"), true);
}

// The tool's own polygon PLY reads back: every corner keeps its position
// and texture coordinate, though seams split the vertices.
TEST(PlyInput, ReadsWhatTheToolWrites) {
    const LoadedMesh loaded = loadMesh(test::dataFile("fixture.obj"), "");
    const ControlMesh& mesh = loaded.mesh;
    const test::Scratch scratch;
    std::unique_ptr<QelSubd> subd = buildSubd(mesh, false);
    {
        // The block destroys the output file object before loadMesh opens the same path.
        OutputFile file(scratch.path("m.ply"));
        writePolygonMesh(mesh, *subd, file, MeshFormat::Ply);
    }
    const ControlMesh back = loadMesh(scratch.path("m.ply"), "").mesh;
    // Equal face sizes mean that corner c is the same corner in both meshes, which the loop below
    // needs. These are ASSERTs because that loop would otherwise index arrays of the wrong length.
    ASSERT_EQ(back.faceVertexCounts, mesh.faceVertexCounts);
    ASSERT_TRUE(back.hasUVs());
    // Values are looked up through each mesh's own indices, since the vertex numbers may differ
    // after the split. The comparison is exact, so the written file must keep full float
    // precision.
    for (int c = 0; c < mesh.numCorners(); ++c)
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(back.positions[3 * back.faceVertexIndices[c] + k],
                      mesh.positions[3 * mesh.faceVertexIndices[c] + k]);
            if (k < 2) {
                EXPECT_EQ(back.uvs[2 * back.faceUVIndices[c] + k],
                          mesh.uvs[2 * mesh.faceUVIndices[c] + k]);
            }
        }
}

TEST(PlyInput, NamesEachProblem) {
    const std::string ascii = asciiPly("st");
    const std::string binary = binaryPly();
    // Changes the first match only. A pattern that no longer occurs makes std::string::replace
    // throw std::out_of_range, so a stale case fails instead of testing the unchanged file.
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        return text.replace(text.find(from), from.size(), to);
    };
    // Binary vertex v: x y z as doubles, then u v as floats.
    const size_t vertices = binary.find("end_header\n") + 11;
    // The type of value sets how many bytes are overwritten, so it must be the field's own: double
    // at 0, 8 and 16, float at 24 and 28. Vertex 2 with field 24 is its u, 2 * 32 + 24 = 88 bytes
    // past the header.
    auto withBinary = [&](auto value, int vertex, size_t field) {
        std::string text = binary;
        std::memcpy(&text[vertices + 32 * vertex + field], &value, sizeof value);
        return text;
    };
    // Each case makes one change to a readable file and lists a part of the expected message. 1e39
    // fits a double but not a float, while 1e400 fits neither and sits in the red column, so
    // skipped values are range-checked as well. Binary data has no lines, so those messages carry
    // no line number.
    const struct {
        std::string data;
        std::string message;
    } cases[] = {
        {"solid x\n", "m.ply:1: not a PLY file"},
        {replaced(ascii, "ascii", "binary_big_endian"), "m.ply:2: big-endian PLY is not supported"},
        {ascii.substr(0, ascii.find("end_header")), "no end_header line"},
        {replaced(ascii, "property float x\n", ""), "m.ply: the vertices have no x, y and z"},
        {replaced(ascii, "float y", "quad y"), "m.ply:6: unknown property type 'quad'"},
        {replaced(ascii, "uchar int vertex_indices", "uchar float vertex_indices"),
         "the face list 'vertex_indices' is not integral"},
        {replaced(ascii, "element face 3", "element face 4"), "the data ends early at face 3"},
        {replaced(ascii, "0.125 0.875", "0.125 x"), "'x' is not a number at vertex 1"},
        {replaced(ascii, "0.125 0.875", "0.125 nan"),
         "m.ply:16: 'nan' is not a finite number at vertex 1"},
        {replaced(ascii, "\n1 0  0", "\n-inf 0  0"), "m.ply:16: '-inf' is not a finite number"},
        {replaced(ascii, "\n1 0  0", "\n1 1e39  0"),
         "m.ply:16: '1e39' is out of range for a float at vertex 1"},
        {replaced(ascii, "0.125 0.875 255", "0.125 0.875 1e400"),
         "m.ply:16: '1e400' is out of range at vertex 1"},
        {withBinary(std::nanf(""), 2, 24), "m.ply: 'nan' is not a finite number at vertex 2"},
        {withBinary(-HUGE_VAL, 4, 0), "m.ply: '-inf' is not a finite number at vertex 4"},
        {withBinary(1e39, 3, 8), "m.ply: '1e+39' is out of range for a float at vertex 3"},
        {replaced(ascii, "\n3 1 4 5 7", "\n3 1 4.5 5 7"), "no index at face 1"},
        {binary.substr(0, binary.size() - 3), "the data ends early at face 2"},
        {replaced(ascii,
                  "element face 3\nproperty list uchar int vertex_indices\n"
                  "property int flags\n",
                  ""),
         "m.ply: the PLY file has no face element"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // ADD_FAILURE is reached only when the parser accepts the data. An exception of another
        // type is not caught here and fails the test too.
        try {
            io::parsePly(c.data, "m.ply");
            ADD_FAILURE() << "no error";
        } catch (const io::LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// A triangle in a file of about 200 bytes, `extra` header lines before its
// vertices: ASCII, or binary with the face first so that the vertices end
// the file exactly.
std::string tinyPly(bool binary, const std::string& extra, const std::string& vertices = "3") {
    std::string out = std::string("ply\nformat ") + (binary ? "binary_little_endian" : "ascii") +
                      " 1.0\nelement face 1\nproperty list uchar int vertex_indices\n" + extra +
                      "element vertex " + vertices +
                      "\nproperty float x\nproperty float y\nproperty float z\nend_header\n";
    if (!binary) return out + "3 0 1 2\n0 0 0\n1 0 0\n0 1 0\n";
    put<std::uint8_t>(out, 3);
    // T is deduced from the loop variable, so its declared type fixes the four bytes of each
    // value. The nine floats make the 36 bytes named in the messages.
    for (std::int32_t corner : {0, 1, 2}) put(out, corner);
    for (float p : {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}) put(out, p);
    return out;
}

// Counts are weighed against the bytes left before a row is read: a row
// takes at least its fixed binary size, or a byte for each ASCII value. Rows
// with no properties hold nothing, and are skipped whatever their count.
TEST(PlyInput, RefusesRowCountsTheRestOfTheFileCannotHold) {
    // This count fits a signed 64-bit integer, but multiplied by a 12-byte row it overflows even
    // an unsigned one, so a check by plain multiplication could wrap round and let it pass.
    const std::string huge = "9000000000000000000";
    const std::string empty = "element padding " + huge + "\n";
    // ASCII has 19 bytes left after the face's last index: its newline and three rows of 6. Seven
    // vertices need at least 7 * 3 = 21 and are refused at once; six need 18, pass, and run out at
    // vertex 3. In binary, the ten list counts read as zero because the vertex data starts with 12
    // zero bytes, leaving 36 - 10 = 26.
    const struct {
        std::string data;
        std::string message;  // none: the triangle reads
    } cases[] = {
        {tinyPly(false, ""), ""},
        {tinyPly(true, ""), ""},
        {tinyPly(false, "", huge),
         "m.ply:5: " + huge + " vertex rows cannot fit in the 19 bytes left"},
        {tinyPly(true, "", huge), "m.ply:5: " + huge + " vertex rows cannot fit in the 36 bytes"},
        {tinyPly(true, "", "4"), "m.ply:5: 4 vertex rows cannot fit in the 36 bytes left"},
        {tinyPly(false, "", "7"), "m.ply:5: 7 vertex rows cannot fit in the 19 bytes left"},
        {tinyPly(false, "element edge 10\nproperty int a\nproperty int b\n"),
         "m.ply:5: 10 edge rows cannot fit in the 19 bytes left"},
        {tinyPly(true, "element edge 10\nproperty list int int path\n"),
         "m.ply:5: 10 edge rows cannot fit in the 36 bytes left"},
        {tinyPly(false, "", "6"), "the data ends early at vertex 3"},
        // Ten empty lists with a byte for each count fit, and take the vertices' bytes.
        {tinyPly(true, "element edge 10\nproperty list uchar int path\n"),
         "m.ply:7: 3 vertex rows cannot fit in the 26 bytes left"},
        {tinyPly(false, empty), ""},
        {tinyPly(true, empty), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        if (c.message.empty()) {
            // The accepted cases include the huge element without properties, so its rows must not
            // disturb the vertices that follow.
            const ControlMesh mesh = io::parsePly(c.data, "m.ply");
            EXPECT_EQ(mesh.positions, (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0}));
            EXPECT_EQ(mesh.faceVertexIndices, (std::vector<int>{0, 1, 2}));
            continue;
        }
        try {
            io::parsePly(c.data, "m.ply");
            ADD_FAILURE() << "no error";
        } catch (const io::LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace qelsubd::cli
