// The walks around the vertex (or texture coordinate) at a face corner:
// the strict one that the once-subdivided vertex points and the gathering
// share, and the lenient one that collects the faces for boxes.
//
// Walk order, seen from corner c of face f (v the vertex there):
//
//        E_1                 E_0 = edge c of f, F_0 = f, E_1 = edge c-1 of
//   F_1   |   F_0 = f        f, F_1 the face across E_1, E_2 the next edge
//  -------v------- E_0       of F_1 at v, ...; F_j lies between E_j and
//   F_2   |   F_3            E_(j+1). A boundary vertex is walked from the
//        E_2                 boundary edge reached by crossing edge c and
//                            onwards, so its lists start at that edge.
//
// Only ids are collected, into fixed lists that live with the caller: a
// walk allocates nothing.
#ifndef QELSUBD_TOPOLOGY_RING_WALK_H
#define QELSUBD_TOPOLOGY_RING_WALK_H

#include <algorithm>
#include <vector>

#include "base/Limits.h"
#include "topology/MeshSpaces.h"

namespace qelsubd {

/// Face and edge ids of one walk, in walk order. A walk stops at the
/// valence and refuses a valence past what this holds, so a ring never
/// overflows it.
struct RingIds {
    static constexpr int kMax = kMaxRingIds;
    int faces[kMax];
    int edges[kMax];
    int faceCount = 0;
    int edgeCount = 0;
};

struct RingWalk {
    int index = -1;  // vertex or texture coordinate at the corner
    int valence = 0;
    bool boundary = false;
    int count = 0;        // faces crossed from the start face to the boundary
    int firstCorner = 0;  // corner of faces.front() that edges.front() leaves
    int lastCorner = 0;   // boundary: corner of faces.back() that edges.back() leaves
};

/// Collects the faces and edges around the corner in walk order, starting
/// at the boundary for a boundary vertex. False when the neighbourhood is
/// not one consistently oriented fan whose size matches the valence; every
/// walk ends after at most `valence` steps.
template <class Space>
bool walkVertexRing(const Space& space, int face, int corner, RingIds& ring, RingWalk& walk) {
    ring.faceCount = 0;
    ring.edgeCount = 0;
    walk = RingWalk();
    if (!space.validFace(face)) return false;
    int c = space.wrap(face, corner);
    const int v = space.cornerIndex(face, c);
    if (!space.validIndex(v)) return false;
    walk.index = v;
    walk.valence = space.valence(v);
    walk.boundary = space.isBoundary(v);
    const int valence = walk.valence;
    if (valence > RingIds::kMax) return false;

    int cur = face;
    int e = -1, g = -1, gc = -1;
    if (walk.boundary) {
        for (;;) {
            const Crossing x = crossEdge(space, cur, c, e, g, gc);
            if (x == Crossing::Broken) return false;
            if (x == Crossing::Boundary) break;
            if (g == face || walk.count >= valence) return false;
            const int next = space.wrap(g, gc + 1);
            if (space.cornerIndex(g, next) != v) return false;
            cur = g;
            c = next;
            ++walk.count;
        }
    } else if (crossEdge(space, cur, c, e, g, gc) != Crossing::Face) {
        return false;
    }

    const int start = cur;
    ring.edges[ring.edgeCount++] = e;
    ring.faces[ring.faceCount++] = cur;
    walk.firstCorner = c;
    for (;;) {
        const int prev = space.wrap(cur, c - 1);
        const Crossing x = crossEdge(space, cur, prev, e, g, gc);
        if (x == Crossing::Broken) return false;
        if (x == Crossing::Boundary) {
            if (!walk.boundary) return false;
            ring.edges[ring.edgeCount++] = e;
            walk.lastCorner = prev;
            break;
        }
        if (g == start) {
            if (walk.boundary || e != ring.edges[0]) return false;
            break;
        }
        if (ring.faceCount >= valence) return false;
        ring.faces[ring.faceCount++] = g;
        ring.edges[ring.edgeCount++] = e;
        cur = g;
        c = gc;
    }

    const int expectedFaces = walk.boundary ? valence - 1 : valence;
    if (ring.faceCount != expectedFaces || ring.edgeCount != valence) return false;
    // The backward walk must pass the start face again after `count` steps.
    return walk.count < expectedFaces && ring.faces[walk.count] == face;
}

/// Every face reached by crossing edges around the corner's vertex, for
/// boxes: no consistency checks, so a broken neighbourhood still gives the
/// faces it has. Crossing edge c of g leads to the face across it and the
/// corner of that face where the same edge starts; a consistent fan closes
/// within as many crossings as the vertex has edges, so that many crossings
/// each way bound the walk on any mesh.
template <class Space>
void collectCornerFaces(const Space& space, int face, int corner, std::vector<int>& ring) {
    ring.clear();
    const int vertex = space.cornerIndex(face, corner);
    if (!space.validIndex(vertex)) return;
    const int limit = space.valence(vertex);
    auto walk = [&](int startCorner, int turn, bool stopAtStart) {
        int g = face;
        int c = startCorner;
        for (int step = 0; step < limit; ++step) {
            int across = -1;
            int acrossCorner = -1;
            space.adjacent(g, c, across, acrossCorner);
            if (across < 0 || (stopAtStart && across == face)) return;
            ring.push_back(across);
            g = across;
            c = acrossCorner + turn;
        }
    };
    if (!space.isBoundary(vertex)) {
        walk(corner, 1, true);
        return;
    }
    walk(corner, 1, false);
    ring.push_back(face);
    walk(corner - 1, -1, false);
}

/// Rotates both lists of a ring left by `count`, so that they start at the
/// given face and its edge c.
template <class Face, class Edge>
void rotateRingToFace(Face* faces, int faceCount, Edge* edges, int edgeCount, int count) {
    if (count <= 0) return;
    std::rotate(faces, faces + count, faces + faceCount);
    std::rotate(edges, edges + count, edges + edgeCount);
}

}  // namespace qelsubd

#endif
