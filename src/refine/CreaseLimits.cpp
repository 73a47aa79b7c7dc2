// One-ring refinement of sharp vertices, in double precision.
#include "refine/CreaseLimits.h"

#include <algorithm>

#include "refine/ValenceWeights.h"

namespace qelsubd {

namespace {

struct Vec {
    double x = 0.0, y = 0.0, z = 0.0;
};

Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator*(double s, Vec a) { return {s * a.x, s * a.y, s * a.z}; }

struct RingEdge {
    int other;  // vertex at the far end, while the ring is the mesh's own
    Vec point;
    double sharpness;
    int faces = 0;
};

// A face at the centre: the centre, edge `next`'s point, the inner points,
// edge `previous`'s point.
struct RingFace {
    int next;
    int previous;
    std::vector<Vec> inner;
};

// The faces refer to edges by index. Refinement replaces points and sharpness in place but neither
// adds, drops nor reorders edges or faces, so these indices and the face counts stay valid from
// step to step.
struct Ring {
    Vec centre;
    double sharpness;  // the centre's own
    std::vector<RingEdge> edges;
    std::vector<RingFace> faces;
};

// Infinite sharpness never wears off. A finite value below 1 comes out negative, which the rule
// tests read as smooth and refineRing clamps to 0 before storing.
double lowered(double s) { return s >= kInfiniteSharpness ? s : s - 1.0; }

bool isBoundary(const RingEdge& e) { return e.faces < 2; }

enum class Rule { Smooth, Crease, Corner };

// The rule after `steps` (0 or 1) lowerings; `ends` gets a crease's edges.
Rule ruleOf(const Ring& ring, int steps, bool boundary, int* ends) {
    // Asking for the rule one step ahead works on lowered copies, so the ring itself is not
    // changed.
    const auto at = [steps](double s) { return steps ? lowered(s) : s; };
    int sharpEdges = 0;
    for (int e = 0; e < static_cast<int>(ring.edges.size()); ++e) {
        if (isBoundary(ring.edges[e]) || at(ring.edges[e].sharpness) <= 0.0) continue;
        // Only the first two sharp edges are kept, but counting goes on, because a third turns the
        // crease into a corner.
        if (sharpEdges < 2) ends[sharpEdges] = e;
        ++sharpEdges;
    }
    // On a boundary one sharp interior edge is enough for a corner, while inside the mesh a single
    // one still counts as smooth.
    if (at(ring.sharpness) > 0.0 || sharpEdges >= 3 || (boundary && sharpEdges >= 1))
        return Rule::Corner;
    return sharpEdges == 2 ? Rule::Crease : Rule::Smooth;
}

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

// Adds to boundarySum without resetting it, so callers pass a zero vector.
bool ringBoundary(const Ring& ring, Vec* boundarySum) {
    bool boundary = false;
    for (const RingEdge& e : ring.edges) {
        if (!isBoundary(e)) continue;
        boundary = true;
        *boundarySum = *boundarySum + e.point;
    }
    return boundary;
}

// The average of the face's vertices: the centre, two edge ends and the inner points. A quad has
// one inner point, hence a weight of 1/4.
Vec facePoint(const Ring& ring, const RingFace& f) {
    Vec sum = ring.centre + ring.edges[f.next].point + ring.edges[f.previous].point;
    for (const Vec& p : f.inner) sum = sum + p;
    return (1.0 / static_cast<double>(f.inner.size() + 3)) * sum;
}

// On a boundary only the two boundary neighbours count, with weights 6/8, 1/8 and 1/8; inside, the
// sum runs over the far edge ends and the new face points.
Vec smoothVertex(const Ring& ring, const std::vector<Vec>& facePoints, bool hardCorners) {
    Vec boundarySum;
    if (ringBoundary(ring, &boundarySum)) {
        if (hardCorners && isCorner(ring)) return ring.centre;
        return 0.125 * (6.0 * ring.centre + boundarySum);
    }
    Vec sum;
    for (const RingEdge& e : ring.edges) sum = sum + e.point;
    for (const Vec& f : facePoints) sum = sum + f;
    ValenceWeights scratch;
    const ValenceWeights& w = getValenceWeights(static_cast<int>(ring.edges.size()), scratch);
    return w.w0 * ring.centre + w.w1 * sum;
}

// Reads ends only for a crease, where ruleOf has filled both entries; a smooth rule must not be
// passed in.
Vec sharpVertex(const Ring& ring, Rule rule, const int* ends) {
    if (rule == Rule::Corner) return ring.centre;
    return 0.75 * ring.centre + 0.125 * (ring.edges[ends[0]].point + ring.edges[ends[1]].point);
}

double transitionWeight(const Ring& ring) {
    double sum = 0.0;
    int count = 0;
    auto add = [&](double s) {
        if (s > 0.0 && lowered(s) <= 0.0) {
            sum += s;
            ++count;
        }
    };
    add(ring.sharpness);
    for (const RingEdge& e : ring.edges)
        if (!isBoundary(e)) add(e.sharpness);
    return count ? sum / count : 1.0;
}

// Blends the rule before this step with the one after it when they differ. Edges of 2.5, 2.5 and
// 0.5 make a corner now and a crease on the first two next, so the result is half the centre and
// half the crease point.
Vec centreRule(const Ring& ring, const std::vector<Vec>& facePoints, bool hardCorners) {
    Vec unused;
    const bool boundary = ringBoundary(ring, &unused);
    int parentEnds[2] = {0, 0};
    int childEnds[2] = {0, 0};
    const Rule parent = ruleOf(ring, 0, boundary, parentEnds);
    const Rule child = ruleOf(ring, 1, boundary, childEnds);
    const Vec smooth = smoothVertex(ring, facePoints, hardCorners);
    if (parent == Rule::Smooth) return smooth;
    const Vec p = sharpVertex(ring, parent, parentEnds);
    // Lowering can only remove sharp edges, so two equal rules also mean the same crease ends and
    // need no blend.
    if (parent == child) return p;
    const Vec c = child == Rule::Smooth ? smooth : sharpVertex(ring, child, childEnds);
    const double w = transitionWeight(ring);
    return w * p + (1.0 - w) * c;
}

void refineRing(Ring& ring, bool hardCorners) {
    std::vector<Vec> facePoints;
    for (const RingFace& f : ring.faces) facePoints.push_back(facePoint(ring, f));
    // An edge between two faces collects both their face points here, which the smooth edge rule
    // below averages with its two ends.
    std::vector<Vec> edgeFaceSums(ring.edges.size());
    for (size_t j = 0; j < ring.faces.size(); ++j) {
        edgeFaceSums[ring.faces[j].next] = edgeFaceSums[ring.faces[j].next] + facePoints[j];
        edgeFaceSums[ring.faces[j].previous] = edgeFaceSums[ring.faces[j].previous] + facePoints[j];
    }
    // Must come before the loop, which overwrites the edge points and sharpnesses this reads; the
    // result is stored only at the end because the loop still needs the old centre.
    const Vec centre = centreRule(ring, facePoints, hardCorners);
    for (size_t e = 0; e < ring.edges.size(); ++e) {
        RingEdge& edge = ring.edges[e];
        const Vec mid = 0.5 * (ring.centre + edge.point);
        Vec point = mid;
        // Boundary edges and those of sharpness 1 or more take the plain midpoint. Below 1 the two
        // rules mix: at 0.25 the point is a quarter midpoint and three quarters smooth.
        if (!isBoundary(edge) && edge.sharpness < 1.0) {
            const Vec smooth = 0.25 * (ring.centre + edge.point + edgeFaceSums[e]);
            const double s = std::max(edge.sharpness, 0.0);
            point = s * mid + (1.0 - s) * smooth;
        }
        edge.point = point;
        edge.sharpness = std::max(lowered(edge.sharpness), 0.0);
    }
    // The child face at the centre is a quad whose far corner is the old face point, so from the
    // first step on each face has exactly one inner point, whatever its size before.
    for (size_t j = 0; j < ring.faces.size(); ++j) ring.faces[j].inner.assign(1, facePoints[j]);
    ring.centre = centre;
    ring.sharpness = std::max(lowered(ring.sharpness), 0.0);
}

bool hasFiniteSharpness(const Ring& ring) {
    auto finite = [](double s) { return s > 0.0 && s < kInfiniteSharpness; };
    if (finite(ring.sharpness)) return true;
    for (const RingEdge& e : ring.edges)
        if (!isBoundary(e) && finite(e.sharpness)) return true;
    return false;
}

// Refines the caller's ring in place. The loop ends because each step takes 1 off every finite
// sharpness: 2.5 goes to 1.5, 0.5 and then 0.
Vec limitOf(Ring& ring, bool hardCorners) {
    while (hasFiniteSharpness(ring)) refineRing(ring, hardCorners);
    Vec boundarySum;
    const bool boundary = ringBoundary(ring, &boundarySum);
    int ends[2] = {0, 0};
    // Interior sharpness is now either 0 or infinite, so the rule no longer changes and its limit
    // can be taken directly.
    const Rule rule = ruleOf(ring, 0, boundary, ends);
    if (rule == Rule::Corner) return ring.centre;
    if (rule == Rule::Crease)
        return (1.0 / 6.0) *
               (4.0 * ring.centre + ring.edges[ends[0]].point + ring.edges[ends[1]].point);
    if (boundary) {
        if (hardCorners && isCorner(ring)) return ring.centre;
        return (1.0 / 6.0) * (4.0 * ring.centre + boundarySum);
    }
    // A dart: its sharp edge keeps its midpoint rule, so the smooth limit
    // holds only once the ring is too small to tell.
    bool dart = false;
    // Two or more sharp edges or a sharp centre have returned above, so at most one sharp edge is
    // left here.
    for (const RingEdge& e : ring.edges) dart = dart || e.sharpness > 0.0;
    for (int step = 0; dart && step < 48; ++step) refineRing(ring, hardCorners);
    // The limit weights apply to the ring as last refined, so its face points are computed afresh
    // from the current points.
    Vec sum;
    for (const RingFace& f : ring.faces) sum = sum + facePoint(ring, f);
    Vec edgeSum;
    for (const RingEdge& e : ring.edges) edgeSum = edgeSum + e.point;
    ValenceWeights scratch;
    const ValenceWeights& w = getValenceWeights(static_cast<int>(ring.edges.size()), scratch);
    return w.w2 * ring.centre + w.w3 * edgeSum + w.w4 * sum;
}

// Two faces that share a neighbour get the same entry, which is how its face count reaches 2.
// Returns an index because push_back may move the edges.
int edgeTo(Ring& ring, int other, const Vec& point, const Creases& creases, int centre) {
    for (int e = 0; e < static_cast<int>(ring.edges.size()); ++e)
        if (ring.edges[e].other == other) return e;
    ring.edges.push_back({other, point, creases.edgeSharpness(centre, other)});
    return static_cast<int>(ring.edges.size()) - 1;
}

Vec vecOf(const Float3& p) { return {p[0], p[1], p[2]}; }

}  // namespace

// limitPositions must hold an entry for each mesh vertex; those not overwritten here keep the
// value they came with.
void applyCreaseLimits(const MeshArrays& mesh, bool hardCorners, const Creases& creases,
                       std::vector<Float3>& limitPositions) {
    if (!creases.hasSharpness()) return;
    const int vertexCount = static_cast<int>(mesh.positions.size());
    std::vector<int> ringOf(static_cast<size_t>(vertexCount), -1);
    std::vector<Ring> rings;
    // A vertex named by several creases gets one ring, and indices past the mesh's vertices are
    // skipped.
    auto take = [&](int v) {
        if (v < vertexCount && ringOf[v] < 0) {
            ringOf[v] = static_cast<int>(rings.size());
            rings.push_back({vecOf(mesh.positions[v]), creases.vertexSharpness(v), {}, {}});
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
            // No ring is added after the loops above, so this reference stays valid.
            Ring& ring = rings[ringOf[v]];
            const int nextVertex = corners[(c + 1) % n];
            const int previousVertex = corners[(c + n - 1) % n];
            RingFace face;
            face.next = edgeTo(ring, nextVertex, vecOf(mesh.positions[nextVertex]), creases, v);
            face.previous =
                edgeTo(ring, previousVertex, vecOf(mesh.positions[previousVertex]), creases, v);
            ++ring.edges[face.next].faces;
            ++ring.edges[face.previous].faces;
            // The vertices between the two neighbours, in face order: at vertex 6 of quad {5, 6,
            // 7, 8} next is 7, previous is 5 and the one inner point is 8. A triangle has none.
            for (int k = 2; k < n - 1; ++k) {
                const Float3& p = mesh.positions[corners[(c + k) % n]];
                face.inner.push_back(vecOf(p));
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
        const Vec p = limitOf(ring, hardCorners);
        limitPositions[v] = {static_cast<float>(p.x), static_cast<float>(p.y),
                             static_cast<float>(p.z)};
    }
}

}  // namespace qelsubd
