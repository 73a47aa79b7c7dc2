// A polygon control mesh as the tool holds it, and its exchange with the
// library.
#ifndef QELSUBD_APPS_CLI_CONTROL_MESH_H
#define QELSUBD_APPS_CLI_CONTROL_MESH_H

#include <memory>
#include <vector>

#include "QelSubd.h"

namespace qelsubd::cli {

struct ControlMesh {
    std::vector<float> positions;  // x y z per vertex
    std::vector<float> uvs;        // s t per texture coordinate
    std::vector<int> faceVertexCounts;
    std::vector<int> faceVertexIndices;
    std::vector<int> faceUVIndices;  // empty when the mesh has no texture coordinates
    std::vector<int> faceIds;        // one tag per face
    std::vector<int> faceOffsets;    // first corner of each face, see computeOffsets
    // What a mesh text holds beyond the arrays, which the tool does not take yet.
    int sharpEdges = 0;
    int sharpVertices = 0;
    int holeFaces = 0;

    int numVertices() const { return static_cast<int>(positions.size() / 3); }
    int numUVs() const { return static_cast<int>(uvs.size() / 2); }
    int numFaces() const { return static_cast<int>(faceVertexCounts.size()); }
    int numCorners() const { return static_cast<int>(faceVertexIndices.size()); }
    bool hasUVs() const { return !faceUVIndices.empty(); }
    bool hasNonQuads() const;
    void computeOffsets();
};

/// A library object for the mesh. Without texture coordinates the mesh gets
/// one coordinate (0, 0) per vertex with the vertex topology, which keeps the
/// texture-coordinate side well formed.
std::unique_ptr<QelSubd> buildSubd(const ControlMesh& mesh, bool gridCellOrder);

/// The current mesh of a library object, in its internal face numbering.
ControlMesh meshFromSubd(QelSubd& subd, bool withUVs);

}  // namespace qelsubd::cli

#endif
