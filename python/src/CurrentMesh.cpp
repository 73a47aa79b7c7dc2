// Reading the current mesh through the public header: logical ids would
// make getFaceVertexIndices read logical faces, so they are off meanwhile.
#include "CurrentMesh.h"

namespace qelsubd_python {

namespace {

// The option is a plain store; the caller holds the mesh exclusively.
class LogicalIdsOff {
public:
    explicit LogicalIdsOff(QelSubd& mesh) : mesh_(mesh), was_(mesh.getUseLogicalIds()) {
        if (was_) mesh_.setUseLogicalIds(false);
    }
    ~LogicalIdsOff() {
        if (was_) mesh_.setUseLogicalIds(true);
    }

private:
    QelSubd& mesh_;
    bool was_;
};

}  // namespace

int currentFaceCount(QelSubd& mesh) {
    // With cage faces on, the count without `internal` is the plain one
    // (logical ids are off then); otherwise `internal` is.
    return mesh.getIsCageFaceEvaluation() ? mesh.getNumFaces(false) : mesh.getNumFaces(true);
}

int evaluationFaceCount(QelSubd& mesh) {
    if (mesh.getIsCageFaceEvaluation() && mesh.getLevel() != 0 && !hasNonQuads(mesh))
        return mesh.getNumFaces(true);
    // Logical ids map only at level 1, or at level 0 before the refinement
    // that brings the mesh there.
    if (mesh.getUseLogicalIds() && mesh.getLevel() <= 1) return mesh.getNumFaces(false);
    return currentFaceCount(mesh);
}

bool hasNonQuads(QelSubd& mesh) {
    const int faces = currentFaceCount(mesh);
    const int* counts = mesh.getFaceVertexCounts();
    for (int f = 0; f < faces; ++f)
        if (counts[f] != 4) return true;
    return false;
}

std::vector<int> currentVertexIndices(QelSubd& mesh) {
    LogicalIdsOff plain(mesh);
    const int faces = currentFaceCount(mesh);
    const int* counts = mesh.getFaceVertexCounts();
    std::vector<int> indices;
    indices.reserve(static_cast<std::size_t>(mesh.getNumFaceVertices()));
    for (int f = 0; f < faces; ++f) {
        const int* corners = mesh.getFaceVertexIndices(f);
        indices.insert(indices.end(), corners, corners + counts[f]);
    }
    return indices;
}

MeshArrays currentArrays(QelSubd& mesh) {
    MeshArrays arrays;
    const int vertices = mesh.getNumVertices(false);
    for (int i = 0; i < vertices; ++i) {
        const float* p = mesh.getVertexPosition(static_cast<unsigned>(i));
        arrays.positions.insert(arrays.positions.end(), p, p + 3);
    }
    const int uvs = mesh.getNumUVs();
    for (int i = 0; i < uvs; ++i) {
        const float* t = mesh.getUV(static_cast<unsigned>(i));
        arrays.uvs.insert(arrays.uvs.end(), t, t + 2);
    }
    const int faces = currentFaceCount(mesh);
    const int* counts = mesh.getFaceVertexCounts();
    arrays.counts.assign(counts, counts + faces);
    for (int f = 0; f < faces; ++f) arrays.tags.push_back(mesh.getFaceId(f));
    arrays.vertexIndices = currentVertexIndices(mesh);
    const int* uvIndices = mesh.getFaceUVIndices();
    arrays.uvIndices.assign(uvIndices, uvIndices + mesh.getNumFaceVertices());
    return arrays;
}

}  // namespace qelsubd_python
