// Child edges and corner edges from the parent's faces and edges. A hash
// build numbers edges by first appearance over the child faces (child face
// q is parent corner q) and their corners, and seams by the appearance that
// closes them; each child corner can tell locally whether it opens or
// closes its edge, so fixed blocks of faces count, a prefix over the
// blocks numbers, and the blocks fill in parallel.
#include "refine/ChildConnectivity.h"

#include <algorithm>

#include "refine/ChildLayout.h"
#include "refine/ParallelArrays.h"

namespace qelsubd {

namespace {

// Corner `corner` of parent face `face`: the parent of child face `quad`.
struct ParentCorner {
    int face;
    int corner;
    int count;
    int quad;
    int next;      // parent edge leaving the corner
    int previous;  // parent edge entering it
    int rotation;
};

// A child corner: child face and corner 0 to 3.
struct ChildCorner {
    int quad;
    int corner;
    int flat() const { return 4 * quad + corner; }
};

class Derivation {
public:
    explicit Derivation(const ParentLevel& p)
        : p_(p),
          counts_(p.mesh.faceVertexCounts.data()),
          offsets_(p.mesh.faceOffsets.data()),
          vertices_(p.mesh.faceVertexIndices.data()),
          uvs_(p.mesh.faceUVIndices.data()),
          edges_(p.topology.edges.data()),
          cornerEdges_(p.topology.cornerEdges.data()) {}

    ParentCorner corner(int face, int i) const {
        const int n = counts_[face];
        const int offset = offsets_[face];
        return {face,
                i,
                n,
                offset + i,
                cornerEdges_[offset + i],
                cornerEdges_[offset + (i + n - 1) % n],
                rotation(i)};
    }

    // Whether the child edge leaving `slot` of this corner's child is met
    // here first. The halves of a parent edge are first met on its face0
    // side, which comes first in face order; an interior edge between the
    // children of corners i and i+1 first in the child of i, except the
    // last one, which closes the face in the child of corner 0.
    bool opensAt(const ParentCorner& c, int slot) const {
        switch (slot) {
            case kVertexSlot: return edges_[c.next].face0 == c.face;
            case kNextEdgeSlot: return c.corner < c.count - 1;
            case kFaceSlot: return c.corner == 0;
            default: return edges_[c.previous].face0 == c.face;
        }
    }

    // The child half of parent edge `edge` at its end `vertex`, on side 0
    // (face0) or 1 (face1) of the parent edge.
    ChildCorner halfOn(int edge, int side, int vertex) const {
        const EdgeInfo& e = edges_[edge];
        const int face = side == 0 ? e.face0 : e.face1;
        const int i = side == 0 ? e.corner0 : e.corner1;
        const int offset = offsets_[face];
        if (vertices_[offset + i] == vertex)
            return {offset + i, childCornerOf(kVertexSlot, rotation(i))};
        const int end = (i + 1) % counts_[face];
        return {offset + end, childCornerOf(kPreviousEdgeSlot, rotation(end))};
    }

    // Both halves of a seam are seams: their far sides end at the seam
    // point. Elsewhere the two sides share both ends.
    bool halfIsSeam(int edge) const {
        const EdgeInfo& e = edges_[edge];
        return e.face1 >= 0 && e.isUVBoundary;
    }

    // Parent edge and old vertex of the half leaving a vertex or previous
    // edge slot; the other slots leave interior edges.
    int halfEdge(const ParentCorner& c, int slot) const {
        return slot == kVertexSlot ? c.next : c.previous;
    }
    int oldVertex(const ParentCorner& c) const { return vertices_[c.quad]; }

    bool closesSeamAt(const ParentCorner& c, int slot) const {
        if (slot != kVertexSlot && slot != kPreviousEdgeSlot) return false;
        return !opensAt(c, slot) && halfIsSeam(halfEdge(c, slot));
    }

    // The half of parent edge `edge` at this corner's vertex, opened here
    // on the parent edge's face0 side.
    EdgeInfo halfRecord(const ParentCorner& c, int childCorner, int edge) const {
        const EdgeInfo& e = edges_[edge];
        const int vertex = oldVertex(c);
        EdgeInfo r = openedAt(c.quad, childCorner, vertex, p_.bases.edgePointBase + edge);
        r.uvLo0 = uvs_[c.quad];
        r.uvHi0 = uvEdge(edge, c.face);
        if (e.face1 < 0) return r;
        const ChildCorner other = halfOn(edge, 1, vertex);
        r.face1 = other.quad;
        r.corner1 = other.corner;
        r.uvLo1 = uvs_[other.quad];
        r.uvHi1 = uvEdge(edge, e.face1);
        r.isBoundary = 0;
        r.isUVBoundary = r.uvLo0 == r.uvLo1 && r.uvHi0 == r.uvHi1 ? 0 : 1;
        return r;
    }

    // The interior edge from the face point to the edge point of parent
    // edge `edge`, opened here and closed at `other`: inside one parent
    // face, so both sides share their texture coordinates.
    EdgeInfo interiorRecord(const ParentCorner& c, int childCorner, int edge,
                            ChildCorner other) const {
        EdgeInfo r = openedAt(c.quad, childCorner, p_.bases.facePointBase + c.face,
                              p_.bases.edgePointBase + edge);
        r.face1 = other.quad;
        r.corner1 = other.corner;
        r.uvLo0 = r.uvLo1 = p_.bases.uvFacePointBase + c.face;
        r.uvHi0 = r.uvHi1 = uvEdge(edge, c.face);
        r.isBoundary = 0;
        r.isUVBoundary = 0;
        return r;
    }

    EdgeInfo openedRecord(const ParentCorner& c, int childCorner, int slot) const {
        const int base = offsets_[c.face];
        switch (slot) {
            case kNextEdgeSlot: {
                const int i = c.corner + 1;
                return interiorRecord(c, childCorner, c.next,
                                      {base + i, childCornerOf(kFaceSlot, rotation(i))});
            }
            case kFaceSlot: {
                const int last = c.count - 1;
                return interiorRecord(c, childCorner, c.previous,
                                      {base + last, childCornerOf(kNextEdgeSlot, rotation(last))});
            }
            default: return halfRecord(c, childCorner, halfEdge(c, slot));
        }
    }

    // Where the child edge that this corner closes was opened.
    ChildCorner openerOf(const ParentCorner& c, int slot) const {
        const int base = offsets_[c.face];
        switch (slot) {
            case kNextEdgeSlot: return {base, childCornerOf(kFaceSlot, rotation(0))};
            case kFaceSlot: {
                const int i = c.corner - 1;
                return {base + i, childCornerOf(kNextEdgeSlot, rotation(i))};
            }
            default: return halfOn(halfEdge(c, slot), 0, oldVertex(c));
        }
    }

    int rotation(int i) const { return childRotation(i, p_.gridCellOrder); }
    int faceCount() const { return p_.mesh.faceCount(); }
    int count(int face) const { return counts_[face]; }

private:
    // A boundary edge opened at (quad, corner) from vertexLo to vertexHi, as
    // a hash build starts it.
    static EdgeInfo openedAt(int quad, int corner, int vertexLo, int vertexHi) {
        EdgeInfo r{};
        r.face0 = quad;
        r.face1 = -1;
        r.corner0 = corner;
        r.corner1 = -1;
        r.vertexLo = vertexLo;
        r.vertexHi = vertexHi;
        r.uvLo1 = -1;
        r.uvHi1 = -1;
        r.isBoundary = 1;
        r.isUVBoundary = 1;
        return r;
    }

    int uvEdge(int edge, int face) const {
        return childUVEdgeIndex(edges_[edge], p_.bases, edge, face);
    }

    const ParentLevel& p_;
    const int* counts_;
    const int* offsets_;
    const int* vertices_;
    const int* uvs_;
    const EdgeInfo* edges_;
    const int* cornerEdges_;
};

// Runs visit(corner, childCorner, slot) over the child corners of the
// faces [from, to), in the order a hash build meets them.
template <class Visit>
void forChildCorners(const Derivation& d, std::size_t from, std::size_t to, Visit visit) {
    for (std::size_t f = from; f < to; ++f) {
        const int face = static_cast<int>(f);
        for (int i = 0; i < d.count(face); ++i) {
            const ParentCorner c = d.corner(face, i);
            for (int j = 0; j < 4; ++j) visit(c, j, slotAt(j, c.rotation));
        }
    }
}

}  // namespace

bool childConnectivityDerivable(const ParentLevel& parent) {
    const Topology& t = parent.topology;
    const MeshArrays& m = parent.mesh;
    if (t.cornerEdges.size() != m.faceVertexIndices.size() ||
        t.vertexInfos.size() != static_cast<size_t>(parent.bases.facePointBase) ||
        t.uvInfos.size() != static_cast<size_t>(parent.bases.uvFacePointBase) ||
        m.faceUVIndices.size() != m.faceVertexIndices.size())
        return false;
    for (int n : m.faceVertexCounts)
        if (n < 0) return false;
    // Each edge has as many uses as sides exactly when the sides add up to
    // the corners.
    const std::vector<EdgeInfo>& edges = t.edges;
    const Blocks blocks{edges.size()};
    std::vector<long long> sides(blocks.blocks(), 0);
    std::vector<char> simple(blocks.blocks(), 1);
    blocks.forEach([&](std::size_t b, std::size_t from, std::size_t to) {
        for (std::size_t e = from; e < to; ++e) {
            const EdgeInfo& edge = edges[e];
            sides[b] += edge.face1 >= 0 ? 2 : 1;
            if (edge.vertexLo == edge.vertexHi || edge.face1 == edge.face0) simple[b] = 0;
        }
    });
    long long totalSides = 0;
    for (long long s : sides) totalSides += s;
    const bool allSimple = std::all_of(simple.begin(), simple.end(), [](char s) { return s != 0; });
    return allSimple && totalSides == static_cast<long long>(t.cornerEdges.size());
}

void deriveChildConnectivity(const ParentLevel& parent, Topology& child) {
    const Derivation d(parent);
    const Blocks faces{static_cast<std::size_t>(d.faceCount())};
    const std::vector<int> edgeStarts = faces.starts([&d](std::size_t from, std::size_t to) {
        int opened = 0;
        forChildCorners(d, from, to, [&](const ParentCorner& c, int, int slot) {
            opened += d.opensAt(c, slot) ? 1 : 0;
        });
        return opened;
    });
    // Only the halves of seams are seams.
    const bool seams = parent.topology.seamEdgeCount > 0;
    const std::vector<int> seamStarts = faces.starts([&d, seams](std::size_t from, std::size_t to) {
        int closed = 0;
        if (!seams) return closed;
        forChildCorners(d, from, to, [&](const ParentCorner& c, int, int slot) {
            closed += d.closesSeamAt(c, slot) ? 1 : 0;
        });
        return closed;
    });

    std::vector<EdgeInfo> edges;
    resizeFaultedInParallel(edges, static_cast<std::size_t>(edgeStarts.back()));
    std::vector<int> cornerEdges;
    resizeFaultedInParallel(cornerEdges, 4 * parent.mesh.faceVertexIndices.size());
    faces.forEach([&](std::size_t b, std::size_t from, std::size_t to) {
        int index = edgeStarts[b];
        forChildCorners(d, from, to, [&](const ParentCorner& c, int j, int slot) {
            if (!d.opensAt(c, slot)) return;
            edges[index] = d.openedRecord(c, j, slot);
            // Old vertices and face points come before edge points.
            edges[index].face0Rising = slot == kVertexSlot || slot == kFaceSlot;
            cornerEdges[4 * static_cast<std::size_t>(c.quad) + j] = index++;
        });
    });
    // Closing corners read the opener's number, written above.
    faces.forEach([&](std::size_t b, std::size_t from, std::size_t to) {
        int seam = seamStarts[b];
        forChildCorners(d, from, to, [&](const ParentCorner& c, int j, int slot) {
            if (d.opensAt(c, slot)) return;
            const int index = cornerEdges[d.openerOf(c, slot).flat()];
            cornerEdges[4 * static_cast<std::size_t>(c.quad) + j] = index;
            if (seams && d.closesSeamAt(c, slot)) edges[index].seamIndex = seam++;
        });
    });

    child.edges.swap(edges);
    child.cornerEdges.swap(cornerEdges);
    child.seamEdgeCount = seamStarts.back();
    child.hasUVTopology = parent.topology.hasUVTopology;
    child.edgeLookup.clear();
    deriveChildRecords(parent, child);
}

}  // namespace qelsubd
