// One-ring refinement of sharp vertices in double precision, by the rules
// that refine the mesh.
#include "refine/CreaseLimits.h"

#include <algorithm>

#include "refine/CreaseScheme.h"

namespace qelsubd {

namespace {

// One edge at the centre, shared by the faces on both sides of it. Refinement moves `point` and
// lowers `sharpness` but leaves `other` alone, which only edgeTo reads while the ring is gathered.
struct RingEdge {
    int other;  // vertex at the far end, while the ring is the mesh's own
    Double3 point;
    double sharpness;
    // The faces beside it, in face order: the mesh's repairs leave an edge
    // no more than two.
    int faces = 0;
    // Indices into Ring::faces, and so into the face points of one step. Only the first `faces` of
    // them are set, so the second may be read for an interior edge only.
    int face[2] = {0, 0};
};

// A face at the centre: the centre, edge `next`'s point, the inner points,
// edge `previous`'s point.
struct RingFace {
    // Indices into Ring::edges, not mesh vertices; they stay valid through refinement because no
    // step adds or reorders edges.
    int next;
    int previous;
    // A face of n corners has n - 3 of these, so a triangle has none; after one refinement each
    // face has exactly one.
    std::vector<Double3> inner;
};

struct Ring {
    Double3 centre;
    double sharpness;  // the centre's own
    std::vector<RingEdge> edges;
    std::vector<RingFace> faces;
};

bool isBoundary(const RingEdge& e) { return e.faces < 2; }

// The sharpness that picks the centre's rule: its own, then that of each
// edge that is no boundary edge.
struct RingSharpness {
    const Ring& ring;
    template <class F>
    void operator()(F f) const {
        // The index -1 stands for the centre itself; the others index Ring::edges, which is how
        // the ends of a chosen rule are looked up afterwards.
        f(ring.sharpness, -1);
        for (int e = 0; e < static_cast<int>(ring.edges.size()); ++e)
            if (!isBoundary(ring.edges[e])) f(ring.edges[e].sharpness, e);
    }
};

// Both edges of some face at the centre are boundary edges.
bool isCorner(const Ring& ring) {
    for (const RingFace& f : ring.faces)
        if (isBoundary(ring.edges[f.next]) && isBoundary(ring.edges[f.previous])) return true;
    return false;
}

bool hasInteriorSharpness(const Ring& ring) {
    if (ring.sharpness > 0.0) return true;
    for (const RingEdge& e : ring.edges)
        if (!isBoundary(e) && e.sharpness > 0.0) return true;
    return false;
}

// Adds to `boundarySum` without clearing it, so the caller passes a zeroed point.
bool ringBoundary(const Ring& ring, Double3* boundarySum) {
    bool boundary = false;
    for (const RingEdge& e : ring.edges) {
        if (!isBoundary(e)) continue;
        boundary = true;
        addPoint(*boundarySum, e.point);
    }
    return boundary;
}

// Summed from the centre, then the ends of its two edges, then the inner
// corners.
Double3 facePoint(const Ring& ring, const RingFace& f) {
    // The three are the centre and the two edge ends: a quad with one inner point gives 4, a
    // triangle 3.
    const int n = static_cast<int>(f.inner.size()) + 3;
    return facePointRule<3>(n, [&](int c) -> const Double3& {
        if (c == 0) return ring.centre;
        if (c == 1) return ring.edges[f.next].point;
        if (c == 2) return ring.edges[f.previous].point;
        return f.inner[static_cast<size_t>(c - 3)];
    });
}

// The rule without sharpness. One boundary edge is enough to leave the interior rule, and the
// boundary rule then reads no face points.
Double3 smoothVertex(const Ring& ring, const std::vector<Double3>& facePoints, bool hardCorners) {
    Double3 boundarySum{};
    if (ringBoundary(ring, &boundarySum)) {
        if (hardCorners && isCorner(ring)) return ring.centre;
        return boundaryVertexRule(ring.centre, boundarySum);
    }
    Double3 edgeSum{};
    for (const RingEdge& e : ring.edges) addPoint(edgeSum, e.point);
    Double3 faceSum{};
    for (const Double3& f : facePoints) addPoint(faceSum, f);
    return interiorVertexRule(ring.centre, edgeSum, faceSum, static_cast<int>(ring.edges.size()));
}

// A corner's ends are unset (0): it reads none of them.
Double3 sharpVertex(const Ring& ring, CreaseRule rule, const int* ends) {
    // Even unset ends index edge 0, so the ring must have edges; applyCreaseLimits skips rings
    // with fewer than two.
    return sharpVertexPoint(rule, ring.centre, ring.edges[ends[0]].point,
                            ring.edges[ends[1]].point);
}

// Picks a rule for this level and one for the next, and blends their two points where they differ,
// so a centre whose sharpness runs out during the step moves gradually to its next rule. A smooth
// parent rule needs no blend and returns at once.
Double3 centreRule(const Ring& ring, const std::vector<Double3>& facePoints, bool hardCorners) {
    Double3 unused{};
    const bool boundary = ringBoundary(ring, &unused);
    const RingSharpness sharpness{ring};
    int parentEnds[2] = {0, 0};
    int childEnds[2] = {0, 0};
    const CreaseRule parent = chooseCreaseRule<double>(sharpness, boundary, 0, parentEnds);
    const CreaseRule child = chooseCreaseRule<double>(sharpness, boundary, 1, childEnds);
    const Double3 smooth = smoothVertex(ring, facePoints, hardCorners);
    if (parent == CreaseRule::Smooth) return smooth;
    const Double3 p = sharpVertex(ring, parent, parentEnds);
    const Double3 c = child == CreaseRule::Smooth ? smooth : sharpVertex(ring, child, childEnds);
    const double weight = parent == child ? 1.0 : transitionWeight<double>(sharpness);
    return transitionPoint(p, c, weight);
}

Double3 edgePoint(const Ring& ring, const RingEdge& edge, const std::vector<Double3>& facePoints) {
    const Double3 mid = edgeMidpointRule(ring.centre, edge.point);
    // The boundary test comes first because such an edge has no second face point. Sharpness 2.5
    // gives the plain midpoint, 0.4 a blend of midpoint and smooth point, and 0 the smooth point.
    if (isBoundary(edge) || edge.sharpness >= 1.0) return mid;
    const Double3 smooth =
        edgePointRule(ring.centre, edge.point, facePoints[edge.face[0]], facePoints[edge.face[1]]);
    return edge.sharpness > 0.0 ? creaseEdgePoint(mid, smooth, edge.sharpness) : smooth;
}

// One subdivision step in place, keeping the numbering of edges and faces. All face points and the
// new centre are computed from the old ring before anything is overwritten.
void refineRing(Ring& ring, bool hardCorners) {
    std::vector<Double3> facePoints;
    for (const RingFace& f : ring.faces) facePoints.push_back(facePoint(ring, f));
    const Double3 centre = centreRule(ring, facePoints, hardCorners);
    for (RingEdge& edge : ring.edges) {
        // Uses the sharpness before it is lowered and the old centre, which is why `ring.centre`
        // is assigned only after this loop. No edge reads another edge's point, so overwriting
        // them in turn is harmless.
        edge.point = edgePoint(ring, edge, facePoints);
        edge.sharpness = std::max(loweredSharpness(edge.sharpness), 0.0);
    }
    // The child face at the centre is a quad whose corner opposite the centre is the old face
    // point, whatever the parent's corner count.
    for (size_t j = 0; j < ring.faces.size(); ++j) ring.faces[j].inner.assign(1, facePoints[j]);
    ring.centre = centre;
    ring.sharpness = std::max(loweredSharpness(ring.sharpness), 0.0);
}

// Boundary edges are passed over since their sharpness enters no rule here.
bool hasFiniteSharpness(const Ring& ring) {
    auto finite = [](double s) { return s > 0.0 && s < kInfiniteSharpness; };
    if (finite(ring.sharpness)) return true;
    for (const RingEdge& e : ring.edges)
        if (!isBoundary(e) && finite(e.sharpness)) return true;
    return false;
}

// Refines until no sharpness that counts is finite, then applies a limit rule for the ring that is
// left. The ring is used up: its points and sharpness are no longer the mesh's.
Double3 limitOf(Ring& ring, bool hardCorners) {
    while (hasFiniteSharpness(ring)) refineRing(ring, hardCorners);
    Double3 boundarySum{};
    const bool boundary = ringBoundary(ring, &boundarySum);
    int ends[2] = {0, 0};
    const CreaseRule rule = chooseCreaseRule<double>(RingSharpness{ring}, boundary, 0, ends);
    if (rule != CreaseRule::Smooth)
        return sharpLimitPoint(rule, ring.centre, ring.edges[ends[0]].point,
                               ring.edges[ends[1]].point);
    if (boundary) {
        if (hardCorners && isCorner(ring)) return ring.centre;
        return boundaryLimitRule(ring.centre, boundarySum);
    }
    // A dart: its sharp edge keeps its midpoint rule, so the smooth limit
    // holds only once the ring is too small to tell.
    bool dart = false;
    // Reached only with a smooth rule and no boundary, so a sharpness still above zero is at least
    // kInfiniteSharpness and will not run out by itself.
    for (const RingEdge& e : ring.edges) dart = dart || e.sharpness > 0.0;
    // A length halved 48 times is about 3.6e-15 of itself, far below what a float resolves.
    for (int step = 0; dart && step < 48; ++step) refineRing(ring, hardCorners);
    Double3 faceSum{};
    for (const RingFace& f : ring.faces) addPoint(faceSum, facePoint(ring, f));
    Double3 edgeSum{};
    for (const RingEdge& e : ring.edges) addPoint(edgeSum, e.point);
    return interiorLimitRule(ring.centre, edgeSum, faceSum, static_cast<int>(ring.edges.size()));
}

// Finds the edge by its far vertex, so that the two faces beside it meet in one record, or appends
// it. Returns an index because a later append may move the records.
int edgeTo(Ring& ring, int other, const Double3& point, const Creases& creases, int centre) {
    for (int e = 0; e < static_cast<int>(ring.edges.size()); ++e)
        if (ring.edges[e].other == other) return e;
    ring.edges.push_back({other, point, creases.edgeSharpness(centre, other)});
    return static_cast<int>(ring.edges.size()) - 1;
}

void addFace(RingEdge& edge, int face) {
    // Further faces are counted but not stored, which keeps the write inside the array of two.
    if (edge.faces < 2) edge.face[edge.faces] = face;
    ++edge.faces;
}

Double3 doubleOf(const Float3& p) { return {p[0], p[1], p[2]}; }

}  // namespace

// Overwrites the limits only of vertices with sharpness off the boundary; every other entry keeps
// the value passed in, so `limitPositions` must already hold one per mesh vertex. Rings are opened
// for the sharp vertices, filled in one pass over the faces, then taken to their limits.
void applyCreaseLimits(const MeshArrays& mesh, bool hardCorners, const Creases& creases,
                       std::vector<Float3>& limitPositions) {
    if (!creases.hasSharpness()) return;
    const int vertexCount = static_cast<int>(mesh.positions.size());
    std::vector<int> ringOf(static_cast<size_t>(vertexCount), -1);
    std::vector<Ring> rings;
    auto take = [&](int v) {
        // A vertex may end several sharp edges and be listed itself, but gets one ring; numbers
        // past the mesh's points are ignored.
        if (v < vertexCount && ringOf[v] < 0) {
            ringOf[v] = static_cast<int>(rings.size());
            rings.push_back({doubleOf(mesh.positions[v]), creases.vertexSharpness(v), {}, {}});
        }
    };
    for (const SharpEdge& e : creases.edges) {
        take(e.lo);
        take(e.hi);
    }
    for (const SharpVertex& v : creases.vertices) take(v.vertex);
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const int n = mesh.faceVertexCounts[f];
        const int* corners = mesh.faceVertexIndices.data() + mesh.faceOffsets[f];
        for (int c = 0; c < n; ++c) {
            const int v = corners[c];
            if (ringOf[v] < 0) continue;
            // The reference holds through this pass because `rings` no longer grows.
            Ring& ring = rings[ringOf[v]];
            const int nextVertex = corners[(c + 1) % n];
            const int previousVertex = corners[(c + n - 1) % n];
            RingFace face;
            face.next = edgeTo(ring, nextVertex, doubleOf(mesh.positions[nextVertex]), creases, v);
            face.previous =
                edgeTo(ring, previousVertex, doubleOf(mesh.positions[previousVertex]), creases, v);
            // The number this face gets when it is appended below; its edges record it first.
            const int j = static_cast<int>(ring.faces.size());
            addFace(ring.edges[face.next], j);
            addFace(ring.edges[face.previous], j);
            // For a quad seen from c = 1, next is corner 2, previous is corner 0, and the loop
            // takes only k = 2, corner 3.
            for (int k = 2; k < n - 1; ++k) {
                const Float3& p = mesh.positions[corners[(c + k) % n]];
                face.inner.push_back(doubleOf(p));
            }
            ring.faces.push_back(face);
        }
    }
    for (int v = 0; v < vertexCount; ++v) {
        if (ringOf[v] < 0) continue;
        Ring& ring = rings[ringOf[v]];
        // A vertex that no face uses is its own limit; sharpness on the
        // boundary alone changes nothing.
        if (ring.edges.size() < 2 || !hasInteriorSharpness(ring)) continue;
        const Double3 p = limitOf(ring, hardCorners);
        // Rounded to float only here, after all refinement in double.
        limitPositions[v] = {static_cast<float>(p[0]), static_cast<float>(p[1]),
                             static_cast<float>(p[2])};
    }
}

}  // namespace qelsubd
