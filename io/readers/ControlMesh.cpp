/*
 * Turns plain mesh arrays into a library subdivision object and back again. The counting helpers
 * work on the arrays alone. Building hands over geometry first, then settings, then creases and
 * holes, and throws if the library refuses. The way back copies what the object reports into fresh
 * arrays and rebuilds the offsets last.
 */
#include <algorithm>

#include "QelSubdIO.h"

namespace qelsubd::io {

bool ControlMesh::hasNonQuads() const {
    return std::any_of(faceVertexCounts.begin(), faceVertexCounts.end(),
                       [](int n) { return n != 4; });
}

// Running sum of the corner counts: counts 4, 3, 4 give offsets 0, 4, 7. Must run again whenever
// faceVertexCounts changes.
void ControlMesh::computeOffsets() {
    faceOffsets.resize(faceVertexCounts.size());
    int running = 0;
    for (size_t f = 0; f < faceVertexCounts.size(); ++f) {
        faceOffsets[f] = running;
        running += faceVertexCounts[f];
    }
}

std::unique_ptr<QelSubd> buildMesh(const ControlMesh& mesh, const LoadOptions& options) {
    std::vector<float> zeroUVs;
    const std::vector<float>* uvs = &mesh.uvs;
    const std::vector<int>* uvIndices = &mesh.faceUVIndices;
    // Without texture coordinates each vertex gets one (0, 0) pair, so the vertex indices double
    // as valid texture indices. zeroUVs sits in the outer scope because build reads it through the
    // pointer.
    if (!mesh.hasUVs()) {
        zeroUVs.assign(2 * static_cast<size_t>(mesh.numVertices()), 0.0f);
        uvs = &zeroUVs;
        uvIndices = &mesh.faceVertexIndices;
    }
    std::unique_ptr<QelSubd> subd(QelSubd::build(
        mesh.numVertices(), mesh.positions.data(), static_cast<int>(uvs->size() / 2), uvs->data(),
        mesh.numFaces(), mesh.faceVertexCounts.data(), mesh.faceVertexIndices.data(),
        uvIndices->data(), mesh.faceIds.data(), options.gridCellOrder, options.recordBaseFaces));
    // The readers check what they read; the library checks again, and its
    // reason has gone to standard error through the message channel.
    if (!subd) throw LoadError("the library refused the mesh");
    // The mesh can only add hardness here, while for texture corners below it can only take it
    // away: hardUVBoundary with smoothUVCorners set gives a soft boundary.
    subd->setIs3dBndHard(options.hardBoundary || mesh.boundary.hardCorners);
    subd->setIsUVBndHard(options.hardUVBoundary && !mesh.boundary.smoothUVCorners);
    subd->setIsLinearInterpolation(options.linear);
    subd->setUseLogicalIds(options.useLogicalIds);
    if (mesh.creases.empty()) return subd;
    // The library takes the file's indices and follows its own copies.
    const MeshCreases& c = mesh.creases;
    // The first refusal stops the chain; the throw then destroys the half-configured object
    // through its unique_ptr.
    if (!subd->setEdgeSharpness(c.numEdges(), c.edgeVertices.data(), c.edgeSharpness.data()) ||
        !subd->setVertexSharpness(c.numVertices(), c.vertices.data(), c.vertexSharpness.data()) ||
        !subd->setFaceHoles(c.numHoles(), c.holes.data(), true))
        throw LoadError("the library refused the creases or holes");
    return subd;
}

ControlMesh meshFromSubd(QelSubd& subd, bool withUVs) {
    ControlMesh mesh;
    const int vertices = subd.getNumVertices(false);
    for (int v = 0; v < vertices; ++v) {
        const float* p = subd.getVertexPosition(static_cast<unsigned>(v));
        mesh.positions.insert(mesh.positions.end(), p, p + 3);
    }
    const int faces = subd.getNumFaces(true);
    const int corners = subd.getNumFaceVertices();
    // With no faces the count and index pointers are never asked for.
    if (faces > 0) {
        const int* counts = subd.getFaceVertexCounts();
        mesh.faceVertexCounts.assign(counts, counts + faces);
        // Reads the corners of all faces as one run starting at face 0, so the copy is `corners`
        // long.
        const int* indices = subd.getFaceVertexIndices(0);
        mesh.faceVertexIndices.assign(indices, indices + corners);
        for (int f = 0; f < faces; ++f) mesh.faceIds.push_back(subd.getFaceId(f));
    }
    const int uvCount = subd.getNumUVs();
    if (withUVs && uvCount > 0) {
        for (int t = 0; t < uvCount; ++t) {
            const float* uv = subd.getUV(static_cast<unsigned>(t));
            mesh.uvs.insert(mesh.uvs.end(), uv, uv + 2);
        }
        if (corners > 0) {
            const int* uvIndices = subd.getFaceUVIndices();
            mesh.faceUVIndices.assign(uvIndices, uvIndices + corners);
        }
    }
    subd.getSharpEdges(mesh.creases.edgeVertices, mesh.creases.edgeSharpness);
    subd.getSharpVertices(mesh.creases.vertices, mesh.creases.vertexSharpness);
    subd.getHoleFaces(mesh.creases.holes);
    mesh.boundary.hardCorners = subd.is3dBndHard();
    // Stored inverted, matching the negation in buildMesh.
    mesh.boundary.smoothUVCorners = !subd.isUVBndHard();
    mesh.computeOffsets();
    return mesh;
}

}  // namespace qelsubd::io
