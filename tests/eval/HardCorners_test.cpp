// With is3dBndHard a corner with one face is evaluated where refinement and
// the limit positions keep it; the caller's creases and the text stay as
// they were.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>

#include "support/EvalMeshes.h"
#include "support/RefineMeshes.h"

namespace qelsubd::test {
namespace {

// (u, v) of the corners of a quad, in their order.
constexpr double kCornerParams[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

std::vector<int> cornerUses(const MeshData& data) {
    std::vector<int> uses(static_cast<size_t>(data.numVertices()), 0);
    for (int v : data.faceVertexIndices) ++uses[static_cast<size_t>(v)];
    return uses;
}

std::array<double, 3> positionAt(QelSubd& mesh, int face, double u, double v) {
    std::array<double, 3> p{};
    EXPECT_TRUE(mesh.evaluatePosition(face, u, v, p.data(), nullptr, nullptr));
    return p;
}

MeshData bentGrid() {
    MeshData data = gridMesh(3, 2);
    bendAndJitter(data, 0.2f);
    return data;
}

MeshData singleQuad() { return gridMesh(1, 1); }

TEST(HardCorners, OneFaceCornersEvaluateToTheRefinedLimit) {
    const std::vector<std::pair<const char*, MeshData>> cases = {
        {"one quad", singleQuad()}, {"bent grid", bentGrid()}, {"fan of 4", fanMesh(4)}};
    for (const auto& [name, data] : cases) {
        const std::vector<int> uses = cornerUses(data);
        for (bool hard : {false, true}) {
            SCOPED_TRACE(std::string(name) + (hard ? ", hard corners" : ", smooth corners"));
            auto mesh = buildMesh(data);
            mesh->setIs3dBndHard(hard);
            auto refined = buildMesh(data);
            refined->setIs3dBndHard(hard);
            refined->subdivide(1);
            int corners = 0;
            for (int f = 0, first = 0; f < data.numFaces(); first += data.faceVertexCounts[f++]) {
                for (int c = 0; c < 4; ++c) {
                    const int vertex = data.faceVertexIndices[first + c];
                    if (uses[static_cast<size_t>(vertex)] != 1) continue;
                    ++corners;
                    const auto p = positionAt(*mesh, f, kCornerParams[c][0], kCornerParams[c][1]);
                    const float* limit = refined->getLimitPosition(static_cast<unsigned>(vertex));
                    const float* control = mesh->getVertexPosition(static_cast<unsigned>(vertex));
                    double offControl = 0;
                    for (int k = 0; k < 3; ++k) {
                        EXPECT_NEAR(p[k], limit[k], 1e-6) << "vertex " << vertex;
                        offControl = std::fmax(offControl, std::fabs(p[k] - control[k]));
                    }
                    // The two rules really differ at these corners.
                    if (hard)
                        EXPECT_LT(offControl, 1e-6) << "vertex " << vertex;
                    else
                        EXPECT_GT(offControl, 1e-3) << "vertex " << vertex;
                }
            }
            EXPECT_GT(corners, 0);
        }
    }
}

// Records and creased-face builds made under one value of the option go
// when it changes, whichever way; the whole-mesh preparation included. A
// crease beside two corners makes their faces creased either way.
TEST(HardCorners, ChangingTheOptionDropsWhatEvaluationBuilt) {
    const MeshData data = bentGrid();
    auto mesh = buildMesh(data);
    auto softMesh = buildMesh(data);
    auto hardMesh = buildMesh(data);
    hardMesh->setIs3dBndHard(true);
    const int edges[] = {1, 5, 2, 6};  // from (1, 0) and (2, 0) up
    const float sharpness[] = {1.5f, 1.5f};
    for (QelSubd* m : {mesh.get(), softMesh.get(), hardMesh.get()})
        ASSERT_TRUE(m->setEdgeSharpness(2, edges, sharpness));
    const double at[][2] = {{0, 0}, {0.3, 0.2}, {0.8, 0.9}};
    for (bool prepared : {false, true}) {
        SCOPED_TRACE(prepared ? "prepared" : "gathered on the way");
        for (bool hard : {true, false, true}) {
            mesh->setIs3dBndHard(hard);
            if (prepared) {
                EXPECT_EQ(mesh->prepare(), data.numFaces());
            }
            QelSubd& reference = hard ? *hardMesh : *softMesh;
            for (int f = 0; f < data.numFaces(); ++f) {
                for (const auto& uv : at) {
                    EXPECT_EQ(positionAt(*mesh, f, uv[0], uv[1]),
                              positionAt(reference, f, uv[0], uv[1]))
                        << "face " << f << " (" << uv[0] << ", " << uv[1] << ")";
                }
            }
        }
    }
}

// The corners are the evaluation's own: no getter or text shows them, a
// text read back evaluates as the mesh written, and a caller's sharpness
// there comes back as it was set.
TEST(HardCorners, CreaseGettersAndTextStayTheCallers) {
    const MeshData data = bentGrid();
    auto soft = buildMesh(data);
    auto hard = buildMesh(data);
    hard->setIs3dBndHard(true);
    const int corner = 3;  // vertex (3, 0): one face
    const float sharpness = 0.5f;
    for (QelSubd* m : {soft.get(), hard.get()})
        ASSERT_TRUE(m->setVertexSharpness(1, &corner, &sharpness));
    EXPECT_EQ(hard->getNumSharpVertices(), 1);
    EXPECT_EQ(hard->getVertexSharpness(corner), sharpness);
    EXPECT_EQ(hard->getVertexSharpness(0), 0.0f);
    std::ostringstream softText, hardText;
    ASSERT_TRUE(soft->write(softText));
    ASSERT_TRUE(hard->write(hardText));
    EXPECT_EQ(hardText.str(), softText.str());

    auto readBack = buildMesh(data);
    readBack->setIs3dBndHard(true);
    std::istringstream in(hardText.str());
    ASSERT_TRUE(readBack->read(in));
    std::ostringstream again;
    ASSERT_TRUE(readBack->write(again));
    EXPECT_EQ(again.str(), hardText.str());
    for (int f = 0; f < data.numFaces(); ++f) {
        for (const auto& uv : kCornerParams) {
            EXPECT_EQ(positionAt(*readBack, f, uv[0], uv[1]), positionAt(*hard, f, uv[0], uv[1]))
                << "face " << f;
        }
    }
}

}  // namespace
}  // namespace qelsubd::test
