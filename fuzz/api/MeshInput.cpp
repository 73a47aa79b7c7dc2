// The mesh a fuzz program starts from: up to 40 vertices and 30 faces of
// 0 to 8 corners, texture coordinates and face tags optional. One input in
// eight draws its indices anywhere, so that refused builds stay a minority.
#include <memory>
#include <vector>

#include "api/Checks.h"
#include "api/Draws.h"
#include "api/Ops.h"

namespace apifuzz {

namespace {

constexpr int kMaxVertices = 40;
constexpr int kMaxUVs = 12;
constexpr int kMaxFaces = 30;

struct DrawnMesh {
    int numVertices = 0;
    std::vector<float> positions;
    int numUVs = 0;
    std::vector<float> uvs;
    std::vector<int> counts, vertices, uvIndices, tags;
    bool withUVs = false, withUVIndices = false, withTags = false;
    bool gridCellOrder = false, recordBaseFaces = false;
    bool refused = false;  // what the build must say of these arrays
};

void drawFaces(FuzzedDataProvider& in, DrawnMesh& m) {
    static const int kCorners[] = {4, 4, 4, 4, 3, 3, 5, 6, 1, 2, 7, 8, 0, -1};
    const bool anywhere = in.ConsumeIntegralInRange(0, 7) == 0;
    const int faces = in.ConsumeIntegralInRange(0, kMaxFaces);
    for (int f = 0; f < faces; ++f) {
        const int n = in.PickValueInArray(kCorners);
        m.counts.push_back(n);
        if (n < 0) m.refused = true;
        for (int c = 0; c < n; ++c) {
            const int v = anywhere || m.numVertices == 0
                              ? index(in, m.numVertices)
                              : in.ConsumeIntegralInRange(0, m.numVertices - 1);
            if (v < 0 || v >= m.numVertices) m.refused = true;
            m.vertices.push_back(v);
            // A texture index past the list leaves the mesh without usable
            // coordinates, which the build takes.
            m.uvIndices.push_back(index(in, m.numUVs));
        }
        m.tags.push_back(in.ConsumeIntegralInRange(-2, 5));
    }
}

DrawnMesh drawMesh(FuzzedDataProvider& in) {
    DrawnMesh m;
    m.numVertices = in.ConsumeIntegralInRange(0, kMaxVertices);
    for (int i = 0; i < 3 * m.numVertices; ++i) m.positions.push_back(coordinate(in));
    m.withUVs = in.ConsumeBool();
    if (m.withUVs) {
        m.numUVs = in.ConsumeIntegralInRange(0, kMaxUVs);
        for (int i = 0; i < 2 * m.numUVs; ++i) m.uvs.push_back(coordinate(in));
        m.withUVIndices = in.ConsumeIntegralInRange(0, 7) != 0;
        m.withTags = in.ConsumeBool();
    }
    m.gridCellOrder = in.ConsumeBool();
    m.recordBaseFaces = in.ConsumeBool();
    drawFaces(in, m);
    // Texture coordinates without corner indices are a null array that is
    // needed.
    if (m.withUVs && !m.withUVIndices && m.numUVs > 0 && !m.vertices.empty()) m.refused = true;
    return m;
}

// Empty arrays go in as null, which the build takes where they hold nothing.
template <typename T>
const T* arrayOf(const std::vector<T>& values) {
    return values.empty() ? nullptr : values.data();
}

}  // namespace

std::unique_ptr<QelSubd> buildDrawnMesh(FuzzedDataProvider& in) {
    const DrawnMesh m = drawMesh(in);
    const int faces = static_cast<int>(m.counts.size());
    std::unique_ptr<QelSubd> subd;
    if (m.withUVs) {
        subd.reset(QelSubd::build(
            m.numVertices, arrayOf(m.positions), m.numUVs, arrayOf(m.uvs), faces, arrayOf(m.counts),
            arrayOf(m.vertices), m.withUVIndices ? arrayOf(m.uvIndices) : nullptr,
            m.withTags ? arrayOf(m.tags) : nullptr, m.gridCellOrder, m.recordBaseFaces));
    } else {
        subd.reset(QelSubd::build(m.numVertices, arrayOf(m.positions), faces, arrayOf(m.counts),
                                  arrayOf(m.vertices), m.gridCellOrder, m.recordBaseFaces));
    }
    expect(!subd == m.refused, m.refused ? "build took arrays it must refuse"
                                         : "build refused arrays that make a mesh");
    return subd;
}

}  // namespace apifuzz
