// Connectivity facts of a control mesh that the library's interface does
// not expose: edges, valences, boundaries, seams, manifoldness.
#ifndef QELSUBD_APPS_CLI_CAGE_TOPOLOGY_H
#define QELSUBD_APPS_CLI_CAGE_TOPOLOGY_H

#include <vector>

#include "cli/ControlMesh.h"

namespace qelsubd::cli {

struct CageEdge {
    int lo = 0;  // smaller vertex index
    int hi = 0;
    int uses = 0;             // face corners whose outgoing edge this is
    int faces[2] = {-1, -1};  // the first two faces
    int uvLo[2] = {-1, -1};   // texture coordinates at lo and hi on both sides
    int uvHi[2] = {-1, -1};
    bool sameDirection = false;  // two faces run it the same way (inconsistent orientation)

    bool isBoundary() const { return uses == 1; }
    bool isManifold() const { return uses <= 2 && !sameDirection; }
    bool isSeam() const { return uses == 2 && (uvLo[0] != uvLo[1] || uvHi[0] != uvHi[1]); }
};

struct CageTopology {
    std::vector<CageEdge> edges;
    std::vector<int> cornerEdges;    // per corner: the edge to the next corner of its face
    std::vector<int> vertexValence;  // distinct edges at the vertex
    std::vector<char> vertexBoundary;
    std::vector<char> vertexCorner;    // both edges at it are boundary in some face
    std::vector<char> vertexManifold;  // its faces form one fan
    std::vector<int> vertexFaces;      // face corners at the vertex
    std::vector<int> uvValence;        // distinct texture-space edges at the coordinate
    std::vector<char> uvBoundary;      // on a mesh boundary or a seam

    /// True when corner `corner` of `face` is the lower-index end of its edge.
    bool runsForward(const ControlMesh& mesh, int face, int corner) const;
};

CageTopology buildCageTopology(const ControlMesh& mesh);

}  // namespace qelsubd::cli

#endif
