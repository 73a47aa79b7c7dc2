/*
 * Checks the text form of a mesh in both directions: the exact layout, floats that return bit for
 * bit, independence from the caller's stream format, and refusal of malformed text. Most tests go
 * through textOf and readText, which run write and read on string streams, and then inspect the
 * internals through implOf. A successful read must replace the mesh and drop what was derived from
 * the old one, while a failed read must leave both alone.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>

#include "support/HandRefined.h"
#include "support/Internal.h"
#include "support/TestMeshes.h"

namespace qelsubd::test {
namespace {

// The first line counts vertices, texture coordinates and faces. Then come positions, texture
// coordinates, face ids, corners per face, vertex indices and texture indices, one line each. The
// two leading tabs and the space after each list entry belong to the expected text.
const char* const kQuadText =
    "\t\t4 1 1\n"
    "\t\t0 0 0 1 0 0 1 1 0 0 1 0 \n"
    "\t\t0 0 \n"
    "\t\t7 \n"
    "\t\t4 \n"
    "\t\t0 1 2 3 \n"
    "\t\t0 0 0 0 \n";

// The same quad as kQuadText, built through the mesh interface. Its id 7 differs from its index 0,
// so a mix-up of the two would show, and all four corners share one texture coordinate.
std::unique_ptr<QelSubd> unitQuad() {
    MeshData quad;
    quad.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    quad.uvs = {0, 0};
    quad.faceVertexCounts = {4};
    quad.faceVertexIndices = {0, 1, 2, 3};
    quad.faceUVIndices = {0, 0, 0, 0};
    quad.faceIds = {7};
    return buildMesh(quad);
}

// A failed write is recorded as a test failure, but the text so far is still returned and the test
// goes on.
std::string textOf(QelSubd& mesh) {
    std::ostringstream out;
    EXPECT_TRUE(mesh.write(out));
    return out.str();
}

// The result goes back unchecked, because some tests need the read to succeed and others need it
// to fail.
bool readText(QelSubd& mesh, const std::string& text) {
    std::istringstream in(text);
    return mesh.read(in);
}

TEST(TextFormat, WritesTheQuadExactly) {
    auto quad = unitQuad();
    EXPECT_EQ(textOf(*quad), kQuadText);
}

TEST(TextFormat, EmptyObject) {
    std::unique_ptr<QelSubd> empty(QelSubd::build());
    // With all counts 0 the six lists still get their lines, each holding only the two tabs.
    EXPECT_EQ(textOf(*empty), "\t\t0 0 0\n\t\t\n\t\t\n\t\t\n\t\t\n\t\t\n\t\t\n");
    std::unique_ptr<QelSubd> other(QelSubd::build());
    EXPECT_TRUE(readText(*other, textOf(*empty)));
    EXPECT_TRUE(other->isEmpty());
    EXPECT_TRUE(implOf(*other).mesh.faceOffsets.empty());
}

TEST(TextFormat, ReadsTheQuadBack) {
    std::unique_ptr<QelSubd> mesh(QelSubd::build());
    ASSERT_TRUE(readText(*mesh, kQuadText));
    QelSubdImpl& impl = implOf(*mesh);
    // One face gives one entry, its start 0; there is no closing total of 4.
    EXPECT_EQ(impl.mesh.faceOffsets, std::vector<int>{0});
    EXPECT_FALSE(impl.mesh.hasNonQuads.load());
    EXPECT_EQ(impl.mesh.faceIds, std::vector<int>{7});
    EXPECT_EQ(impl.mesh.faceVertexIndices, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(impl.mesh.positions[2], (Float3{1, 1, 0}));
    EXPECT_EQ(textOf(*mesh), kQuadText);
}

TEST(TextFormat, RoundTripsAndMarksNonQuads) {
    for (const MeshData& data : {triangleAndQuadMesh(), cubeMesh(), gridMesh(2, 2)}) {
        auto mesh = buildMesh(data);
        const std::string text = textOf(*mesh);
        std::unique_ptr<QelSubd> copy(QelSubd::build());
        ASSERT_TRUE(readText(*copy, text));
        EXPECT_EQ(textOf(*copy), text);
        const QelSubdImpl& a = implOf(*mesh);
        const QelSubdImpl& b = implOf(*copy);
        EXPECT_EQ(a.mesh.positions, b.mesh.positions);
        EXPECT_EQ(a.mesh.uvs, b.mesh.uvs);
        // The text carries corner counts but neither offsets nor the non-quad flag, so equal texts
        // would not prove that the reader derived these correctly.
        EXPECT_EQ(a.mesh.faceOffsets, b.mesh.faceOffsets);
        EXPECT_EQ(a.mesh.faceUVIndices, b.mesh.faceUVIndices);
        EXPECT_EQ(a.mesh.hasNonQuads.load(), b.mesh.hasNonQuads.load());
    }
}

// Comparing bits tells -0 from 0, which == calls equal. The copy through memcpy avoids the
// undefined behaviour of reading a float through an integer pointer.
uint32_t bitsOf(float x) {
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// Every float comes back with its bits, the ends of the range, subnormals
// and infinities included; a NaN comes back a NaN of the same sign.
TEST(TextFormat, FloatsSurviveTheRoundTripBitForBit) {
    const float inf = std::numeric_limits<float>::infinity();
    const float table[] = {1.2345678f,
                           0.1f,
                           1.0f / 3.0f,
                           -0.0f,
                           16777215.0f,
                           7.038531e-26f,
                           FLT_MIN,
                           std::numeric_limits<float>::denorm_min(),
                           1e-40f,
                           FLT_MAX,
                           -FLT_MAX,
                           std::nextafter(1.0f, 2.0f),
                           inf,
                           -inf,
                           std::numeric_limits<float>::quiet_NaN(),
                           -std::numeric_limits<float>::quiet_NaN()};
    for (float x : table) {
        SCOPED_TRACE(testing::Message() << std::hexfloat << x);
        auto quad = unitQuad();
        QelSubdImpl& source = implOf(*quad);
        // Each table value is also tried negated and halved: FLT_MIN / 2 is subnormal, and half of
        // the smallest subnormal rounds to 0. The expected values are therefore taken from the
        // source mesh, not from the table.
        source.mesh.positions[1] = {x, -x, x / 2};
        source.mesh.uvs[0] = {x, 0.5f};
        std::unique_ptr<QelSubd> back(QelSubd::build());
        ASSERT_TRUE(readText(*back, textOf(*quad)));
        const QelSubdImpl& read = implOf(*back);
        for (int k = 0; k < 3; ++k) {
            const float written = source.mesh.positions[1][k];
            const float got = read.mesh.positions[1][k];
            // A NaN never compares equal and its payload is not promised, so only its kind and
            // sign are checked.
            if (std::isnan(written)) {
                EXPECT_TRUE(std::isnan(got));
                EXPECT_EQ(std::signbit(got), std::signbit(written));
            } else {
                EXPECT_EQ(bitsOf(got), bitsOf(written)) << "coordinate " << k;
            }
        }
        if (!std::isnan(x)) {
            EXPECT_EQ(bitsOf(read.mesh.uvs[0][0]), bitsOf(x));
        }
    }
}

// Texts of the writer that used six significant digits, and numbers as a
// host may have typed them, read as they always did.
TEST(TextFormat, ReadsEarlierAndHandWrittenNumbers) {
    const float inf = std::numeric_limits<float>::infinity();
    // 1e-400 is too small even for a double and still reads as 0, whereas the overflowing 1e400 is
    // refused in RejectsHostileText.
    const std::pair<const char*, float> table[] = {{"1.23457", 1.23457f},
                                                   {"+1.5", 1.5f},
                                                   {"-0", -0.0f},
                                                   {".5", 0.5f},
                                                   {"2.", 2.0f},
                                                   {"1e+10", 1e10f},
                                                   {"1E-3", 1e-3f},
                                                   {"1e-400", 0.0f},
                                                   {"3.40282347e+38", FLT_MAX},
                                                   {"-3.4028235e38", -FLT_MAX},
                                                   {"inf", inf},
                                                   {"-inf", -inf}};
    for (const auto& [number, value] : table) {
        SCOPED_TRACE(number);
        std::unique_ptr<QelSubd> mesh(QelSubd::build());
        // The header announces one vertex, no texture coordinates and no faces, so the number
        // under test is the vertex's y coordinate.
        ASSERT_TRUE(readText(*mesh, std::string("1 0 0 0 ") + number + " 0"));
        EXPECT_EQ(bitsOf(mesh->getVertexPosition(0)[1]), bitsOf(value));
    }
}

// Thousands separators of the host's locale.
struct Grouping : std::numpunct<char> {
    char do_thousands_sep() const override { return ','; }
    // The character with value 3 asks for groups of three digits, so 1234567 would print as
    // 1,234,567.
    std::string do_grouping() const override { return "\3"; }
};

// The caller's formatting neither changes the text nor is changed by it.
TEST(TextFormat, WriteIgnoresAndKeepsTheStreamFormat) {
    auto quad = unitQuad();
    // These values suffer visibly if the caller's format leaks in: 1e-7 in fixed notation with two
    // decimals becomes 0.00, and the id 1234567 in uppercase hexadecimal becomes 12D687.
    implOf(*quad).mesh.positions[2] = {1e-7f, 123456.78f, 0.1f};
    implOf(*quad).mesh.faceIds[0] = 1234567;
    const std::string plain = textOf(*quad);

    std::ostringstream out;
    // The locale takes ownership of the facet, which is why nothing deletes it here.
    const std::locale grouped(std::locale::classic(), new Grouping);
    out.imbue(grouped);
    out << std::fixed << std::setprecision(2) << std::hex << std::showpos << std::uppercase
        << std::setw(12);
    const std::ios::fmtflags flags = out.flags();
    ASSERT_TRUE(quad->write(out));
    EXPECT_EQ(out.str(), plain);
    EXPECT_EQ(out.flags(), flags);
    EXPECT_EQ(out.precision(), 2);
    // Formatted output resets the width to 0, so write can leave 12 here only by restoring it or
    // by never printing through the caller's format.
    EXPECT_EQ(out.width(), 12);
    EXPECT_TRUE(out.getloc() == grouped);
    std::unique_ptr<QelSubd> back(QelSubd::build());
    ASSERT_TRUE(readText(*back, plain));
    EXPECT_EQ(implOf(*back).mesh.positions, implOf(*quad).mesh.positions);
    EXPECT_EQ(back->getFaceId(0), 1234567);
}

// 1e39 exceeds the float range but fits a double, and such a number is accepted as an infinity of
// its sign. Only beyond the double range is the text refused.
TEST(TextFormat, BeyondFloatRangeReadsAsInfinity) {
    std::unique_ptr<QelSubd> mesh(QelSubd::build());
    ASSERT_TRUE(readText(*mesh, "1 0 0 1e39 -1e39 0"));
    EXPECT_EQ(mesh->getVertexPosition(0)[0], std::numeric_limits<float>::infinity());
    EXPECT_EQ(mesh->getVertexPosition(0)[1], -std::numeric_limits<float>::infinity());
}

TEST(TextFormat, CompleteTextWithoutFinalLineEnd) {
    // Only the line end goes; the space after the last index stays.
    std::string text = kQuadText;
    text.pop_back();
    std::unique_ptr<QelSubd> mesh(QelSubd::build());
    EXPECT_TRUE(readText(*mesh, text));
}

TEST(TextFormat, WriteReportsAFailedStream) {
    auto quad = unitQuad();
    std::ostringstream out;
    // The stream is bad before the call, so the failure must be reported although no character
    // could be written.
    out.setstate(std::ios::badbit);
    EXPECT_FALSE(quad->write(out));
}

// A failed read leaves the object exactly as it was, derived data included.
void expectRejected(const std::string& text) {
    auto mesh = buildMesh(triangleAndQuadMesh());
    implOf(*mesh).ensureTopology();
    // A successful read would set the level back to 0, so a level that is still 1 shows that the
    // refusal came before any change.
    mesh->setLevel(1);
    const std::string before = textOf(*mesh);
    EXPECT_FALSE(readText(*mesh, text));
    EXPECT_EQ(textOf(*mesh), before);
    EXPECT_EQ(mesh->getLevel(), 1);
    EXPECT_TRUE(implOf(*mesh).topology.topologyBuilt.load());
    // The triangle and the quad share one edge: 3 + 4 - 1 = 6. The quad in most of the rejected
    // texts would give 4.
    EXPECT_EQ(implOf(*mesh).topology.edges.size(), 6u);
}

TEST(TextFormat, RejectsHostileText) {
    // The second entry is the start of the id maps that write puts out while logical ids are on;
    // read does not skip them. The last three are spellings that a looser number parser might take
    // in part or in full.
    const char* const table[] = {
        "",
        "base face ids to logical face ids : \n0 -> 0 \n",
        "-1 0 0",
        "0 -1 0",
        "0 0 -1",
        "x 0 0",
        "4 1 1 0 0 0 1 0 0 1 1 0 0 1 0 0 0 7 -4",                 // negative corner count
        "4 1 1 0 0 0 1 0 0 1 1 0 0 1 0 0 0 7 4 0 1 2 4 0 0 0 0",  // vertex index = V
        "4 1 1 0 0 0 1 0 0 1 1 0 0 1 0 0 0 7 4 0 1 -1 3 0 0 0 0",
        "4 1 1 0 0 0 1 0 0 1 1 0 0 1 0 0 0 7 4 0 1 2 3 0 0 0 z",
        "2000000000 0 0 1 2 3",  // counts the text cannot hold
        "0 0 2000000000 1 2",
        "3 0 2 0 0 0 1 0 0 0 1 0 0 0 2000000000 2000000000 0",  // corners past the int range
        "1 0 0 1e400 0 0",                                      // beyond double
        "1 0 0 +-1 0 0",
        "1 0 0 1.5x 0 0",
        "1 0 0 0x1p3 0 0",
    };
    for (const char* text : table) {
        SCOPED_TRACE(text);
        expectRejected(text);
    }
}

TEST(TextFormat, RejectsEveryTruncation) {
    const std::string text = kQuadText;
    // Blanks after the last index are not needed, so cuts there would still read. All numbers in
    // kQuadText have a single digit, hence each shorter cut loses at least one whole number and
    // cannot pass as a complete text with a different value.
    const size_t complete = text.find_last_not_of(" \t\n") + 1;
    for (size_t cut = 0; cut < complete; ++cut) {
        SCOPED_TRACE(cut);
        expectRejected(text.substr(0, cut));
    }
}

// Unlike a vertex index, a texture index outside the list does not make the read fail. With one
// texture coordinate, 5 and -2 are both out of range: they are kept as read, and the topology is
// then built without its texture part.
TEST(TextFormat, OutOfRangeTextureIndicesStayLegal) {
    std::unique_ptr<QelSubd> mesh(QelSubd::build());
    ASSERT_TRUE(readText(*mesh, "4 1 1 0 0 0 1 0 0 1 1 0 0 1 0 0 0 7 4 0 1 2 3 0 5 -2 0"));
    EXPECT_EQ(mesh->getFaceUVIndices()[1], 5);
    QelSubdImpl& impl = implOf(*mesh);
    impl.ensureTopology();
    EXPECT_FALSE(impl.topology.hasUVTopology);
}

TEST(TextFormat, ReadDropsEverythingDerived) {
    auto mesh = levelOneTriangleAndQuad();
    mesh->setIs3dBndHard(true);
    mesh->setUseLogicalIds(true);
    QelSubdImpl& impl = implOf(*mesh);
    impl.ensureTopology();
    // Stale values are planted on purpose. The flag is true again after the read only if the
    // texture topology was built anew, and the limit positions must be emptied as well as marked
    // unbuilt.
    impl.topology.hasUVTopology = false;
    impl.limitPositions.assign(13, Float3{1, 2, 3});
    impl.limitsBuilt.store(true);

    ASSERT_TRUE(readText(*mesh, kQuadText));
    EXPECT_EQ(mesh->getLevel(), 0);
    // The options survive a read, unlike an assignment, which puts hard boundaries back to the
    // default.
    EXPECT_TRUE(mesh->is3dBndHard());
    EXPECT_TRUE(mesh->getUseLogicalIds());
    EXPECT_TRUE(impl.recordBaseFaces);
    // The topology is the read quad's, built with its working mesh.
    EXPECT_TRUE(impl.topology.topologyBuilt.load());
    EXPECT_EQ(impl.topology.edges.size(), 4u);
    EXPECT_TRUE(impl.topology.hasUVTopology);
    EXPECT_FALSE(impl.limitsBuilt.load());
    EXPECT_TRUE(impl.limitPositions.empty());
    // The old mesh was one refinement step deep; the new one is itself a base mesh, so no record
    // of that step may remain.
    EXPECT_TRUE(impl.firstStep.baseFaceOffsets.empty());
    EXPECT_TRUE(impl.firstStep.quadBaseFace.empty());
    EXPECT_TRUE(impl.firstStep.logicalFirstQuad.empty());
    EXPECT_EQ(impl.firstStep.baseVertexCount, 0);
    EXPECT_TRUE(impl.topology.hasUVTopology);
    EXPECT_EQ(mesh->getNumVertices(true), 4);
    EXPECT_EQ(mesh->getNumFaces(false), 1);

    impl.ensureTopology();  // the new mesh builds afresh
    EXPECT_EQ(impl.topology.edges.size(), 4u);
}

TEST(TextFormat, IdMapsBeforeTheMesh) {
    auto mesh = levelOneTriangleAndQuad();
    mesh->setUseLogicalIds(true);
    const std::string text = textOf(*mesh);
    // The triangle, base face 0, became three quads, each a logical face of its own. The quad,
    // base face 1, stays the single logical face 3, whose four refined quads are the internal
    // faces 3 to 6.
    const std::string dump =
        "base face ids to logical face ids : \n"
        "0 -> 0 1 2 \n"
        "1 -> 3 \n"
        "\n"
        "logical face ids to internal face ids : \n"
        "0 -> 0 \n"
        "1 -> 1 \n"
        "2 -> 2 \n"
        "3 -> 3 4 5 6 \n"
        "\n";
    ASSERT_EQ(text.substr(0, dump.size()), dump);
    mesh->setUseLogicalIds(false);
    // After the maps comes exactly the text that is written with logical ids off.
    EXPECT_EQ(text.substr(dump.size()), textOf(*mesh));

    std::unique_ptr<QelSubd> reader(QelSubd::build());
    // Text meant to be read back must therefore be written with logical ids off.
    EXPECT_FALSE(readText(*reader, text));

    auto quads = buildMesh(gridMesh(2, 1));
    quads->setUseLogicalIds(true);
    const std::string quadDump = textOf(*quads);
    // In an unrefined mesh of quads both maps are one to one. The mesh part begins at the first
    // pair of tabs, so cutting there leaves only the maps.
    EXPECT_EQ(quadDump.substr(0, quadDump.find("\t\t")),
              "base face ids to logical face ids : \n0 -> 0 \n1 -> 1 \n\n"
              "logical face ids to internal face ids : \n0 -> 0 \n1 -> 1 \n\n");
}

}  // namespace
}  // namespace qelsubd::test
