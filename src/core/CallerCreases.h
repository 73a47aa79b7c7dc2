// Sharpness in the caller's vertex ids and in the working mesh's: an edge
// the working mesh cut, or whose ends it split, is every working edge that
// comes from the caller's two vertices, and a split vertex is all its copies.
#ifndef QELSUBD_CORE_CALLER_CREASES_H
#define QELSUBD_CORE_CALLER_CREASES_H

#include <vector>

#include "refine/Creases.h"
#include "topology/WorkingMesh.h"

namespace qelsubd {

/// The working edges of `changes` (caller ids), in their order. Returns the
/// index of the first change that no edge of a face comes from, or -1.
int workingSharpEdges(const CallerIds& ids, const MeshArrays& mesh,
                      const std::vector<SharpEdge>& changes, std::vector<SharpEdge>& working);
std::vector<SharpVertex> workingSharpVertices(const CallerIds& ids,
                                              const std::vector<SharpVertex>& changes);
/// The infinite sharpness the repairs imply, in working ids: every edge from
/// a cut one and every copy of a sharp corner. Whatever the caller sets
/// there, these win.
void addRepairSharpness(const CallerIds& ids, const MeshArrays& mesh, Creases& working);
/// The lists of `working` in caller ids; the holes as they are.
Creases callerCreases(const CallerIds& ids, const Creases& working);

}  // namespace qelsubd

#endif
