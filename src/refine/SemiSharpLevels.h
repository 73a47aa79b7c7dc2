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
    // The children of the faces still semi-sharp before the step and the
    // ring of faces around them, cut at their infinite creases.
    SharpCut cut;
    // 4 per face still semi-sharp before the step, by quadrant (0 lower
    // left, counter-clockwise): k >= 0 when that child evaluates here as
    // face k of `cut`, -1 - k when it is the next step's semi-sharp face k.
    std::vector<int> children;
};
struct SemiSharpLevels {
    // Per face of the mesh: its number among the first step's semi-sharp
    // faces, -1 for faces without finite sharpness at a corner.
    std::vector<int> rootFace;
    std::vector<SemiSharpLevel> levels;
    // Per face of the mesh: Exact when every sub-face it refines to
    // evaluates, else what stops the worst of them.
    std::vector<CutFace> verdict;
    // The local meshes' points are relative to this point, near them: a
    // mesh far from the origin refines without rounding at its place.
    Double3 origin{};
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
