// Whole-face gathering: a quad whose four corners are regular and which has
// at most one boundary edge is one bicubic patch of 16 mesh points.
//
//   (-1,2) (0,2) (1,2) (2,2)     lattice of the net, index 4(j+1) + (i+1);
//   (-1,1) B3----B2    (2,1)     the face is B0 B1 B2 B3. With a boundary
//   (-1,0) B0----B1    (2,0)     edge b the face is turned so that edge b
//   (-1,-1)(0,-1)(1,-1)(2,-1)    runs B0 -> B1 and row -1 is extrapolated.
//
// The neighbours are read as quads, so only an all-quad mesh takes this
// path; any missing or flipped neighbour sends the face to the quadrant path.
#include "gather/GatherSpace.h"
#include "gather/Gathering.h"
#include "topology/MeshSpaces.h"

namespace qelsubd {

namespace {

inline int netIndex(int i, int j) { return 4 * (j + 1) + (i + 1); }

template <class Space>
class FaceNet {
public:
    using Point = typename Space::Point;

    FaceNet(const Space& space, FacePatchRecord<Point>& record)
        : space_(space), net_(record.points), indices_(record.indices) {
        net_.assign(16, Point{});
        indices_.assign(16, 0);
    }

    /// Corner `corner` of `face` into lattice point (i, j).
    bool put(int face, int corner, int i, int j) {
        const int index = space_.cornerIndex(face, corner);
        if (!space_.validIndex(index)) return false;
        net_[netIndex(i, j)] = space_.point(index);
        indices_[netIndex(i, j)] = static_cast<uint32_t>(index);
        return true;
    }

    /// Row j = -1 mirrored across the boundary row j = 0: made points, so
    /// the net is no longer the mesh's own.
    void extrapolateBottomRow() {
        indices_.clear();
        for (int i = -1; i <= 2; ++i) {
            const Point& on = net_[netIndex(i, 0)];
            const Point& in = net_[netIndex(i, 1)];
            Point& out = net_[netIndex(i, -1)];
            for (std::size_t d = 0; d < out.size(); ++d) out[d] = 2.0f * on[d] - in[d];
        }
    }

private:
    const Space& space_;
    std::vector<Point>& net_;
    std::vector<uint32_t>& indices_;
};

/// The face across edge `corner` of `face`, which must exist and be a quad.
template <class Space>
bool quadAcross(const Space& space, int face, int corner, int& other, int& otherCorner) {
    int edge = -1;
    return crossEdge(space, face, corner, edge, other, otherCorner) == Crossing::Face &&
           space.faceSize(other) == 4;
}

// Corner c+1 of the face is shared with g (across edge c) and with h, the
// face diagonal to it there; h's corners from that shared corner on fill
// one 2 x 2 block of the net. All four g are crossed to before any h, so
// that the reads of the four sides overlap rather than wait on each other.
template <class Space, class Net>
bool gatherInteriorFace(const Space& space, int face, Net& net) {
    static const int block[4][4][2] = {{{1, 0}, {1, -1}, {2, -1}, {2, 0}},
                                       {{1, 1}, {2, 1}, {2, 2}, {1, 2}},
                                       {{0, 1}, {0, 2}, {-1, 2}, {-1, 1}},
                                       {{0, 0}, {-1, 0}, {-1, -1}, {0, -1}}};
    int g[4], gc[4], h[4], hc[4];
    bool ok = true;
    for (int c = 0; c < 4; ++c) ok &= quadAcross(space, face, c, g[c], gc[c]);
    if (!ok) return false;
    for (int c = 0; c < 4; ++c) ok &= quadAcross(space, g[c], gc[c] - 1, h[c], hc[c]);
    if (!ok) return false;
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 4; ++k) ok &= net.put(h[c], hc[c] + k, block[c][k][0], block[c][k][1]);
    return ok;
}

// Neighbours' corners are counted from the index L of the shared edge; the
// three faces across the face come before the two beyond them.
template <class Space, class Net>
bool gatherBoundaryFace(const Space& space, int face, int b, Net& net) {
    int g1, l1, g2, l2, g3, l3, g4, l4, g5, l5;
    bool ok = quadAcross(space, face, b + 1, g1, l1) & quadAcross(space, face, b + 2, g3, l3) &
              quadAcross(space, face, b + 3, g5, l5);
    if (!ok || !quadAcross(space, g1, l1 + 3, g2, l2) || !quadAcross(space, g3, l3 + 3, g4, l4))
        return false;
    ok = net.put(face, b, 0, 0) & net.put(face, b + 1, 1, 0) & net.put(face, b + 2, 1, 1) &
         net.put(face, b + 3, 0, 1) & net.put(g1, l1 + 2, 2, 0) & net.put(g1, l1 + 3, 2, 1) &
         net.put(g2, l2 + 2, 2, 2) & net.put(g3, l3 + 2, 1, 2) & net.put(g3, l3 + 3, 0, 2) &
         net.put(g4, l4 + 2, -1, 2) & net.put(g5, l5 + 2, -1, 1) & net.put(g5, l5 + 3, -1, 0);
    if (ok) net.extrapolateBottomRow();
    return ok;
}

// A corner that stays put (fixed) is no regular corner, whatever its
// valence.
template <class Space>
bool gatherRegularFace(const Space& space, int face, const uint8_t* fixed,
                       FacePatchRecord<typename Space::Point>& record) {
    if (!space.ready() || !space.allQuads() || !space.validFace(face) || space.faceSize(face) != 4)
        return false;
    int boundaryEdges = 0;
    int b = -1;
    for (int c = 0; c < 4; ++c) {
        const int index = space.cornerIndex(face, c);
        if (!space.validIndex(index) || (fixed && fixed[index])) return false;
        const int n = space.valence(index);
        if (space.isBoundary(index) ? n != 3 : n != 4) return false;
        const int e = space.edgeOfCorner(face, c);
        if (e < 0) return false;
        if (space.edgeIsBoundary(e)) {
            ++boundaryEdges;
            b = c;
        }
    }
    if (boundaryEdges > 1) return false;

    FaceNet<Space> net(space, record);
    record.rotation = boundaryEdges == 0 ? -1 : b;
    const bool ok = boundaryEdges == 0 ? gatherInteriorFace(space, face, net)
                                       : gatherBoundaryFace(space, face, b, net);
    if (!ok) {
        record.points.clear();
        record.indices.clear();
    }
    return ok;
}

}  // namespace

template <class Point>
bool gatherFacePatch(const GatherMesh& g, int face, FacePatchRecord<Point>& record) {
    return gatherRegularFace(spaceOf<Point>(g), face, GatherSpace<Point>::fixed(g), record);
}

template bool gatherFacePatch(const GatherMesh&, int, FacePatchRecord<Float3>&);
template bool gatherFacePatch(const GatherMesh&, int, FacePatchRecord<Float2>&);

}  // namespace qelsubd
