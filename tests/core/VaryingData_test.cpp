// Varying arrays: bilinear over each face of the current mesh and over a
// non-quad's logical pieces, the same function after subdivide, carried by
// the text bit for bit, and refused on bad input with nothing changed. The
// expected values are computed here from the corners.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "support/GatherMeshes.h"
#include "support/MessageCapture.h"
#include "support/TestMeshes.h"

namespace qelsubd::test {
namespace {

constexpr int kWidth = 4;

// Uneven values that no smoothing leaves alone.
std::vector<float> unevenValues(int vertices) {
    std::vector<float> values;
    for (int v = 0; v < vertices; ++v)
        for (int c = 0; c < kWidth; ++c)
            values.push_back(std::sin(1.7f * static_cast<float>(v) + static_cast<float>(c)) +
                             0.5f * static_cast<float>(c));
    return values;
}

using Corners = std::array<std::array<double, kWidth>, 4>;

struct Bilinear {
    std::array<double, kWidth> value, du, dv;
};

// Corners at (0, 0), (1, 0), (1, 1), (0, 1).
Bilinear bilinear(const Corners& c, double u, double v) {
    Bilinear b;
    for (int k = 0; k < kWidth; ++k) {
        b.value[k] = (1 - u) * (1 - v) * c[0][k] + u * (1 - v) * c[1][k] + u * v * c[2][k] +
                     (1 - u) * v * c[3][k];
        b.du[k] = (1 - v) * (c[1][k] - c[0][k]) + v * (c[2][k] - c[3][k]);
        b.dv[k] = (1 - u) * (c[3][k] - c[0][k]) + u * (c[2][k] - c[1][k]);
    }
    return b;
}

std::array<double, kWidth> valueAt(const std::vector<float>& values, int vertex) {
    std::array<double, kWidth> a;
    for (int k = 0; k < kWidth; ++k) a[k] = values[static_cast<size_t>(vertex) * kWidth + k];
    return a;
}

Corners quadCorners(QelSubd& mesh, const std::vector<float>& values, int face) {
    const int* c = mesh.getFaceVertexIndices(face);
    return {valueAt(values, c[0]), valueAt(values, c[1]), valueAt(values, c[2]),
            valueAt(values, c[3])};
}

void expectNear(const std::array<double, kWidth>& expected, const double* got, const char* what) {
    for (int k = 0; k < kWidth; ++k) EXPECT_NEAR(got[k], expected[k], 1e-6) << what << " " << k;
}

// (s, t) of the level-1 quad of corner i as (u, v) of the face it came
// from: the quad of corner i starts at that corner and turns with it.
void toParent(int i, double s, double t, double& u, double& v) {
    const double a = s / 2, b = t / 2;
    const double us[4] = {a, 1 - b, 1 - a, b};
    const double vs[4] = {b, a, 1 - b, 1 - a};
    u = us[i];
    v = vs[i];
}

const double kParams[][2] = {{0.0, 0.0}, {0.3, 0.6}, {1.0, 1.0}, {0.5, 0.0}, {0.9, 0.15}};

struct Case {
    const char* name;
    std::function<MeshData()> make;
    std::function<void(QelSubd&)> setUp;
};

void semiSharpEdge(QelSubd& m) {
    const int* c = m.getFaceVertexIndices(4);
    const int edge[2] = {c[0], c[1]};
    const float s = 2.5f;
    ASSERT_TRUE(m.setEdgeSharpness(1, edge, &s));
}

const Case kCases[] = {
    {"flat grid", [] { return gridMesh(3, 3); }, [](QelSubd&) {}},
    {"bumpy grid, semi-sharp edge", [] { return bumpyGrid(4, 3); }, semiSharpEdge},
    {"cube", [] { return cubeMesh(); }, [](QelSubd&) {}},
};

// Every cell of the refined mesh against the bilinear value on its base
// face; all-quad meshes, so cell c of level L has base face c / 4^L.
TEST(VaryingData, BilinearOverEachQuadAndTheSameAfterSubdivide) {
    for (const Case& c : kCases)
        for (int steps : {0, 1, 2}) {
            SCOPED_TRACE(std::string(c.name) + ", steps " + std::to_string(steps));
            std::unique_ptr<QelSubd> base = buildMesh(c.make());
            c.setUp(*base);
            const std::vector<float> values = unevenValues(base->getNumVertices(false));
            const int id = base->addVaryingData(kWidth, values.data());
            ASSERT_GE(id, 0);
            EXPECT_TRUE(base->isVaryingData(id));
            std::unique_ptr<QelSubd> mesh(QelSubd::build(base.get()));
            mesh->subdivide(steps);
            const int cellsPerFace = 1 << (2 * steps);
            for (int cell = 0; cell < mesh->getNumFaces(false); ++cell)
                for (const auto& st : kParams) {
                    double u = st[0], v = st[1];
                    for (int level = 0, at = cell; level < steps; ++level, at /= 4)
                        toParent(at % 4, u, v, u, v);
                    const Bilinear expected =
                        bilinear(quadCorners(*base, values, cell / cellsPerFace), u, v);
                    double d[kWidth], du[kWidth], dv[kWidth];
                    ASSERT_TRUE(mesh->evaluateData(id, cell, st[0], st[1], d, du, dv))
                        << "cell " << cell;
                    expectNear(expected.value, d, "value");
                    if (steps == 0) {
                        expectNear(expected.du, du, "du");
                        expectNear(expected.dv, dv, "dv");
                    }
                }
        }
}

// Corner k's piece of a triangle runs from the corner to the midpoint of
// the next side, the centre and the midpoint of the side before.
TEST(VaryingData, LogicalPiecesOfATriangleSpanCornerMidpointsAndCentre) {
    std::unique_ptr<QelSubd> mesh = buildMesh(triangleAndQuadMesh());
    mesh->setUseLogicalIds(true);
    const std::vector<float> values = unevenValues(mesh->getNumVertices(false));
    const int id = mesh->addVaryingData(kWidth, values.data());
    const std::array<double, kWidth> corner[3] = {valueAt(values, 0), valueAt(values, 1),
                                                  valueAt(values, 2)};
    auto mix = [](std::initializer_list<std::array<double, kWidth>> points) {
        std::array<double, kWidth> sum{};
        for (const auto& p : points)
            for (int k = 0; k < kWidth; ++k) sum[k] += p[k] / static_cast<double>(points.size());
        return sum;
    };
    const std::array<double, kWidth> centre = mix({corner[0], corner[1], corner[2]});
    const Corners quad = {valueAt(values, 1), valueAt(values, 3), valueAt(values, 4),
                          valueAt(values, 2)};
    for (const auto& uv : kParams) {
        for (int k = 0; k < 3; ++k) {
            const Corners piece = {corner[k], mix({corner[k], corner[(k + 1) % 3]}), centre,
                                   mix({corner[(k + 2) % 3], corner[k]})};
            double d[kWidth];
            ASSERT_TRUE(mesh->evaluateData(id, k, uv[0], uv[1], d)) << "piece " << k;
            expectNear(bilinear(piece, uv[0], uv[1]).value, d, "triangle");
        }
        // The quad beside it is one logical face over four cells.
        double d[kWidth];
        ASSERT_TRUE(mesh->evaluateData(id, 3, uv[0], uv[1], d));
        expectNear(bilinear(quad, uv[0], uv[1]).value, d, "quad");
    }
}

// On a flat uniform grid the limit of an interior face is the bilinear map
// of its corners, so varying positions meet the surface there: the two
// agree on which corner is which.
TEST(VaryingData, PositionsAsVaryingDataMatchAFlatGridsInteriorFace) {
    std::unique_ptr<QelSubd> mesh = buildMesh(gridMesh(4, 4));
    std::vector<float> p;
    for (int v = 0; v < mesh->getNumVertices(false); ++v) {
        const float* x = mesh->getVertexPosition(static_cast<unsigned>(v));
        p.insert(p.end(), x, x + 3);
    }
    const int id = mesh->addVaryingData(3, p.data());
    for (int face : {5, 6, 9, 10})
        for (const auto& uv : kParams) {
            double d[9], q[9];
            ASSERT_TRUE(mesh->evaluateData(id, face, uv[0], uv[1], d, d + 3, d + 6));
            ASSERT_TRUE(mesh->evaluatePosition(face, uv[0], uv[1], q, q + 3, q + 6));
            for (int k = 0; k < 9; ++k) EXPECT_NEAR(d[k], q[k], 1e-6) << face << " " << k;
        }
}

TEST(VaryingData, TextKeepsTheKindAndTheBits) {
    std::unique_ptr<QelSubd> mesh = buildMesh(cubeWithFin());
    const int vertices = mesh->getNumVertices(false);
    std::vector<float> odd, pair;
    for (int v = 0; v < vertices; ++v) {
        odd.push_back(1.0f / 3.0f + static_cast<float>(v));
        pair.push_back(std::ldexp(1.0f, -130) * static_cast<float>(v));
        pair.push_back(-0.0f);
    }
    const int smooth = mesh->addVertexData(1, odd.data());
    const int varying = mesh->addVaryingData(2, pair.data());
    std::stringstream text;
    ASSERT_TRUE(mesh->write(text));
    EXPECT_NE(text.str().find("\t\t1\n"), std::string::npos);  // a smooth array has no word
    EXPECT_NE(text.str().find("\t\t2 varying\n"), std::string::npos);
    std::unique_ptr<QelSubd> read(QelSubd::build());
    ASSERT_TRUE(read->read(text));
    EXPECT_FALSE(read->isVaryingData(0));
    EXPECT_TRUE(read->isVaryingData(1));
    std::vector<float> got(pair.size());
    EXPECT_EQ(read->getVertexData(1, got.data(), 0, -1), vertices);
    EXPECT_EQ(std::memcmp(got.data(), pair.data(), pair.size() * sizeof(float)), 0);
    for (QelSubd* m : {mesh.get(), read.get()}) m->subdivide(1);
    double a[2], b[2], c[1], e[1];
    ASSERT_TRUE(mesh->evaluateData(varying, 3, 0.2, 0.7, a));
    ASSERT_TRUE(read->evaluateData(1, 3, 0.2, 0.7, b));
    ASSERT_TRUE(mesh->evaluateData(smooth, 3, 0.2, 0.7, c));
    ASSERT_TRUE(read->evaluateData(0, 3, 0.2, 0.7, e));
    EXPECT_EQ(std::memcmp(a, b, sizeof a), 0);
    EXPECT_EQ(c[0], e[0]);
}

TEST(VaryingData, BadInputIsRefusedWithNothingChanged) {
    std::unique_ptr<QelSubd> mesh = buildMesh(gridMesh(2, 2));
    const int vertices = mesh->getNumVertices(false);
    std::vector<float> good(64 * vertices, 1.0f), withNaN = good;
    withNaN[3] = std::numeric_limits<float>::quiet_NaN();
    const int id = mesh->addVaryingData(1, good.data());
    struct Add {
        int width;
        const float* values;
    };
    for (const Add& a :
         {Add{0, good.data()}, Add{65, good.data()}, Add{2, nullptr}, Add{2, withNaN.data()}}) {
        MessageCapture capture;
        EXPECT_EQ(mesh->addVaryingData(a.width, a.values), -1) << a.width;
        ASSERT_EQ(capture.messages.size(), 1u);
        EXPECT_EQ(capture.messages[0].rfind("Subd::addVaryingData() refused: ", 0), 0u);
    }
    EXPECT_EQ(mesh->getVertexDataIds(), std::vector<int>{id});
    EXPECT_FALSE(mesh->isVaryingData(id + 1));

    std::stringstream written;
    ASSERT_TRUE(mesh->write(written));
    const std::string text = written.str();
    const size_t at = text.find("data 1");
    ASSERT_NE(at, std::string::npos);
    std::string values;
    for (int v = 0; v < vertices; ++v) values += "2 ";
    for (const char* kind : {"1 varyin ", "1 vertex ", "1 varying varying "}) {
        std::istringstream in(text.substr(0, at) + "data 1\n" + std::string(kind) + values + "\n");
        EXPECT_FALSE(mesh->read(in)) << kind;
        EXPECT_TRUE(mesh->isVaryingData(id));
        float first = 0;
        EXPECT_EQ(mesh->getVertexData(id, &first, 0, 1), 1);
        EXPECT_EQ(first, 1.0f);
    }
    // A hole and a face past the end fail with zeros.
    const int hole = 1;
    ASSERT_TRUE(mesh->setFaceHoles(1, &hole, true));
    MessageCapture quiet;
    for (int face : {hole, 4}) {
        double d = 7, du = 7;
        EXPECT_FALSE(mesh->evaluateData(id, face, 0.5, 0.5, &d, &du));
        EXPECT_EQ(d, 0.0);
        EXPECT_EQ(du, 0.0);
    }
}

}  // namespace
}  // namespace qelsubd::test
