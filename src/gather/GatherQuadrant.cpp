// Quadrant gathering for positions and texture coordinates. They differ in
// their rules: texture coordinates hold a corner with one face as a bicubic
// net after one smooth step (extrapolated beyond both boundaries) unless a
// crease moves it, positions only where the corner stays put.
#include "gather/Gathering.h"
#include "gather/QuadrantGather.h"
#include "patch/EigenTables.h"
#include "topology/MeshSpaces.h"

namespace qelsubd {

bool gatherQuadrantPatch(const GatherMesh& g, int face, int quadrant,
                         QuadrantPatchRecord<Float3>& record) {
    const GatherRules rules{false, g.fixedVertices};
    return gatherQuadrant(PositionSpace(g.mesh, g.topology), rules, face, quadrant, record);
}

bool gatherQuadrantPatchUV(const GatherMesh& g, int face, int quadrant,
                           QuadrantPatchRecord<Float2>& record) {
    const GatherRules rules{true, g.fixedUVs, g.movingUVCorners};
    return gatherQuadrant(UVSpace(g.mesh, g.topology), rules, face, quadrant, record);
}

}  // namespace qelsubd
