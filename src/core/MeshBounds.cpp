// Boxes of all faces with one tag and of the whole mesh.
#include <vector>

#include "core/QelSubdImpl.h"
#include "refine/Box.h"

namespace qelsubd {

namespace {

// Computes axis-aligned boxes, either over the faces with one tag or over all positions. The
// tagged box gathers the corner positions of its faces and, for faces on a texture seam away from
// the mesh boundary, also the box from boundCurrentFace. The seam test reads vertex and texture
// infos, so the topology has to be built before it runs; the whole-mesh box needs positions only.
bool isUVBoundaryCorner(const QelSubdImpl& mesh, int uv) {
    return mesh.hasUVTopology && uv >= 0 && uv < static_cast<int>(mesh.uvInfos.size()) &&
           mesh.uvInfos[uv].isBoundary;
}

bool isMeshBoundaryCorner(const QelSubdImpl& mesh, int vertex) {
    return vertex >= 0 && vertex < static_cast<int>(mesh.vertexInfos.size()) &&
           mesh.vertexInfos[vertex].isBoundary;
}

// A face inside the mesh that touches a texture seam: its box takes the
// one-ring, since texture patches reach across the seam's neighbourhood.
bool isSeamFace(const QelSubdImpl& mesh, int face) {
    const int offset = mesh.faceOffsets[face];
    bool onSeam = false;
    for (int c = 0; c < mesh.faceVertexCounts[face]; ++c) {
        // One corner on the mesh boundary settles the answer, even if an earlier corner was on a
        // seam.
        if (isMeshBoundaryCorner(mesh, mesh.faceVertexIndices[offset + c])) return false;
        onSeam = onSeam || isUVBoundaryCorner(mesh, mesh.faceUVIndices[offset + c]);
    }
    return onSeam;
}

}  // namespace

void QelSubdImpl::getFaceIdBounds(int id, double* minX, double* maxX, double* minY, double* maxY,
                                  double* minZ, double* maxZ) {
    ensureTopology();
    // Neighbouring faces share vertices; the marks let each position extend the box once.
    std::vector<bool> marked(positions.size(), false);
    Box box;
    for (size_t f = 0; f < faceIds.size(); ++f) {
        if (faceIds[f] != id) continue;
        const int face = static_cast<int>(f);
        if (isSeamFace(*this, face)) {
            Box ring;
            boundCurrentFace(*this, face, ring);
            box.merge(ring);
        }
        const int offset = faceOffsets[f];
        for (int c = 0; c < faceVertexCounts[f]; ++c) {
            const int vertex = faceVertexIndices[offset + c];
            if (marked[vertex]) continue;
            marked[vertex] = true;
            box.extend(positions[vertex]);
        }
    }
    // If no face has the tag, the box is written as it was constructed.
    box.writeTo(minX, maxX, minY, maxY, minZ, maxZ);
}

void QelSubdImpl::getBoundingBox(double* minX, double* maxX, double* minY, double* maxY,
                                 double* minZ, double* maxZ) {
    Box box;
    // Positions that no face uses count here too, unlike in the tagged box.
    for (const Float3& p : positions) box.extend(p);
    box.writeTo(minX, maxX, minY, maxY, minZ, maxZ);
}

}  // namespace qelsubd
