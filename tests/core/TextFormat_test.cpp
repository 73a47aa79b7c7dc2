#include <gtest/gtest.h>

#include <limits>
#include <sstream>

#include "support/HandRefined.h"
#include "support/Internal.h"
#include "support/TestMeshes.h"

namespace qelsubd::test {
namespace {

const char* const kQuadText =
    "\t\t4 1 1\n"
    "\t\t0 0 0 1 0 0 1 1 0 0 1 0 \n"
    "\t\t0 0 \n"
    "\t\t7 \n"
    "\t\t4 \n"
    "\t\t0 1 2 3 \n"
    "\t\t0 0 0 0 \n";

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

std::string textOf(QelSubd& mesh) {
    std::ostringstream out;
    EXPECT_TRUE(mesh.write(out));
    return out.str();
}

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
        EXPECT_EQ(a.mesh.positions, b.mesh.positions);  // short decimals survive six digits
        EXPECT_EQ(a.mesh.uvs, b.mesh.uvs);
        EXPECT_EQ(a.mesh.faceOffsets, b.mesh.faceOffsets);
        EXPECT_EQ(a.mesh.faceUVIndices, b.mesh.faceUVIndices);
        EXPECT_EQ(a.mesh.hasNonQuads.load(), b.mesh.hasNonQuads.load());
    }
}

TEST(TextFormat, SixSignificantDigits) {
    auto quad = unitQuad();
    implOf(*quad).mesh.positions[0][0] = 1.2345678f;
    std::string text = textOf(*quad);
    EXPECT_NE(text.find("\t\t1.23457 0 0 1 "), std::string::npos);
    std::unique_ptr<QelSubd> back(QelSubd::build());
    ASSERT_TRUE(readText(*back, text));
    EXPECT_EQ(back->getVertexPosition(0)[0], 1.23457f);
}

TEST(TextFormat, BeyondFloatRangeReadsAsInfinity) {
    std::unique_ptr<QelSubd> mesh(QelSubd::build());
    ASSERT_TRUE(readText(*mesh, "1 0 0 1e39 -1e39 0"));
    EXPECT_EQ(mesh->getVertexPosition(0)[0], std::numeric_limits<float>::infinity());
    EXPECT_EQ(mesh->getVertexPosition(0)[1], -std::numeric_limits<float>::infinity());
}

TEST(TextFormat, CompleteTextWithoutFinalLineEnd) {
    std::string text = kQuadText;
    text.pop_back();
    std::unique_ptr<QelSubd> mesh(QelSubd::build());
    EXPECT_TRUE(readText(*mesh, text));
}

TEST(TextFormat, WriteReportsAFailedStream) {
    auto quad = unitQuad();
    std::ostringstream out;
    out.setstate(std::ios::badbit);
    EXPECT_FALSE(quad->write(out));
}

// A failed read leaves the object exactly as it was, derived data included.
void expectRejected(const std::string& text) {
    auto mesh = buildMesh(triangleAndQuadMesh());
    implOf(*mesh).ensureTopology();
    mesh->setLevel(1);
    const std::string before = textOf(*mesh);
    EXPECT_FALSE(readText(*mesh, text));
    EXPECT_EQ(textOf(*mesh), before);
    EXPECT_EQ(mesh->getLevel(), 1);
    EXPECT_TRUE(implOf(*mesh).topology.topologyBuilt.load());
    EXPECT_EQ(implOf(*mesh).topology.edges.size(), 6u);
}

TEST(TextFormat, RejectsHostileText) {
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
    };
    for (const char* text : table) {
        SCOPED_TRACE(text);
        expectRejected(text);
    }
}

TEST(TextFormat, RejectsEveryTruncation) {
    const std::string text = kQuadText;
    const size_t complete = text.find_last_not_of(" \t\n") + 1;
    for (size_t cut = 0; cut < complete; ++cut) {
        SCOPED_TRACE(cut);
        expectRejected(text.substr(0, cut));
    }
}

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
    impl.topology.hasUVTopology = false;
    impl.limitPositions.assign(13, Float3{1, 2, 3});
    impl.limitsBuilt.store(true);

    ASSERT_TRUE(readText(*mesh, kQuadText));
    EXPECT_EQ(mesh->getLevel(), 0);
    EXPECT_TRUE(mesh->is3dBndHard());
    EXPECT_TRUE(mesh->getUseLogicalIds());
    EXPECT_TRUE(impl.recordBaseFaces);
    EXPECT_FALSE(impl.topology.topologyBuilt.load());
    EXPECT_TRUE(impl.topology.edges.empty());
    EXPECT_EQ(impl.topology.edgeLookup.slotCount(), 0);
    EXPECT_FALSE(impl.limitsBuilt.load());
    EXPECT_TRUE(impl.limitPositions.empty());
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
    EXPECT_EQ(text.substr(dump.size()), textOf(*mesh));

    std::unique_ptr<QelSubd> reader(QelSubd::build());
    EXPECT_FALSE(readText(*reader, text));

    auto quads = buildMesh(gridMesh(2, 1));
    quads->setUseLogicalIds(true);
    const std::string quadDump = textOf(*quads);
    EXPECT_EQ(quadDump.substr(0, quadDump.find("\t\t")),
              "base face ids to logical face ids : \n0 -> 0 \n1 -> 1 \n\n"
              "logical face ids to internal face ids : \n0 -> 0 \n1 -> 1 \n\n");
}

}  // namespace
}  // namespace qelsubd::test
