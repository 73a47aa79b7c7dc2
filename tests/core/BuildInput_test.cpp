// The array factories check what they are given: bad counts, indices and
// missing arrays give null and a message; the arrays that may be absent
// make a working mesh.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <sstream>
#include <string>

#include "support/TestMeshes.h"

namespace qelsubd::test {
namespace {

// The arrays as pointers, so that a case can take one away.
struct Arrays {
    // The pointers aim into this object's own data, so a case may change elements in place and
    // build() sees it. Copying an Arrays or resizing its vectors would leave the pointers on the
    // old storage.
    MeshData data;
    int numVertices, numUVs, numFaces;
    const float* positions;
    const float* uvs;
    const int* counts;
    const int* indices;
    const int* uvIndices;
    const int* ids;

    // Pointers are taken from the member after the move, not from the parameter, which no longer
    // holds the arrays.
    explicit Arrays(MeshData mesh) : data(std::move(mesh)) {
        numVertices = data.numVertices();
        numUVs = data.numUVs();
        numFaces = data.numFaces();
        positions = data.positions.data();
        uvs = data.uvs.data();
        counts = data.faceVertexCounts.data();
        indices = data.faceVertexIndices.data();
        uvIndices = data.faceUVIndices.data();
        ids = data.faceIds.data();
    }
    QelSubd* build() const {
        return QelSubd::build(numVertices, positions, numUVs, uvs, numFaces, counts, indices,
                              uvIndices, ids, false, false);
    }
    // This form takes neither texture arrays nor face tags, so spoiling those has no effect on it.
    // As with build(), the caller owns the result.
    QelSubd* buildWithoutUVs() const {
        return QelSubd::build(numVertices, positions, numFaces, counts, indices, false, false);
    }
};

struct Case {
    const char* name;
    std::function<void(Arrays&)> spoil;
};

// One count for each of the two faces. Their sum, 2147483648, is one more than an int holds,
// though each count alone fits.
const std::vector<int> kTooManyCorners = {INT_MAX, 1};

// The mesh has five vertices and seven corners, a triangle's three and a quad's four. Vertex index
// 5 is therefore the first invalid one, and corner 6 is the last, so a check that stops early
// would miss it.
const Case kBadInput[] = {
    {"negative vertex count", [](Arrays& a) { a.numVertices = -1; }},
    {"negative face count", [](Arrays& a) { a.numFaces = INT_MIN; }},
    {"vertex index = vertex count", [](Arrays& a) { a.data.faceVertexIndices[5] = 5; }},
    {"negative vertex index", [](Arrays& a) { a.data.faceVertexIndices[0] = -1; }},
    {"vertex index INT_MIN", [](Arrays& a) { a.data.faceVertexIndices[6] = INT_MIN; }},
    {"negative corner count", [](Arrays& a) { a.data.faceVertexCounts[1] = -4; }},
    {"corners past the int range", [](Arrays& a) { a.counts = kTooManyCorners.data(); }},
    {"no positions", [](Arrays& a) { a.positions = nullptr; }},
    {"no corner counts", [](Arrays& a) { a.counts = nullptr; }},
    {"no corner indices", [](Arrays& a) { a.indices = nullptr; }},
};

// Texture arrays matter only to the form that takes them.
const Case kBadTextureInput[] = {
    {"negative texture count", [](Arrays& a) { a.numUVs = -2; }},
    {"no texture coordinates", [](Arrays& a) { a.uvs = nullptr; }},
    {"no texture indices for the coordinates", [](Arrays& a) { a.uvIndices = nullptr; }},
};

// Builds from spoiled arrays while stdout is captured, then expects null and a single line with
// the refusal prefix.
void expectRefused(const Case& c, bool withUVs) {
    SCOPED_TRACE(testing::Message() << c.name << (withUVs ? "" : ", form without texture"));
    Arrays arrays(triangleAndQuadMesh());
    c.spoil(arrays);
    testing::internal::CaptureStdout();
    QelSubd* mesh = withUVs ? arrays.build() : arrays.buildWithoutUVs();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(mesh, nullptr);
    // Does nothing for the expected null, but frees the mesh if the input was wrongly accepted.
    delete mesh;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It also catches empty output, which the next check would let through because size() - 1
    // wraps round to npos.
    EXPECT_EQ(printed.rfind("Subd::build() refused: ", 0), 0u) << printed;
    EXPECT_EQ(printed.find('\n'), printed.size() - 1) << "one line: " << printed;
}

TEST(BuildInput, BadArraysGiveNullAndAMessage) {
    for (const Case& c : kBadInput) {
        expectRefused(c, true);
        expectRefused(c, false);
    }
    // Only the textured form is tried, since the other never receives these arrays and would build
    // a mesh.
    for (const Case& c : kBadTextureInput) expectRefused(c, true);
}

// The arrays that may be null, with the counts that allow it; the mesh
// then refines, evaluates and round-trips through text.
TEST(BuildInput, ArraysThatMayBeAbsent) {
    const Case table[] = {
        {"no face tags", [](Arrays& a) { a.ids = nullptr; }},
        {"no texture at all",
         [](Arrays& a) {
             // The count has to go to zero along with the pointers; null texture arrays with a
             // count left above zero are among the refused cases.
             a.numUVs = 0;
             a.uvs = nullptr;
             a.uvIndices = nullptr;
         }},
        {"no texture, no tags",
         [](Arrays& a) {
             a.numUVs = 0;
             a.uvs = nullptr;
             a.uvIndices = nullptr;
             a.ids = nullptr;
         }},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        Arrays arrays(triangleAndQuadMesh());
        c.spoil(arrays);
        std::unique_ptr<QelSubd> mesh(arrays.build());
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->getNumFaceVertices(), 7);
        // Without a tag array, faces report tag 0.
        if (!arrays.ids) {
            EXPECT_EQ(mesh->getFaceId(0), 0);
            EXPECT_EQ(mesh->getFaceId(1), 0);
        }
        double p[3];
        EXPECT_TRUE(mesh->evaluatePosition(1, 0.3, 0.6, p, nullptr, nullptr));
        mesh->subdivide(1);
        // Face 5 exists only after the subdivision, as the base mesh has just two faces, so this
        // evaluates on the refined mesh.
        EXPECT_TRUE(mesh->evaluatePosition(5, 0.3, 0.6, p, nullptr, nullptr));
        std::stringstream text;
        ASSERT_TRUE(mesh->write(text));
        std::unique_ptr<QelSubd> back(QelSubd::build());
        EXPECT_TRUE(back->read(text));
    }
    // Nothing at all: every pointer may be null.
    std::unique_ptr<QelSubd> empty(QelSubd::build(0, nullptr, 0, nullptr, 0, nullptr, nullptr,
                                                  nullptr, nullptr, false, false));
    // An empty mesh is a valid result and must be distinguishable from a refusal, which gives
    // null.
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isEmpty());
    std::unique_ptr<QelSubd> emptyPlain(
        QelSubd::build(0, nullptr, 0, nullptr, nullptr, false, false));
    ASSERT_NE(emptyPlain, nullptr);
    // Faces without corners need no index array.
    const int noCorners[2] = {0, 0};
    // The corner counts add up to zero, so no index would be read and null is accepted here,
    // unlike in the "no corner indices" case. Both faces are still counted.
    std::unique_ptr<QelSubd> bare(QelSubd::build(0, nullptr, 0, nullptr, 2, noCorners, nullptr,
                                                 nullptr, nullptr, false, false));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getNumFaces(false), 2);
}

}  // namespace
}  // namespace qelsubd::test
