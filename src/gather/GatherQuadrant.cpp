// Quadrant gathering for positions and texture coordinates. They differ in
// their rules: texture coordinates hold a corner with one face as a bicubic
// net after one smooth step (extrapolated beyond both boundaries) unless a
// crease moves it, positions only where the corner stays put.
#include <memory>
#include <type_traits>

#include "gather/GatherSpace.h"
#include "gather/Gathering.h"
#include "gather/QuadrantGather.h"
#include "patch/EigenTables.h"
#include "topology/MeshSpaces.h"

namespace qelsubd {

namespace {

template <class Point>
GatherRules rulesOf(const GatherMesh& g) {
    using Rules = GatherSpace<Point>;
    return {Rules::kOneFaceCornerIsRegular, Rules::fixed(g), Rules::movingCorners(g)};
}

// The walks of the face of a SharedCornerWalks on this thread; a gather of
// another face or mesh walks on its own.
struct ThreadWalks {
    const MeshArrays* mesh = nullptr;
    int face = -1;
    FaceQuadrants<PositionSpace> positions;
    FaceQuadrants<UVSpace> uvs;

    template <class Point>
    auto& of() {
        if constexpr (std::is_same<Point, Float3>::value)
            return positions;
        else
            return uvs;
    }
};

// The live scope's walks; null outside one. Made on a thread's first
// scope: the rings are large, and most threads never share.
thread_local ThreadWalks* activeWalks = nullptr;

}  // namespace

SharedCornerWalks::SharedCornerWalks(const GatherMesh& g, int face) {
    thread_local std::unique_ptr<ThreadWalks> kept;
    if (!kept) kept = std::make_unique<ThreadWalks>();
    kept->mesh = &g.mesh;
    kept->face = face;
    kept->positions.start(spaceOf<Float3>(g), rulesOf<Float3>(g), face);
    kept->uvs.start(spaceOf<Float2>(g), rulesOf<Float2>(g), face);
    activeWalks = kept.get();
}

SharedCornerWalks::~SharedCornerWalks() { activeWalks = nullptr; }

template <class Point>
bool gatherQuadrantPatch(const GatherMesh& g, int face, int quadrant,
                         QuadrantPatchRecord<Point>& record) {
    ThreadWalks* walks = activeWalks;
    if (walks && walks->mesh == &g.mesh && walks->face == face)
        return walks->of<Point>().gather(quadrant, record);
    return gatherQuadrant(spaceOf<Point>(g), rulesOf<Point>(g), face, quadrant, record);
}

template bool gatherQuadrantPatch(const GatherMesh&, int, int, QuadrantPatchRecord<Float3>&);
template bool gatherQuadrantPatch(const GatherMesh&, int, int, QuadrantPatchRecord<Float2>&);

struct FaceQuadrantGather::Walks {
    FaceQuadrants<PositionSpace> quadrants;
};

FaceQuadrantGather::FaceQuadrantGather() : walks_(std::make_unique<Walks>()) {}
FaceQuadrantGather::~FaceQuadrantGather() = default;

void FaceQuadrantGather::start(const GatherMesh& g, int face) {
    walks_->quadrants.start(spaceOf<Float3>(g), rulesOf<Float3>(g), face);
}

bool FaceQuadrantGather::gather(int quadrant, QuadrantPatchRecord<Float3>& record) {
    return walks_->quadrants.gather(quadrant, record);
}

}  // namespace qelsubd
