// Faces beside finite sharpness, refined locally until none is left: a
// crease of sharpness s is smooth after ceil(s) steps, so the sub-faces of
// those steps evaluate exactly with the patches of sharp and smooth faces.
#ifndef QELSUBD_REFINE_SEMI_SHARP_LEVELS_H
#define QELSUBD_REFINE_SEMI_SHARP_LEVELS_H

#include <vector>

#include "refine/SharpCut.h"

namespace qelsubd {

/// One refinement step of the neighbourhoods.
struct SemiSharpLevel {
    SharpCut cut;  // this step's faces, cut at their infinite creases
    // Per face of the previous step's kept mesh: its first child here; the
    // child in quadrant q (0 lower left, counter-clockwise) is first + q.
    std::vector<int> firstChild;
    // Per face here: its face in the next step's kept mesh when it still
    // has finite sharpness at a corner, else -1 (it evaluates here).
    std::vector<int> nextFace;
};

struct SemiSharpLevels {
    // Per face of the mesh: its face in the first kept mesh, -1 for faces
    // without finite sharpness at a corner.
    std::vector<int> rootFace;
    std::vector<SemiSharpLevel> levels;
    // Per face of the mesh: Exact when every sub-face it refines to
    // evaluates, else what stops the worst of them.
    std::vector<CutFace> verdict;
};

/// The levels of every face that `cut` (the mesh's own) finds semi-sharp.
void buildSemiSharpLevels(const MeshArrays& mesh, const Creases& creases, const SharpCut& cut,
                          SemiSharpLevels& out);

/// Where (u, v) of a semi-sharp face lands: the face of level `level`'s
/// cut mesh and the point in it; false when the face has no levels.
struct SemiSharpPoint {
    int level = 0;
    int face = -1;
    double u = 0.0;
    double v = 0.0;
};
bool locateSemiSharp(const SemiSharpLevels& levels, int face, double u, double v,
                     SemiSharpPoint& at);

}  // namespace qelsubd

#endif
