// The child mesh's corner lists from the parent's. Child corners of an old
// point lie in the children of its parent corners, in the same order; a
// face point's in the children of its face's corners; an edge point's in
// the children of the two corners on each side of its edge. The child
// points come old, face, edge (and seam) points in turn, so the lists are
// laid out one group after the other.
#include <algorithm>

#include "refine/ChildLayout.h"
#include "refine/CornerLists.h"
#include "refine/LevelPoints.h"
#include "refine/ParallelArrays.h"

namespace qelsubd {

namespace {

class ChildCorners {
public:
    ChildCorners(const ParentLevel& p, const StepIncidence& lists)
        : p_(p),
          counts_(p.mesh.faceVertexCounts.data()),
          offsets_(p.mesh.faceOffsets.data()),
          cornerFaces_(lists.cornerFaces.empty() ? nullptr : lists.cornerFaces.data()) {}

    // Child corner holding `slot` in the child of parent corner i of `face`.
    int at(int face, int i, int slot) const {
        const int quad = offsets_[face] + i;
        return 4 * quad + childCornerOf(slot, childRotation(i, p_.gridCellOrder));
    }

    // The old point's corner in the child of parent corner q.
    int ofOldCorner(int q) const {
        if (!p_.gridCellOrder) return 4 * q;
        const int face = cornerFaces_ ? cornerFaces_[q] : q >> 2;
        return at(face, q - offsets_[face], kVertexSlot);
    }

    // The edge point's two corners on one side of parent edge e.
    void edgeSide(const EdgeInfo& e, int side, int* out) const {
        const int face = side == 0 ? e.face0 : e.face1;
        const int i = side == 0 ? e.corner0 : e.corner1;
        out[0] = at(face, i, kNextEdgeSlot);
        out[1] = at(face, (i + 1) % counts_[face], kPreviousEdgeSlot);
    }

private:
    const ParentLevel& p_;
    const int* counts_;
    const int* offsets_;
    const int* cornerFaces_;
};

// Lists of the old points and the face points; `offsets` and `corners`
// are sized for the child.
void oldAndFacePoints(const ParentLevel& p, const ChildCorners& child, const CornerLists& parent,
                      CornerLists& out) {
    const int oldPoints = parent.pointCount();
    const int corners = static_cast<int>(parent.corners.size());
    parallelRange(static_cast<size_t>(oldPoints) + 1, [&](size_t from, size_t to) {
        for (size_t v = from; v < to; ++v) out.offsets[v] = parent.offsets[v];
    });
    parallelRange(parent.corners.size(), [&](size_t from, size_t to) {
        for (size_t k = from; k < to; ++k) out.corners[k] = child.ofOldCorner(parent.corners[k]);
    });
    const MeshArrays& m = p.mesh;
    parallelRange(m.faceVertexCounts.size(), [&](size_t from, size_t to) {
        for (size_t f = from; f < to; ++f) {
            const int face = static_cast<int>(f);
            const int offset = m.faceOffsets[f];
            out.offsets[oldPoints + f] = corners + offset;
            for (int i = 0; i < m.faceVertexCounts[f]; ++i)
                out.corners[corners + offset + i] = child.at(face, i, kFaceSlot);
        }
    });
}

// Lists of the edge points, from point `firstPoint` and list entry
// `firstCorner` on: count(e) corners for edge e, written by fill(e, out)
// and sorted, placed by a prefix over fixed blocks of edges. Returns the
// entry after the last.
template <class Count, class Fill>
int edgePoints(const ParentLevel& p, int firstPoint, int firstCorner, CornerLists& out, Count count,
               Fill fill) {
    const std::vector<EdgeInfo>& edges = p.topology.edges;
    const Blocks blocks{edges.size()};
    const std::vector<int> starts = blocks.starts([&](size_t from, size_t to) {
        int total = 0;
        for (size_t e = from; e < to; ++e) total += count(edges[e]);
        return total;
    });
    blocks.forEach([&](size_t b, size_t from, size_t to) {
        int at = firstCorner + starts[b];
        for (size_t e = from; e < to; ++e) {
            out.offsets[firstPoint + e] = at;
            int* corners = &out.corners[at];
            const int n = fill(edges[e], corners);
            std::sort(corners, corners + n);
            at += n;
        }
    });
    return firstCorner + starts.back();
}

void vertexLists(const ParentLevel& p, const ChildCorners& child, const CornerLists& parent,
                 CornerLists& out) {
    const size_t corners = parent.corners.size();
    const size_t points = static_cast<size_t>(p.bases.edgePointBase) + p.topology.edges.size();
    resizeFaultedInParallel(out.offsets, points + 1);
    resizeFaultedInParallel(out.corners, 4 * corners);
    oldAndFacePoints(p, child, parent, out);
    const int end = edgePoints(
        p, p.bases.edgePointBase, static_cast<int>(2 * corners), out,
        [](const EdgeInfo& e) { return e.face1 >= 0 ? 4 : 2; },
        [&child](const EdgeInfo& e, int* sides) {
            child.edgeSide(e, 0, sides);
            if (e.face1 < 0) return 2;
            child.edgeSide(e, 1, sides + 2);
            return 4;
        });
    out.offsets[points] = end;
}

// An edge point's texture coordinate is shared by both sides unless the
// edge is a seam, whose far side has a seam point of its own.
bool sharedAcross(const EdgeInfo& e) { return e.face1 >= 0 && !e.isUVBoundary; }
bool seam(const EdgeInfo& e) { return e.face1 >= 0 && e.isUVBoundary; }

void uvLists(const ParentLevel& p, const ChildCorners& child, const CornerLists& parent,
             CornerLists& out) {
    const size_t corners = parent.corners.size();
    const PointBases& b = p.bases;
    const size_t seams = static_cast<size_t>(p.topology.seamEdgeCount);
    const size_t points = static_cast<size_t>(b.uvSeamPointBase) + seams;
    resizeFaultedInParallel(out.offsets, points + 1);
    resizeFaultedInParallel(out.corners, 4 * corners);
    oldAndFacePoints(p, child, parent, out);
    const int seamCorners = edgePoints(
        p, b.uvEdgePointBase, static_cast<int>(2 * corners), out,
        [](const EdgeInfo& e) { return sharedAcross(e) ? 4 : 2; },
        [&child](const EdgeInfo& e, int* sides) {
            child.edgeSide(e, 0, sides);
            if (!sharedAcross(e)) return 2;
            child.edgeSide(e, 1, sides + 2);
            return 4;
        });
    const std::vector<EdgeInfo>& edges = p.topology.edges;
    parallelRange(edges.size(), [&](size_t from, size_t to) {
        for (size_t e = from; e < to; ++e) {
            if (!seam(edges[e])) continue;
            const size_t point = static_cast<size_t>(b.uvSeamPointBase) + edges[e].seamIndex;
            const int at = seamCorners + 2 * edges[e].seamIndex;
            out.offsets[point] = at;
            child.edgeSide(edges[e], 1, &out.corners[at]);
            std::sort(&out.corners[at], &out.corners[at] + 2);
        }
    });
    out.offsets[points] = static_cast<int>(4 * corners);
}

}  // namespace

void deriveStepIncidence(const ParentLevel& parent, const StepIncidence& lists,
                         StepIncidence& child) {
    child.clear();
    const ChildCorners corners(parent, lists);
    vertexLists(parent, corners, lists.vertices, child.vertices);
    // Texture coordinates that are all zero stay so without their lists.
    if (parent.topology.hasUVTopology && !uvsAllZero(parent.mesh.uvs))
        uvLists(parent, corners, lists.uvs, child.uvs);
    child.ready = true;
}

}  // namespace qelsubd
