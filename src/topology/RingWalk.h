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
// Only ids are collected, so a neighbourhood that turns out to be broken
// leaves no point behind in any cache.
#ifndef QELSUBD_TOPOLOGY_RING_WALK_H
#define QELSUBD_TOPOLOGY_RING_WALK_H

#include <algorithm>
#include <cstddef>
#include <vector>

#include "topology/MeshSpaces.h"

namespace qelsubd {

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
bool walkVertexRing(const Space& space, int face, int corner, std::vector<int>& faces,
                    std::vector<int>& edges, RingWalk& walk) {
    faces.clear();
    edges.clear();
    walk = RingWalk();
    if (!space.validFace(face)) return false;
    int c = wrapCorner(corner, space.faceSize(face));
    const int v = space.cornerIndex(face, c);
    if (!space.validIndex(v)) return false;
    walk.index = v;
    walk.valence = space.valence(v);
    walk.boundary = space.isBoundary(v);
    const int valence = walk.valence;

    int cur = face;
    int e = -1, g = -1, gc = -1;
    if (walk.boundary) {
        for (;;) {
            const Crossing x = crossEdge(space, cur, c, e, g, gc);
            if (x == Crossing::Broken) return false;
            if (x == Crossing::Boundary) break;
            if (g == face || walk.count >= valence) return false;
            const int next = wrapCorner(gc + 1, space.faceSize(g));
            if (space.cornerIndex(g, next) != v) return false;
            cur = g;
            c = next;
            ++walk.count;
        }
    } else if (crossEdge(space, cur, c, e, g, gc) != Crossing::Face) {
        return false;
    }

    const int start = cur;
    edges.push_back(e);
    faces.push_back(cur);
    walk.firstCorner = c;
    for (;;) {
        const int prev = wrapCorner(c - 1, space.faceSize(cur));
        const Crossing x = crossEdge(space, cur, prev, e, g, gc);
        if (x == Crossing::Broken) return false;
        if (x == Crossing::Boundary) {
            if (!walk.boundary) return false;
            edges.push_back(e);
            walk.lastCorner = prev;
            break;
        }
        if (g == start) {
            if (walk.boundary || e != edges.front()) return false;
            break;
        }
        if (faces.size() >= static_cast<std::size_t>(valence)) return false;
        faces.push_back(g);
        edges.push_back(e);
        cur = g;
        c = gc;
    }

    const int expectedFaces = walk.boundary ? valence - 1 : valence;
    if (static_cast<int>(faces.size()) != expectedFaces ||
        static_cast<int>(edges.size()) != valence)
        return false;
    // The backward walk must pass the start face again after `count` steps.
    return walk.count < expectedFaces && faces[walk.count] == face;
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

/// Rotates both ring lists left by `count`, so that they start at the
/// given face and its edge c.
template <class FaceList, class EdgeList>
void rotateRingToFace(FaceList& faces, EdgeList& edges, int count) {
    if (count <= 0) return;
    std::rotate(faces.begin(), faces.begin() + count, faces.end());
    std::rotate(edges.begin(), edges.begin() + count, edges.end());
}

}  // namespace qelsubd

#endif
