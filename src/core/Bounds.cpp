// Boxes of faces with the one-ring of faces around their corners: the
// control points that a face's limit patch depends on.
#include <vector>

#include "core/QelSubdImpl.h"
#include "refine/Box.h"

namespace qelsubd {

namespace {

void boundFaces(QelSubdImpl& mesh, const std::vector<int>& faces, bool cageIds, bool logicalIds,
                Box& box);

void extendByCorners(QelSubdImpl& mesh, int face, Box& box) {
    const int offset = mesh.faceOffsets[face];
    for (int c = 0; c < mesh.faceVertexCounts[face]; ++c)
        box.extend(mesh.positions[mesh.faceVertexIndices[offset + c]]);
}

void boundFace(QelSubdImpl& mesh, int face, bool cageIds, bool logicalIds, Box& box) {
    mesh.ensureTopology();
    const int level = mesh.getLevel();
    if (cageIds && mesh.getIsCageFaceEvaluation() && !mesh.hasNonQuads.load() && level != 0) {
        const int cells = intPow(4, level);
        std::vector<int> list(static_cast<size_t>(cells));
        for (int k = 0; k < cells; ++k) list[k] = face * cells + k;
        boundFaces(mesh, list, false, true, box);
        return;
    }
    if (logicalIds && mesh.getUseLogicalIds()) {
        mesh.ensureLogicalMesh();
        if (mesh.getLevel() == 1) {
            // Unfilled logical tables (no first-step records, grid order)
            // have nothing to say about the face.
            if (face < 0 || face >= static_cast<int>(mesh.logicalFirstQuad.size())) return;
            const int quad = mesh.logicalFirstQuad[face];
            if (quad < 0) return;
            if (mesh.logicalIsBaseQuad[face]) {
                boundFaces(mesh, {quad, quad + 1, quad + 2, quad + 3}, true, false, box);
                return;
            }
            face = quad;
        }
    }
    boundCurrentFace(mesh, face, box);
}

int faceCountInNumbering(QelSubdImpl& mesh, bool cageIds, bool logicalIds) {
    if (logicalIds && mesh.getUseLogicalIds()) return mesh.getNumFaces(false);
    if (cageIds && mesh.getIsCageFaceEvaluation()) return mesh.getNumFaces(true);
    return static_cast<int>(mesh.faceVertexCounts.size());
}

void boundFaces(QelSubdImpl& mesh, const std::vector<int>& faces, bool cageIds, bool logicalIds,
                Box& box) {
    if (faces.empty()) return;
    const int count = faceCountInNumbering(mesh, cageIds, logicalIds);
    if (faces[0] >= count) {
        box = Box::zero();
        return;
    }
    boundFace(mesh, faces[0], cageIds, logicalIds, box);
    for (size_t j = 1; j < faces.size(); ++j) {
        if (faces[j] >= count) continue;
        Box other;
        boundFace(mesh, faces[j], cageIds, logicalIds, other);
        box.merge(other);
    }
}

}  // namespace

void boundCurrentFace(QelSubdImpl& mesh, int face, Box& box) {
    mesh.ensureTopology();
    if (face < 0 || face >= static_cast<int>(mesh.faceVertexCounts.size())) return;
    if (mesh.faceVertexCounts[face] <= 0) return;
    Box faceBox;
    extendByCorners(mesh, face, faceBox);
    std::vector<int> ring;
    for (int k = 0; k < mesh.faceVertexCounts[face]; ++k) {
        mesh.collectCornerRing(face, k, ring);
        for (int other : ring)
            if (other != face) extendByCorners(mesh, other, faceBox);
    }
    box = faceBox;
}

// Crossing edge c of face g leads to the face across it and the corner of
// that face where the same edge starts. A consistent manifold fan closes
// within as many crossings as the vertex has edges, so that many crossings
// bound the walk on any mesh.
void QelSubdImpl::collectCornerRing(int face, int corner, std::vector<int>& ring) {
    ring.clear();
    const int vertex = faceVertexIndices[faceOffsets[face] + corner];
    if (vertex < 0 || vertex >= static_cast<int>(vertexInfos.size())) return;
    const VertexInfo& record = vertexInfos[vertex];
    const int limit = record.valence;
    auto walk = [&](int startCorner, int turn, bool stopAtStart) {
        int g = face;
        int c = startCorner;
        for (int step = 0; step < limit; ++step) {
            int across = -1;
            int acrossCorner = -1;
            getAdjacentFace(g, c, across, acrossCorner);
            if (across < 0 || (stopAtStart && across == face)) return;
            ring.push_back(across);
            g = across;
            c = acrossCorner + turn;
        }
    };
    if (!record.isBoundary) {
        walk(corner, 1, true);
        return;
    }
    walk(corner, 1, false);
    ring.push_back(face);
    walk(corner - 1, -1, false);
}

void QelSubdImpl::getFaceBounds(int face, double* minX, double* maxX, double* minY, double* maxY,
                                double* minZ, double* maxZ, bool cageIds, bool logicalIds) {
    Box box;
    boundFace(*this, face, cageIds, logicalIds, box);
    box.writeTo(minX, maxX, minY, maxY, minZ, maxZ);
}

void QelSubdImpl::getFacesBounds(const std::vector<int>& faces, double* minX, double* maxX,
                                 double* minY, double* maxY, double* minZ, double* maxZ,
                                 bool cageIds, bool logicalIds) {
    Box box;
    boundFaces(*this, faces, cageIds, logicalIds, box);
    box.writeTo(minX, maxX, minY, maxY, minZ, maxZ);
}

}  // namespace qelsubd
