// Cells with a corner beyond the eigenstructures, creased or not: which
// quadrants go to the local refinement towards such corners, and the
// corners it starts from.
#include "eval/CreasedFaces.h"
#include "patch/QuadrantFrame.h"

namespace qelsubd {

// A creased cell gathers on the cut, where only the cells it evaluates
// exactly are looked at.
GatherMesh CreasedFaces::gatherOf(const CreasedMesh& m, int cell) {
    if (!m.creases.isCreased(cell)) return {m.mesh, m.topology};
    ensureBuilt(m);
    return gatherMeshOf(cut_);
}

// Cells with a corner past what a walk holds are refused whole.
int CreasedFaces::cornersToRefine(const CreasedMesh& m, int cell) {
    if (m.mesh.faceVertexCounts[cell] != 4 || m.creases.isHole(cell)) return 0;
    if (m.creases.isCreased(cell) && verdict(m, cell) != CutFace::Exact) return 0;
    const GatherMesh g = gatherOf(m, cell);
    return refuseWideCorner(g, cell, false) ? 0 : cornersBeyondTables(g, cell);
}

bool CreasedFaces::hasRefinedCorners(const CreasedMesh& m, int cell) {
    if (m.mesh.faceVertexCounts[cell] != 4) return false;
    const GatherMesh g = gatherOf(m, cell);
    if (cornersWithinEveryTable(g, cell)) return false;
    return refuseWideCorner(g, cell, false) || cornersToRefine(m, cell) != 0;
}

bool CreasedFaces::refinesAt(const CreasedMesh& m, int cell, double u, double v) {
    if (m.mesh.faceVertexCounts[cell] != 4) return false;
    const GatherMesh g = gatherOf(m, cell);
    if (cornersWithinEveryTable(g, cell)) return false;
    return refuseWideCorner(g, cell, false) ||
           ((cornersToRefine(m, cell) >> quadrantOf(u, v)) & 1) != 0;
}

std::vector<CornerSeed> CreasedFaces::cornerSeeds(const CreasedMesh& m) {
    std::vector<CornerSeed> seeds;
    for (int f = 0; f < m.mesh.faceCount(); ++f) {
        const int corners = cornersToRefine(m, f);
        for (int q = 0; q < 4; ++q)
            if ((corners >> q) & 1) seeds.push_back({f, q});
    }
    return seeds;
}

bool CreasedFaces::fetchCornerPositions(const CreasedMesh& m, int cell, double& u, double& v,
                                        PatchSource& source) {
    if (refuseWideCorner(gatherOf(m, cell), cell, true)) return false;
    const CornerMesh corners{m.mesh, m.creases, m.records};
    return corners_.fetch(
        corners, [&] { return cornerSeeds(m); }, cell, quadrantOf(u, v), u, v, source);
}

bool CreasedFaces::refinesUVAt(const CreasedMesh& m, int cell, double u, double v) {
    const Topology& topology = m.topology;
    if (m.creases.isCreased(cell) || m.mesh.faceVertexCounts[cell] != 4 || m.mesh.uvs.empty() ||
        !topology.hasUVTopology || topology.hasUniformUVs)
        return false;
    const int q = quadrantOf(u, v);
    const int uv = m.mesh.faceUVIndices[m.mesh.faceOffsets[cell] + q];
    return topology.uvInfos[static_cast<size_t>(uv)].valence > kMaxValence &&
           ((cornersToRefine(m, cell) >> q) & 1) != 0;
}

bool CreasedFaces::cornerUV(const CreasedMesh& m, int cell, double u, double v, Double2& uv) {
    const CornerMesh corners{m.mesh, m.creases, m.records};
    return corners_.fetchUV(
        corners, [&] { return cornerSeeds(m); }, cell, quadrantOf(u, v), u, v, uv);
}

}  // namespace qelsubd
