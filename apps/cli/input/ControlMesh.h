// A polygon control mesh as the tool holds it, and its exchange with the
// library.
#ifndef QELSUBD_APPS_CLI_CONTROL_MESH_H
#define QELSUBD_APPS_CLI_CONTROL_MESH_H

#include <memory>
#include <vector>

#include "QelSubd.h"

namespace qelsubd::cli {

/// Sharpness and holes in the mesh's own indices (from 0).
struct MeshCreases {
    std::vector<int> edgeVertices;  // two per sharp edge
    std::vector<float> edgeSharpness;
    std::vector<int> vertices;
    std::vector<float> vertexSharpness;
    std::vector<int> holes;

    int numEdges() const { return static_cast<int>(edgeSharpness.size()); }
    int numVertices() const { return static_cast<int>(vertexSharpness.size()); }
    int numHoles() const { return static_cast<int>(holes.size()); }
    bool empty() const { return numEdges() + numVertices() + numHoles() == 0; }
};

struct ControlMesh {
    std::vector<float> positions;  // x y z per vertex
    std::vector<float> uvs;        // s t per texture coordinate
    std::vector<int> faceVertexCounts;
    std::vector<int> faceVertexIndices;
    std::vector<int> faceUVIndices;  // empty when the mesh has no texture coordinates
    std::vector<int> faceIds;        // one tag per face
    std::vector<int> faceOffsets;    // first corner of each face, see computeOffsets
    MeshCreases creases;

    int numVertices() const { return static_cast<int>(positions.size() / 3); }
    int numUVs() const { return static_cast<int>(uvs.size() / 2); }
    int numFaces() const { return static_cast<int>(faceVertexCounts.size()); }
    int numCorners() const { return static_cast<int>(faceVertexIndices.size()); }
    bool hasUVs() const { return !faceUVIndices.empty(); }
    bool hasNonQuads() const;
    void computeOffsets();
};

/// A library object for the mesh, creases and holes included. Without texture coordinates the mesh
/// gets one coordinate (0, 0) per vertex with the vertex topology, which keeps the
/// texture-coordinate side well formed.
std::unique_ptr<QelSubd> buildSubd(const ControlMesh& mesh, bool gridCellOrder);

/// The current mesh of a library object, in its internal face numbering,
/// with its creases and holes.
ControlMesh meshFromSubd(QelSubd& subd, bool withUVs);

}  // namespace qelsubd::cli

#endif
