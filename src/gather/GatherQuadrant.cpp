// Quadrant gathering for positions and texture coordinates. They differ in
// their rules: texture coordinates hold a corner with one face as a bicubic
// net after one smooth step (extrapolated beyond both boundaries) unless a
// crease moves it, positions only where the corner stays put.
#include "gather/GatherSpace.h"
#include "gather/Gathering.h"
#include "gather/QuadrantGather.h"
#include "patch/EigenTables.h"
#include "topology/MeshSpaces.h"

namespace qelsubd {

template <class Point>
bool gatherQuadrantPatch(const GatherMesh& g, int face, int quadrant,
                         QuadrantPatchRecord<Point>& record) {
    using Rules = GatherSpace<Point>;
    const GatherRules rules{Rules::kOneFaceCornerIsRegular, Rules::fixed(g),
                            Rules::movingCorners(g)};
    return gatherQuadrant(spaceOf<Point>(g), rules, face, quadrant, record);
}

template bool gatherQuadrantPatch(const GatherMesh&, int, int, QuadrantPatchRecord<Float3>&);
template bool gatherQuadrantPatch(const GatherMesh&, int, int, QuadrantPatchRecord<Float2>&);

struct FaceQuadrantGather::Walks {
    FaceQuadrants<PositionSpace> quadrants;
};

FaceQuadrantGather::FaceQuadrantGather() : walks_(std::make_unique<Walks>()) {}
FaceQuadrantGather::~FaceQuadrantGather() = default;

void FaceQuadrantGather::start(const GatherMesh& g, int face) {
    using Rules = GatherSpace<Float3>;
    walks_->quadrants.start(
        spaceOf<Float3>(g),
        {Rules::kOneFaceCornerIsRegular, Rules::fixed(g), Rules::movingCorners(g)}, face);
}

bool FaceQuadrantGather::gather(int quadrant, QuadrantPatchRecord<Float3>& record) {
    return walks_->quadrants.gather(quadrant, record);
}

}  // namespace qelsubd
