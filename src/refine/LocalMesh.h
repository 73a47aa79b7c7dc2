// A part of a mesh as a mesh of its own: some faces and the ring of faces
// around them, which is all that refining those faces needs at any depth
// (a child's ring comes from its parent's ring alone).
#ifndef QELSUBD_REFINE_LOCAL_MESH_H
#define QELSUBD_REFINE_LOCAL_MESH_H

#include <vector>

#include "refine/Creases.h"

namespace qelsubd {

/// The seeds and every face that shares a vertex with one of them; sorted.
std::vector<int> facesAround(const MeshArrays& mesh, const std::vector<int>& seeds);

/// The mesh of `faces` (sorted) of `mesh`: points renumbered in their old
/// order, face k being faces[k], and the creases between kept points.
struct LocalMesh {
    MeshArrays mesh;
    Creases creases;
    std::vector<int> pointsFrom;  // per point: the point of `mesh` it copies
};
void extractLocalMesh(const MeshArrays& mesh, const Creases& creases, const std::vector<int>& faces,
                      LocalMesh& out);

}  // namespace qelsubd

#endif
