// Boxes of faces, of the faces with one tag and of the whole mesh, in the
// numbering the caller asks for, under the reader side of meshLock.
#include <vector>

#include "base/Box.h"
#include "base/IntPow.h"
#include "base/LevelRange.h"
#include "core/QelSubdImpl.h"
#include "topology/FaceBoxes.h"

namespace qelsubd {

namespace {

void boundFaces(QelSubdImpl& object, const std::vector<int>& faces, bool cageIds, bool logicalIds,
                Box& box);

// The cells of a cage face, face * 4^level on, in wide arithmetic: a
// negative id has no cells, one past the last cage face gives the zero box.
void boundCageFace(QelSubdImpl& object, int face, int level, Box& box) {
    if (!hasCellNumbering(level) || face < 0) return;
    const long long cells = intPow(4, level);
    const MeshArrays& mesh = object.mesh;
    if (face >= mesh.faceCount() / cells) {
        box = Box::zero();
        return;
    }
    for (long long cell = face * cells; cell < (face + 1) * cells; ++cell) {
        Box other;
        boundFaceWithRing(mesh, object.topology, static_cast<int>(cell), other);
        box.merge(other);
    }
}

// The caller holds meshLock's reader side and has run the logical
// refinement and built the topology.
void boundFace(QelSubdImpl& object, int face, bool cageIds, bool logicalIds, Box& box) {
    const int level = object.getLevel();
    if (cageIds && object.getIsCageFaceEvaluation() && !object.mesh.hasNonQuads.load() &&
        level != 0) {
        boundCageFace(object, face, level, box);
        return;
    }
    if (logicalIds && object.getUseLogicalIds()) {
        if (object.getLevel() == 1) {
            const FirstStepRecords& records = object.firstStep;
            // Unfilled logical tables (no first-step records, grid order)
            // have nothing to say about the face.
            if (face < 0 || face >= static_cast<int>(records.logicalFirstQuad.size())) return;
            const int quad = records.logicalFirstQuad[face];
            if (quad < 0) return;
            if (records.logicalIsBaseQuad[face]) {
                boundFaces(object, {quad, quad + 1, quad + 2, quad + 3}, true, false, box);
                return;
            }
            face = quad;
        }
    }
    boundFaceWithRing(object.mesh, object.topology, face, box);
}

int faceCountInNumbering(QelSubdImpl& object, bool cageIds, bool logicalIds) {
    if (logicalIds && object.getUseLogicalIds()) return object.getNumFaces(false);
    if (cageIds && object.getIsCageFaceEvaluation()) return object.getNumFaces(true);
    return object.mesh.faceCount();
}

void boundFaces(QelSubdImpl& object, const std::vector<int>& faces, bool cageIds, bool logicalIds,
                Box& box) {
    if (faces.empty()) return;
    const int count = faceCountInNumbering(object, cageIds, logicalIds);
    if (faces[0] >= count) {
        box = Box::zero();
        return;
    }
    boundFace(object, faces[0], cageIds, logicalIds, box);
    for (size_t j = 1; j < faces.size(); ++j) {
        if (faces[j] >= count) continue;
        Box other;
        boundFace(object, faces[j], cageIds, logicalIds, other);
        box.merge(other);
    }
}

// The logical refinement takes meshLock's writer side: it runs before the
// reader side is taken.
void prepareBounds(QelSubdImpl& object, bool logicalIds) {
    if (logicalIds && object.getUseLogicalIds()) object.ensureLogicalMesh();
}

}  // namespace

void QelSubdImpl::getFaceBounds(int face, double* minX, double* maxX, double* minY, double* maxY,
                                double* minZ, double* maxZ, bool cageIds, bool logicalIds) {
    prepareBounds(*this, logicalIds);
    SharedLockGuard guard(meshLock);
    ensureTopology();
    Box box;
    boundFace(*this, face, cageIds, logicalIds, box);
    box.writeTo(minX, maxX, minY, maxY, minZ, maxZ);
}

void QelSubdImpl::getFacesBounds(const std::vector<int>& faces, double* minX, double* maxX,
                                 double* minY, double* maxY, double* minZ, double* maxZ,
                                 bool cageIds, bool logicalIds) {
    prepareBounds(*this, logicalIds);
    SharedLockGuard guard(meshLock);
    ensureTopology();
    Box box;
    boundFaces(*this, faces, cageIds, logicalIds, box);
    box.writeTo(minX, maxX, minY, maxY, minZ, maxZ);
}

void QelSubdImpl::getFaceIdBounds(int id, double* minX, double* maxX, double* minY, double* maxY,
                                  double* minZ, double* maxZ) {
    SharedLockGuard guard(meshLock);
    ensureTopology();
    std::vector<bool> marked(mesh.positions.size(), false);
    Box box;
    for (size_t f = 0; f < mesh.faceIds.size(); ++f) {
        if (mesh.faceIds[f] != id) continue;
        const int face = static_cast<int>(f);
        if (isSeamFace(mesh, topology, face)) {
            Box ring;
            boundFaceWithRing(mesh, topology, face, ring);
            box.merge(ring);
        }
        const int offset = mesh.faceOffsets[f];
        for (int c = 0; c < mesh.faceVertexCounts[f]; ++c) {
            const int vertex = mesh.faceVertexIndices[offset + c];
            if (marked[vertex]) continue;
            marked[vertex] = true;
            box.extend(mesh.positions[vertex]);
        }
    }
    box.writeTo(minX, maxX, minY, maxY, minZ, maxZ);
}

void QelSubdImpl::getBoundingBox(double* minX, double* maxX, double* minY, double* maxY,
                                 double* minZ, double* maxZ) {
    SharedLockGuard guard(meshLock);
    Box box;
    for (const Float3& p : mesh.positions) box.extend(p);
    box.writeTo(minX, maxX, minY, maxY, minZ, maxZ);
}

}  // namespace qelsubd
