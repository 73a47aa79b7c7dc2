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

// The faces of the current mesh that ids stand for, bounded together at the
// end so that the fans they share are walked once. `zero`: an id asked for
// the zero box.
struct BoundTargets {
    std::vector<int> faces;
    bool zero = false;
};

void addListTargets(QelSubdImpl& object, const std::vector<int>& ids, bool cageIds, bool logicalIds,
                    BoundTargets& targets);

// The cells of a cage face, face * 4^level on, in wide arithmetic: a
// negative id has no cells, one past the last cage face gives the zero box.
void addCageTargets(QelSubdImpl& object, int face, int level, BoundTargets& targets) {
    if (!hasCellNumbering(level) || face < 0) return;
    const long long cells = intPow(4, level);
    if (face >= object.mesh.faceCount() / cells) {
        targets.zero = true;
        return;
    }
    for (long long cell = face * cells; cell < (face + 1) * cells; ++cell)
        targets.faces.push_back(static_cast<int>(cell));
}

// The caller holds meshLock's reader side and has run the logical
// refinement and built the topology.
void addTargets(QelSubdImpl& object, int face, bool cageIds, bool logicalIds,
                BoundTargets& targets) {
    const int level = object.getLevel();
    if (cageIds && object.getIsCageFaceEvaluation() && !object.mesh.hasNonQuads.load() &&
        level != 0) {
        addCageTargets(object, face, level, targets);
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
                addListTargets(object, {quad, quad + 1, quad + 2, quad + 3}, true, false, targets);
                return;
            }
            face = quad;
        }
    }
    targets.faces.push_back(face);
}

int faceCountInNumbering(QelSubdImpl& object, bool cageIds, bool logicalIds) {
    if (logicalIds && object.getUseLogicalIds()) return object.getNumFaces(false);
    if (cageIds && object.getIsCageFaceEvaluation()) return object.getNumFaces(true);
    return object.mesh.faceCount();
}

// A first id past the numbering stands for the zero box alone.
void addListTargets(QelSubdImpl& object, const std::vector<int>& ids, bool cageIds, bool logicalIds,
                    BoundTargets& targets) {
    if (ids.empty()) return;
    const int count = faceCountInNumbering(object, cageIds, logicalIds);
    if (ids[0] >= count) {
        targets.zero = true;
        return;
    }
    for (int id : ids)
        if (id < count) addTargets(object, id, cageIds, logicalIds, targets);
}

Box boxOf(QelSubdImpl& object, const BoundTargets& targets) {
    Box box;
    if (targets.zero) box = Box::zero();
    boundFacesWithRings(object.mesh, object.topology, targets.faces, box);
    return box;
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
    BoundTargets targets;
    addTargets(*this, face, cageIds, logicalIds, targets);
    boxOf(*this, targets).writeTo(minX, maxX, minY, maxY, minZ, maxZ);
}

void QelSubdImpl::getFacesBounds(const std::vector<int>& faces, double* minX, double* maxX,
                                 double* minY, double* maxY, double* minZ, double* maxZ,
                                 bool cageIds, bool logicalIds) {
    prepareBounds(*this, logicalIds);
    SharedLockGuard guard(meshLock);
    ensureTopology();
    BoundTargets targets;
    addListTargets(*this, faces, cageIds, logicalIds, targets);
    boxOf(*this, targets).writeTo(minX, maxX, minY, maxY, minZ, maxZ);
}

void QelSubdImpl::getFaceIdBounds(int id, double* minX, double* maxX, double* minY, double* maxY,
                                  double* minZ, double* maxZ) {
    SharedLockGuard guard(meshLock);
    ensureTopology();
    std::vector<bool> marked(mesh.positions.size(), false);
    Box box;
    std::vector<int> seamFaces;
    for (size_t f = 0; f < mesh.faceIds.size(); ++f) {
        if (mesh.faceIds[f] != id) continue;
        const int face = static_cast<int>(f);
        if (isSeamFace(mesh, topology, face)) seamFaces.push_back(face);
        const int offset = mesh.faceOffsets[f];
        for (int c = 0; c < mesh.faceVertexCounts[f]; ++c) {
            const int vertex = mesh.faceVertexIndices[offset + c];
            if (marked[vertex]) continue;
            marked[vertex] = true;
            box.extend(mesh.positions[vertex]);
        }
    }
    boundFacesWithRings(mesh, topology, seamFaces, box);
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
