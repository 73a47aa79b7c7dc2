// Quadrant gathering for positions and texture coordinates. They differ in
// their rules: texture coordinates hold a corner with one face as a bicubic
// net after one smooth step (extrapolated beyond both boundaries) unless a
// crease moves it, positions only where the corner stays put.
#include <algorithm>
#include <memory>
#include <type_traits>

#include "gather/GatherSpace.h"
#include "gather/Gathering.h"
#include "gather/QuadrantGather.h"
#include "patch/EigenTables.h"
#include "topology/MeshSpaces.h"

namespace qelsubd {

namespace {

// The walks of the face of a SharedCornerWalks on this thread; a gather of
// another face or mesh walks on its own.
struct ThreadWalks {
    const MeshArrays* mesh = nullptr;
    FaceCornerWalks<Float3> positions;
    FaceCornerWalks<Float2> uvs;

    template <class Point>
    FaceCornerWalks<Point>& of() {
        if constexpr (std::is_same<Point, Float3>::value)
            return positions;
        else
            return uvs;
    }
};

// The live scope's walks; null outside one. Made on a thread's first
// scope: the rings are large, and most threads never share.
thread_local ThreadWalks* activeWalks = nullptr;

template <class Point>
void startWalks(FaceCornerWalks<Point>& walks, int face) {
    walks.face = face;
    std::fill(walks.walked, walks.walked + 4, false);
}

}  // namespace

SharedCornerWalks::SharedCornerWalks(const GatherMesh& g, int face) {
    thread_local std::unique_ptr<ThreadWalks> kept;
    if (!kept) kept = std::make_unique<ThreadWalks>();
    kept->mesh = &g.mesh;
    startWalks(kept->positions, face);
    startWalks(kept->uvs, face);
    activeWalks = kept.get();
}

SharedCornerWalks::~SharedCornerWalks() { activeWalks = nullptr; }

template <class Point>
bool gatherQuadrantPatch(const GatherMesh& g, int face, int quadrant,
                         QuadrantPatchRecord<Point>& record) {
    using Rules = GatherSpace<Point>;
    const GatherRules rules{Rules::kOneFaceCornerIsRegular, Rules::fixed(g),
                            Rules::movingCorners(g)};
    ThreadWalks* walks = activeWalks;
    FaceCornerWalks<Point>* shared =
        walks && walks->mesh == &g.mesh ? &walks->of<Point>() : nullptr;
    return gatherQuadrant(spaceOf<Point>(g), rules, face, quadrant, record, shared);
}

template bool gatherQuadrantPatch(const GatherMesh&, int, int, QuadrantPatchRecord<Float3>&);
template bool gatherQuadrantPatch(const GatherMesh&, int, int, QuadrantPatchRecord<Float2>&);

}  // namespace qelsubd
