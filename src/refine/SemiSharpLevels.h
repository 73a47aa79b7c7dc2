// Faces beside finite sharpness, refined locally until none is left: a
// crease of sharpness s is smooth after ceil(s) steps, so the sub-faces of
// those steps evaluate exactly with the patches of sharp and smooth faces.
#ifndef QELSUBD_REFINE_SEMI_SHARP_LEVELS_H
#define QELSUBD_REFINE_SEMI_SHARP_LEVELS_H

#include <vector>

#include "refine/CornerLists.h"
#include "refine/Refinement.h"
#include "refine/SharpCut.h"

namespace qelsubd {

/// What moving the points needs of one step: the mesh it refined, with the
/// connectivity its point rules read, and where the points of both come
/// from.
struct LevelSource {
    // Per point of `parent`: the point it copies of the step before's uncut
    // mesh (the first points of its cut), or of the mesh for the first step.
    std::vector<int> parentPoints;
    MeshArrays parent;  // its faces; points only while they are refreshed
    Topology topology;
    StepIncidence lists;
    StepSharpness sharpness;
    bool sharp = false;
    // Per point of the step's uncut mesh: its point in the refined parent.
    std::vector<int> keptPoints;
};

/// One refinement step of the neighbourhoods.
struct SemiSharpLevel {
    // The children of the faces still semi-sharp before the step and the
    // ring of faces around them, cut at their infinite creases.
    SharpCut cut;
    // 4 per face still semi-sharp before the step, by quadrant (0 lower
    // left, counter-clockwise): k >= 0 when that child evaluates here as
    // face k of `cut`, -1 - k when it is the next step's semi-sharp face k.
    std::vector<int> children;
    LevelSource source;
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

/// The options of every local refinement: the smooth boundary rules that
/// evaluation follows, and grid order, in which child q of a quad keeps
/// its parent's frame and corner q.
RefineOptions localRefineOptions();

/// Makes the points relative to their mean, which it returns.
Double3 moveToMean(std::vector<Float3>& points);

/// The levels of every face that `cut` (the mesh's own) finds semi-sharp.
void buildSemiSharpLevels(const MeshArrays& mesh, const Creases& creases, const SharpCut& cut,
                          SemiSharpLevels& out);

/// The points of every level again from the mesh's `points`, bit for bit
/// as a fresh build at them makes them; the topology stays.
void refreshSemiSharpPoints(const std::vector<Float3>& points, SemiSharpLevels& levels);

}  // namespace qelsubd

#endif
