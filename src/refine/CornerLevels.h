// Faces at vertices beyond the eigenstructures, refined locally one level
// at a time: at every level the sub-face at such a vertex is refined again,
// and the other three quadrants of it evaluate as ordinary patches of that
// level. The sub-face at the vertex shrinks towards it without end, so the
// levels stop where it spans a few float steps.
#ifndef QELSUBD_REFINE_CORNER_LEVELS_H
#define QELSUBD_REFINE_CORNER_LEVELS_H

#include <vector>

#include "refine/LocalMesh.h"
#include "refine/SharpCut.h"

namespace qelsubd {

/// Where a refinement starts: the faces of the mesh and the corner of each
/// that is refined towards, with the ring of faces around them.
struct CornerSeed {
    int face = 0;
    int corner = 0;
};

/// One level: `faces[e]` is the sub-face of seed e at this level, in the
/// seed's frame (grid order), its corner at the seed's vertex.
struct CornerLevel {
    // Uncut, with its creases: what the next level refines. Without sharp
    // edges its mesh is the cut's.
    LocalMesh source;
    SharpCut cut;  // what evaluates, cut at infinitely sharp edges
    std::vector<int> faces;
    // Largest distance of a sub-face's corner from its vertex.
    double extent = 0.0;
};

/// Level 0: the seeds' faces of `mesh` and the ring around them, their
/// points made relative to their mean, which `origin` receives.
void seedCornerLevels(const MeshArrays& mesh, const Creases& creases,
                      const std::vector<CornerSeed>& seeds, CornerLevel& level, Double3& origin);

/// The next level of `from` for the same seeds.
void refineCornerLevel(const CornerLevel& from, const std::vector<CornerSeed>& seeds,
                       CornerLevel& to);

}  // namespace qelsubd

#endif
