// The mesh the layers work on: any face list made manifold by cutting edges
// and splitting vertices, and the way back to the caller's indices.
#ifndef QELSUBD_TOPOLOGY_WORKING_MESH_H
#define QELSUBD_TOPOLOGY_WORKING_MESH_H

#include <vector>

#include "topology/MeshArrays.h"
#include "topology/TopologyTypes.h"

namespace qelsubd {

/// How the working mesh came from the caller's. Vertices and texture
/// coordinates past the caller's counts are copies; each moves with the one
/// it came from. Empty lists when nothing was split.
struct CallerIds {
    int vertexCount = 0;
    int uvCount = 0;
    std::vector<int> vertexOrigins;  // caller vertex of working vertex vertexCount + k
    // The first copies, which give a face that named a vertex again a
    // corner of its own; the fans of a non-manifold vertex take the rest.
    int repeatedCornerCopies = 0;
    std::vector<int> uvOrigins;
    std::vector<int> faceVertexIndices;  // the caller's corner lists
    std::vector<int> faceUVIndices;
    // What was repaired, in caller ids, for the reports.
    std::vector<int> cutEdgeEnds;  // vertex pairs of the cut edges, ascending
    std::vector<int> repeatedCornerFaces;
    // Non-manifold vertices made infinitely sharp, ascending: with the cut
    // edges infinitely sharp too, every fan at such a vertex reaches the one
    // point. Added to the working sharpness by the caller of makeWorkingMesh.
    std::vector<int> sharpCorners;

    /// Some index of the working mesh is not the caller's.
    bool splits() const { return !vertexOrigins.empty() || !uvOrigins.empty(); }
    int callerVertex(int v) const { return v < vertexCount ? v : vertexOrigins[v - vertexCount]; }
};

/// Makes `mesh` its working form in place and leaves its topology built:
/// an edge between more than two face sides, or between two that run it the
/// same way, joins none of them; a vertex (texture coordinate) whose faces
/// form several fans gets one copy per fan after the first; a face that names
/// a vertex again gives each later corner a copy of its own. A manifold mesh
/// is left as it is. Says which vertices the fans meet at as sharp corners.
void makeWorkingMesh(MeshArrays& mesh, Topology& topology, CallerIds& ids);

}  // namespace qelsubd

#endif
