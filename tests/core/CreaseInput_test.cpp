// Sharpness and holes through the public calls: refused input changes
// nothing, copies and the text keep everything bit for bit, and the
// evaluations refuse what they cannot evaluate yet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>

#include "support/GatherMeshes.h"
#include "support/MeshText.h"
#include "support/MessageCapture.h"
#include "support/TestMeshes.h"

namespace qelsubd::test {
namespace {

// Grid 3 x 3: vertex (i, j) is 4j + i; face 4 is the centre.
std::unique_ptr<QelSubd> creasedGrid() {
    // The creased edges 5-6 and 6-10 and the sharp vertex 9 = (1, 2) all lie on the centre face,
    // and the hole is the corner face 0. One third has no exact binary or short decimal form, so
    // text written with too few digits would change it. The checks are EXPECT because a gtest
    // ASSERT returns without a value and does not compile in a function that returns one.
    auto mesh = buildMesh(gridMesh(3, 3));
    const int pairs[4] = {5, 6, 6, 10};
    const float sharpness[2] = {1.0f / 3.0f, 10.0f};
    const int vertex = 9;
    const float vertexSharpness = 2.75f;
    const int hole = 0;
    EXPECT_TRUE(mesh->setEdgeSharpness(2, pairs, sharpness));
    EXPECT_TRUE(mesh->setVertexSharpness(1, &vertex, &vertexSharpness));
    EXPECT_TRUE(mesh->setFaceHoles(1, &hole, true));
    return mesh;
}

TEST(CreaseInput, RefusedInputChangesNothingAndSaysWhy) {
    MessageCapture capture;
    std::vector<std::string>& messages = capture.messages;
    auto mesh = creasedGrid();
    // Taken with creases and a hole already set, so the comparison at the end also shows that
    // refused calls leave earlier settings alone.
    const std::string before = textOf(*mesh);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        int pairs[4];
        float sharpness[2];
        const char* message;
    };
    // The first entry of each is good: nothing of a refused call is kept.
    const Case edgeCases[] = {
        {{0, 1, 0, 5},
         {1, 1},
         "Subd::setEdgeSharpness() refused: (0, 5) is not an edge of the mesh\n"},
        {{0, 1, 2, 2},
         {1, 1},
         "Subd::setEdgeSharpness() refused: (2, 2) is not an edge of the mesh\n"},
        {{0, 1, 1, 16},
         {1, 1},
         "Subd::setEdgeSharpness() refused: 16 is not a vertex of the mesh\n"},
        {{0, 1, -1, 0},
         {1, 1},
         "Subd::setEdgeSharpness() refused: -1 is not a vertex of the mesh\n"},
        {{0, 1, 1, 2},
         {1, -1},
         "Subd::setEdgeSharpness() refused: sharpness -1 of edge (1, 2) is negative or not "
         "finite\n"},
        {{0, 1, 1, 2},
         {1, nan},
         "Subd::setEdgeSharpness() refused: sharpness nan of edge (1, 2) is negative or not "
         "finite\n"},
        {{0, 1, 1, 2},
         {1, inf},
         "Subd::setEdgeSharpness() refused: sharpness inf of edge (1, 2) is negative or not "
         "finite\n"},
    };
    // Clearing first makes the size check mean one message per refused call. In the first case
    // vertex 5 is (1, 1), so (0, 5) is the diagonal of face 0: both vertices exist but no edge
    // joins them.
    for (const Case& c : edgeCases) {
        messages.clear();
        EXPECT_FALSE(mesh->setEdgeSharpness(2, c.pairs, c.sharpness));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], c.message);
    }
    // Vertices run from 0 to 15 and faces from 0 to 8, so 16 and 9 are the first ids past the end.
    // As above, a good entry comes first in each pair.
    const int vertices[2] = {0, 16};
    const float ones[2] = {1, 1};
    const float negative[2] = {1, -0.5f};
    const int faces[2] = {1, 9};
    EXPECT_FALSE(mesh->setVertexSharpness(2, vertices, ones));
    const int good[2] = {0, 1};
    EXPECT_FALSE(mesh->setVertexSharpness(2, good, negative));
    EXPECT_FALSE(mesh->setFaceHoles(2, faces, true));
    EXPECT_FALSE(mesh->setEdgeSharpness(-1, nullptr, nullptr));
    EXPECT_FALSE(mesh->setEdgeSharpness(1, nullptr, ones));
    EXPECT_EQ(messages.back(), "Subd::setEdgeSharpness() refused: null array\n");
    // One comparison covers every refused call of the test, since any entry kept along the way
    // would still be in the text.
    EXPECT_EQ(textOf(*mesh), before);
}

TEST(CreaseInput, CopiesAndTheTextKeepEverythingBitForBit) {
    auto mesh = creasedGrid();
    const std::string text = textOf(*mesh);
    // The header holds the counts of sharp edges, sharp vertices and holes, in that order.
    EXPECT_NE(text.find("\t\tcreases 2 1 1\n"), std::string::npos);
    auto read = std::unique_ptr<QelSubd>(QelSubd::build());
    std::istringstream in(text);
    ASSERT_TRUE(read->read(in));
    std::unique_ptr<QelSubd> copy(QelSubd::build(mesh.get()));
    // Starts as a smaller mesh without creases, so the assignment has to replace the faces as well
    // as the sharpness.
    auto assigned = buildMesh(gridMesh(1, 1));
    *assigned = *mesh;
    for (QelSubd* other : {read.get(), copy.get(), assigned.get()}) {
        const float third = 1.0f / 3.0f;
        // Asks for the edge as (6, 5) although it was set as (5, 6): the order of the ends does
        // not matter. Binding to a const reference gives a returned value an address for memcmp,
        // valid until the end of the full expression.
        EXPECT_EQ(std::memcmp(&third, &static_cast<const float&>(other->getEdgeSharpness(6, 5)),
                              sizeof third),
                  0);
        EXPECT_EQ(other->getEdgeSharpness(10, 6), 10.0f);
        EXPECT_EQ(other->getVertexSharpness(9), 2.75f);
        EXPECT_TRUE(other->isFaceHole(0));
        EXPECT_EQ(textOf(*other), text);
    }
    // Refined, the sharp edges are split and lowered; the hole has children.
    mesh->subdivide(1);
    // Edge 5-6 at 1/3 falls to zero after one step and is gone, while 6-10 at 10 is infinitely
    // sharp and leaves two halves still at 10. Hence two sharp edges, not four. Vertex 9 keeps its
    // id and drops from 2.75 to 1.75.
    EXPECT_EQ(mesh->getNumSharpEdges(), 2);
    EXPECT_EQ(mesh->getNumSharpVertices(), 1);
    EXPECT_EQ(mesh->getVertexSharpness(9), 1.75f);
    EXPECT_EQ(mesh->getNumHoleFaces(), 4);
    // The lists say the same as the single getters, in ascending order.
    std::vector<int> pairs, vertices, holes;
    std::vector<float> edgeSharpness, vertexSharpness;
    mesh->getSharpEdges(pairs, edgeSharpness);
    mesh->getSharpVertices(vertices, vertexSharpness);
    mesh->getHoleFaces(holes);
    ASSERT_EQ(pairs.size(), 4u);
    EXPECT_EQ(edgeSharpness, (std::vector<float>{10.0f, 10.0f}));
    // Each pair has its lower id first. The first ids of the pairs may be equal, as two edges can
    // share their lower vertex.
    EXPECT_TRUE(pairs[0] < pairs[1] && pairs[2] < pairs[3] && pairs[0] <= pairs[2]);
    for (int e = 0; e < 2; ++e)
        EXPECT_EQ(mesh->getEdgeSharpness(pairs[2 * e + 1], pairs[2 * e]), 10.0f);
    EXPECT_EQ(vertices, (std::vector<int>{9}));
    EXPECT_EQ(vertexSharpness, (std::vector<float>{1.75f}));
    ASSERT_EQ(holes.size(), 4u);
    EXPECT_TRUE(std::is_sorted(holes.begin(), holes.end()));
    for (int f : holes) EXPECT_TRUE(mesh->isFaceHole(f));
}

TEST(CreaseInput, TextWithoutCreasesIsAsBefore) {
    const std::string plain = textOf(*buildMesh(gridMesh(2, 1)));
    EXPECT_EQ(plain.find("creases"), std::string::npos);
    auto mesh = creasedGrid();
    std::istringstream in(plain);
    // The target has creases and a hole beforehand, so reading text without a section must clear
    // them, not merely add nothing.
    ASSERT_TRUE(mesh->read(in));
    EXPECT_EQ(mesh->getNumSharpEdges() + mesh->getNumSharpVertices() + mesh->getNumHoleFaces(), 0);
    EXPECT_EQ(textOf(*mesh), plain);
    // A broken section refuses the whole text.
    for (const char* section : {"creases 1 0 0 0 5 1 ", "creases 1 0 0 0 1 -1 ",
                                "creases 0 1 0 3 nan ", "creases 0 0 1 9 ", "crease 0 0 0 "}) {
        // The plain grid has six vertices and two faces. In turn the sections name a pair that is
        // no edge, a negative sharpness, a sharpness that is not a number, a face past the end,
        // and a misspelt keyword. After each failed read the mesh must still write the plain text,
        // so nothing read before the error may stick.
        std::istringstream bad(plain + section);
        EXPECT_FALSE(mesh->read(bad)) << section;
        EXPECT_EQ(textOf(*mesh), plain);
    }
}

// A star of 1024 sectors of 3 x 3 faces: an infinitely sharp spoke from the
// centre to the rim makes a dart of 1024 edges at the centre, which is
// refused (beyond what the cut's walk holds); a hole on the far side.
TEST(CreaseInput, HolesAndCreasedNeighbourhoodsAreRefusedOnce) {
    MessageCapture capture;
    std::vector<std::string>& messages = capture.messages;
    const StarMesh star = starMesh(1024, 3, true);
    auto mesh = buildMesh(star.data);
    // The same star without hole or creases, as the reference for the faces that must not be
    // affected.
    auto whole = buildMesh(star.data);
    const int hole = star.face(3, 2, 2);
    ASSERT_TRUE(mesh->setFaceHoles(1, &hole, true));
    std::vector<int> spoke;
    // Three edges end to end, from ring 0 to ring 3 along one sector boundary, given as vertex
    // pairs.
    for (int i = 0; i < 3; ++i)
        spoke.insert(spoke.end(), {star.vertex(0, i, 0), star.vertex(0, i + 1, 0)});
    const float s[3] = {10.0f, 10.0f, 10.0f};
    ASSERT_TRUE(mesh->setEdgeSharpness(3, spoke.data(), s));
    const int dart = star.face(0, 0, 0);
    double p[3], q[3], st[2];
    // The second round repeats every refusal. The hole is refused four times and the dart face
    // twice, yet the list below holds one message for each, in the order they were first met.
    for (int k = 0; k < 2; ++k) {
        EXPECT_FALSE(mesh->evaluatePosition(hole, 0.5, 0.5, p, nullptr, nullptr));
        EXPECT_FALSE(mesh->evaluateUV(hole, 0.5, 0.5, &st[0], &st[1]));
        EXPECT_FALSE(mesh->evaluatePosition(dart, 0.5, 0.5, p, nullptr, nullptr));
    }
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "Subd::eval() called on hole face " + std::to_string(hole) + "\n",
                            "Subd::eval() on face " + std::to_string(dart) +
                                ": a dart is not evaluated yet\n"}));
    EXPECT_FALSE(mesh->isFaceEvaluable(hole));
    EXPECT_FALSE(mesh->isFaceEvaluable(dart));
    // Faces beside the hole, and clear of the crease, evaluate as without them.
    const int beside[3] = {star.face(3, 1, 2), star.face(3, 2, 1), star.face(2, 2, 2)};
    // Compared bit for bit: a hole or a crease elsewhere must not alter the result even by
    // rounding.
    for (int f : beside) {
        EXPECT_TRUE(mesh->isFaceEvaluable(f));
        ASSERT_TRUE(mesh->evaluatePosition(f, 0.25, 0.75, p, nullptr, nullptr));
        ASSERT_TRUE(whole->evaluatePosition(f, 0.25, 0.75, q, nullptr, nullptr));
        EXPECT_EQ(std::memcmp(p, q, sizeof p), 0);
    }
    const int faces[3] = {hole, dart, beside[0]};
    const double uv[3] = {0.5, 0.5, 0.5};
    bool ok[3];
    // The outputs are all null, so only the flags and the returned count of successes matter. Two
    // refused faces ahead of the good one must not stop the batch: it returns 1 and ok[2] is true.
    EXPECT_EQ(mesh->evaluateMany(3, faces, uv, uv, nullptr, nullptr, nullptr, nullptr, nullptr, ok),
              1);
    EXPECT_TRUE(ok[2]);
}

}  // namespace
}  // namespace qelsubd::test
