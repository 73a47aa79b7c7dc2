// Face pass: face points and the face sums of their corners.
#include "refine/PointPasses.h"
#include "refine/SubdivisionRules.h"

namespace qelsubd {

namespace {

// Serves positions and texture coordinates alike. The sums are added to what the records already
// hold, so they must be cleared before a new step.
template <typename Point, typename Info>
void facePass(int numFaces, const int* counts, const int* offsets, const int* cornerIndices,
              std::vector<Info>& records, std::vector<Point>& points, int firstFacePoint,
              bool writePoints) {
    constexpr size_t dim = std::tuple_size<Point>::value;
    for (int f = 0; f < numFaces; ++f) {
        const int n = counts[f];
        // A face without corners has no centre, and its face point slot stays as it was.
        if (n <= 0) continue;
        const int* corners = cornerIndices + offsets[f];
        const Point centre =
            facePointRule<dim>(n, [&](int c) -> const Point& { return points[corners[c]]; });
        for (int c = 0; c < n; ++c) {
            float* sum = records[corners[c]].faceSum;
            for (size_t k = 0; k < dim; ++k) sum[k] += centre[k];
        }
        // The slot must already exist and lie past the old points, since later faces still read
        // those.
        if (writePoints) points[firstFacePoint + f] = centre;
    }
}

}  // namespace

void runFacePass(const PositionPassMesh& mesh, std::vector<Float3>& positions, bool writePoints) {
    facePass(mesh.numFaces, mesh.faceVertexCounts, mesh.faceOffsets, mesh.faceVertexIndices,
             *mesh.vertexInfos, positions, mesh.facePointBase, writePoints);
}

// Sums are kept per texture coordinate, so a vertex with several coordinates at a seam gathers
// each side's faces apart.
void runFacePassUV(const UVPassMesh& mesh, std::vector<Float2>& uvs, bool writePoints) {
    facePass(mesh.numFaces, mesh.faceVertexCounts, mesh.faceOffsets, mesh.faceUVIndices,
             *mesh.uvInfos, uvs, mesh.uvFacePointBase, writePoints);
}

}  // namespace qelsubd
