// Cache hints for the faces around a quad, where the four rings that a
// quadrant gather walks all begin:
//
//   D ---- G2 ---- D      G_c: across edge c of the face
//   |      |       |      D:   across the edges of G_c at the face's
//   G3 -- face -- G1           corners (one face where the corner is
//   |      |       |           regular, two where it is extraordinary)
//   D ---- G0 ---- D
//
// A walk waits on every crossing in turn; here each level's lists are
// read together and the next level's hinted at once, so that a
// neighbourhood that comes from memory costs a few waits instead of one
// per crossing. Around the quadrant's corner a ring of more than five
// faces goes on beyond the two D there; a tail steps on from both of them
// towards each other, one list per step, between the other corners' work.
// Nothing is decided here: every id is range-checked before it addresses a
// list, and a broken neighbourhood is left to the walks.
#ifndef QELSUBD_GATHER_NEIGHBOURHOOD_PREFETCH_H
#define QELSUBD_GATHER_NEIGHBOURHOOD_PREFETCH_H

namespace qelsubd {

/// The two ends of the ring beyond the faces hinted so far.
template <class Space>
class RingTail {
public:
    explicit RingTail(const Space& space) : space_(space) {}

    /// An end at `face`, entered through the edge at `corner`; `turn` is +1
    /// when the vertex is that edge's end in the face, -1 when its start.
    /// The face's lists and its edge onwards are hinted already.
    void setEnd(int end, int face, int corner, int turn) {
        ends_[end] = {face, corner, turn};
        if (face < 0) return;
        const int e = space_.edgeOfCorner(face, corner + turn);
        if (e >= 0) space_.prefetchEdge(e);
    }
    /// Faces that each end still has to reach.
    void setFaces(int faces) { halfSteps_ = 2 * faces; }

    /// Reads what the last step hinted and hints the next list: the face
    /// across an end's edge, or that face's points and its edge onwards.
    /// False once there is nothing left to do.
    bool step() {
        if (halfSteps_ <= 0) return false;
        for (End& end : ends_) {
            if (end.face < 0) continue;
            if (halfSteps_ % 2 == 0) {
                int other = -1, otherCorner = -1;
                if (space_.edgeOfCorner(end.face, end.corner + end.turn) >= 0)
                    space_.adjacent(end.face, end.corner + end.turn, other, otherCorner);
                end.face = space_.validFace(other) ? other : -1;
                end.corner = otherCorner;
                if (end.face >= 0) space_.prefetchFace(end.face);
            } else {
                for (int c = 0; c < 4; ++c) {
                    const int v = space_.cornerIndex(end.face, c);
                    if (space_.validIndex(v)) space_.prefetchPoint(v);
                }
                const int e = space_.edgeOfCorner(end.face, end.corner + end.turn);
                if (e >= 0) space_.prefetchEdge(e);
            }
        }
        --halfSteps_;
        return true;
    }

private:
    struct End {
        int face = -1;
        int corner = 0;
        int turn = 1;
    };
    const Space& space_;
    End ends_[2];
    int halfSteps_ = 0;
};

/// Hints the lists of `face` (valid, four corners), of the faces across its
/// edges and of the faces diagonal to it, and their points; `tail` is left
/// at the two D of corner q, whose ring has `faces` faces.
template <class Space>
void prefetchNeighbourhood(const Space& space, int face, int q, int faces, RingTail<Space>& tail) {
    int edges[4];
    for (int c = 0; c < 4; ++c) {
        edges[c] = space.edgeOfCorner(face, c);
        if (edges[c] >= 0) space.prefetchEdge(edges[c]);
        const int v = space.cornerIndex(face, c);
        if (space.validIndex(v)) {
            space.prefetchInfo(v);
            space.prefetchPoint(v);
        }
    }
    int across[4], acrossCorner[4];
    for (int c = 0; c < 4; ++c) {
        across[c] = -1;
        if (edges[c] < 0) continue;
        space.adjacent(face, c, across[c], acrossCorner[c]);
        if (space.validFace(across[c]))
            space.prefetchFace(across[c]);
        else
            across[c] = -1;
    }
    // The edges of G_c at the face's corners c+1 (k = 0) and c (k = 1), and
    // G_c's far corners.
    int sides[8];
    for (int c = 0; c < 4; ++c) {
        sides[2 * c] = sides[2 * c + 1] = -1;
        const int g = across[c];
        if (g < 0) continue;
        for (int k = 0; k < 2; ++k) {
            const int e = space.edgeOfCorner(g, acrossCorner[c] + (k == 0 ? -1 : 1));
            if (e >= 0) space.prefetchEdge(e);
            sides[2 * c + k] = e;
            const int far = space.cornerIndex(g, acrossCorner[c] + 2 + k);
            if (space.validIndex(far)) space.prefetchPoint(far);
        }
    }
    int diagonals[8], diagonalCorners[8];
    for (int k = 0; k < 8; ++k) {
        diagonals[k] = -1;
        if (sides[k] < 0) continue;
        space.adjacent(across[k / 2], acrossCorner[k / 2] + (k % 2 == 0 ? -1 : 1), diagonals[k],
                       diagonalCorners[k]);
        if (space.validFace(diagonals[k]))
            space.prefetchFace(diagonals[k]);
        else
            diagonals[k] = -1;
    }
    // At a regular corner both sides lead to the same D.
    for (int k = 0; k < 8; ++k) {
        if (diagonals[k] < 0 || (k % 2 == 0 && diagonals[k] == diagonals[(k + 3) % 8])) continue;
        for (int c = 0; c < 4; ++c) {
            const int v = space.cornerIndex(diagonals[k], c);
            if (space.validIndex(v)) space.prefetchPoint(v);
        }
    }
    // At corner q: the D beyond G_q has the vertex at the end of the edge it
    // was entered by, the D beyond G_(q-1) at its start.
    const int fromNext = 2 * q + 1;
    const int fromPrev = 2 * ((q + 3) % 4);
    tail.setEnd(0, diagonals[fromNext], diagonalCorners[fromNext], 1);
    tail.setEnd(1, diagonals[fromPrev], diagonalCorners[fromPrev], -1);
    tail.setFaces((faces - 4) / 2);
}

}  // namespace qelsubd

#endif
