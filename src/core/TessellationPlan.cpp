// The tessellation's layout. Every shared point belongs to the lowest
// corner (in corner order, which is face order) that names it: found with
// an atomic minimum per vertex and edge, so that the faces are planned in
// parallel. Each face then counts what it owns, a prefix sum over the faces
// gives their first indices, and the faces that do not own a point read
// the owner's index. Texture splits are a second, serial pass: seams are few.
#include "core/TessellationPlan.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace qelsubd {

namespace {

using Index = std::size_t;

Index at(int i) { return static_cast<Index>(i); }

// A failed exchange reloads current, so the loop tests again against the newer value and ends once
// a lower or equal corner is stored. The final minimum is the same whatever order the threads
// arrive in.
void lowerTo(std::atomic<int>& owner, int corner) {
    int current = owner.load(std::memory_order_relaxed);
    while (corner < current &&
           !owner.compare_exchange_weak(current, corner, std::memory_order_relaxed)) {
    }
}

// INT_MAX lies above every corner index, so the first claim on an entry wins, and an unclaimed
// entry compares equal to no corner.
std::unique_ptr<std::atomic<int>[]> owners(int count) {
    std::unique_ptr<std::atomic<int>[]> a(new std::atomic<int>[at(count)]);
    parallelRange(at(count), [&a](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) a[i].store(INT_MAX, std::memory_order_relaxed);
    });
    return a;
}

// What each face owns, and where its counts start.
struct FaceCounts {
    int points = 0;
    int triangles = 0;
    int quads = 0;
};

// Call positions before textures: the texture pass reads the owners, the output indices and the
// uvCount that the first leaves behind.
class Planner {
public:
    Planner(const PlanMesh& m, TessellationPlan& plan)
        : m_(m),
          plan_(plan),
          vertexOwner_(owners(m.vertexCount)),
          edgeOwner_(owners(static_cast<int>(m.edges.size()))),
          vertexIndex_(at(m.vertexCount)),
          edgeStart_(m.edges.size()) {}

    // Works in passes over the faces: claim settles the owners, own counts by them, the serial sum
    // turns counts into starts, place hands out indices and share copies them. A pass needs the
    // results of the one before for every face, not just its own.
    void positions(bool quads) {
        const int count = static_cast<int>(plan_.faces.size());
        forEachFace(count, [&](int i) { claim(plan_.faces[at(i)]); });
        std::vector<FaceCounts> counts(at(count));
        forEachFace(count, [&](int i) { counts[at(i)] = own(plan_.faces[at(i)], quads); });
        FaceCounts next;
        for (int i = 0; i < count; ++i) {
            FacePlan& f = plan_.faces[at(i)];
            // place uses interior as its cursor and leaves it at the true first interior point.
            f.firstPoint = f.interior = next.points;  // interior: the first point until placed
            f.triangles = next.triangles;
            f.quads = next.quads;
            next.points += counts[at(i)].points;
            next.triangles += counts[at(i)].triangles;
            next.quads += counts[at(i)].quads;
        }
        plan_.vertexCount = plan_.uvCount = next.points;
        plan_.triangleCount = next.triangles;
        plan_.quadCount = next.quads;
        // Gives every face an empty split range after the vertices, which stands when textures is
        // not run.
        for (FacePlan& f : plan_.faces) f.firstSplit = next.points;
        forEachFace(count, [&](int i) { place(plan_.faces[at(i)]); });
        // An owner can sit in a face that another thread handles, so no index is read until place
        // has run for all faces.
        forEachFace(count, [&](int i) { share(plan_.faces[at(i)]); });
    }

    // Serial because uvCount and splits_ grow across faces. A face's new splits are consecutive
    // from firstSplit, corners before sides.
    void textures() {
        for (FacePlan& f : plan_.faces) {
            f.firstSplit = plan_.uvCount;
            const int first = m_.faceOffsets[at(f.face)];
            for (int c = 0; c < 4; ++c) textureCorner(first + c);
            for (int c = 0; c < 4; ++c) textureSide(first, c, f.rates[c]);
        }
    }

private:
    int first(const FacePlan& f) const { return m_.faceOffsets[at(f.face)]; }
    int edgeOf(int corner) const { return m_.cornerEdges[at(corner)]; }
    bool sharedEdge(int corner) const { return !m_.edges[at(edgeOf(corner))].nonManifold; }

    void claim(const FacePlan& f) {
        for (int c = 0; c < 4; ++c) {
            const int corner = first(f) + c;
            lowerTo(vertexOwner_[at(m_.vertices[at(corner)])], corner);
            // A side of rate 1 has no points between its corners, so there is nothing to own.
            // Faces that meet at a shared edge need equal rates there, since the owner's rate
            // alone sizes the run of points.
            if (f.rates[c] > 1 && sharedEdge(corner))
                lowerTo(edgeOwner_[at(edgeOf(corner))], corner);
        }
    }

    bool ownsVertex(int corner) const {
        return vertexOwner_[at(m_.vertices[at(corner)])].load(std::memory_order_relaxed) == corner;
    }
    // The sides of a non-manifold edge are boundaries each.
    bool ownsSide(int corner, int rate) const {
        return rate > 1 && (!sharedEdge(corner) || edgeOwner_[at(edgeOf(corner))].load(
                                                       std::memory_order_relaxed) == corner);
    }

    // Must count exactly what place hands out, or the ranges of neighbouring faces would overlap.
    // A face with all rates 4 that owns everything has 4 corners, 4 * 3 side points and 3 * 3
    // interior points: 25, a 5 by 5 grid.
    FaceCounts own(const FacePlan& f, bool quads) const {
        FaceCounts n;
        for (int c = 0; c < 4; ++c) {
            if (ownsVertex(first(f) + c)) ++n.points;
            if (ownsSide(first(f) + c, f.rates[c])) n.points += f.rates[c] - 1;
        }
        n.points += (f.rate - 1) * (f.rate - 1);
        primitiveCounts(f, quads, n.triangles, n.quads);
        return n;
    }

    // The owned points in the serial order: corners, sides, the interior.
    void place(FacePlan& f) {
        int next = f.interior;
        for (int c = 0; c < 4; ++c) {
            const int corner = first(f) + c;
            if (!ownsVertex(corner)) continue;
            CornerPlan& p = plan_.corners[at(corner)];
            // Only the vertex's owner writes this entry, so faces can be placed in parallel
            // without a lock.
            p.vertex = vertexIndex_[at(m_.vertices[at(corner)])] = next++;
            p.ownsVertex = true;
        }
        for (int c = 0; c < 4; ++c) {
            const int corner = first(f) + c;
            if (!ownsSide(corner, f.rates[c])) continue;
            CornerPlan& p = plan_.corners[at(corner)];
            p.side = next;
            p.ownsSide = true;
            // The sides of a non-manifold edge each keep their own run in CornerPlan; a single
            // entry per edge could not hold them all.
            if (sharedEdge(corner)) edgeStart_[at(edgeOf(corner))] = next;
            next += f.rates[c] - 1;
        }
        f.interior = next;
    }

    void share(const FacePlan& f) {
        for (int c = 0; c < 4; ++c) {
            const int corner = first(f) + c;
            CornerPlan& p = plan_.corners[at(corner)];
            if (!p.ownsVertex) p.vertex = vertexIndex_[at(m_.vertices[at(corner)])];
            if (p.ownsSide || f.rates[c] <= 1) continue;
            // A side that gets here is on a shared edge, since ownsSide accepts every non-manifold
            // side with a rate above 1. The edge was therefore claimed and has a valid owner.
            const int owner = edgeOwner_[at(edgeOf(corner))].load(std::memory_order_relaxed);
            p.side = edgeStart_[at(edgeOf(corner))];
            // Both sides start at the same vertex when they run the same way. If the owner runs
            // from a to b and this side from b to a, the points are read backwards.
            p.sideForward = m_.vertices[at(owner)] == m_.vertices[at(corner)];
        }
    }

    // The corner may belong to another face, so its face is searched for. With base 8, corner 11
    // wraps to 8.
    int nextCorner(int corner) const {
        const int face = faceOfCorner(m_.faceOffsets, corner);
        const int base = m_.faceOffsets[at(face)];
        return base + (corner - base + 1) % 4;
    }

    // A corner whose texture index matches the owner's reuses the position index. Otherwise one
    // split is made per pair of vertex and texture index: if the owner has 7 and two other corners
    // have 9, the first of them adds a split and the second finds it.
    void textureCorner(int corner) {
        CornerPlan& p = plan_.corners[at(corner)];
        const int v = m_.vertices[at(corner)];
        const int uv = m_.uvs[at(corner)];
        const int owner = vertexOwner_[at(v)].load(std::memory_order_relaxed);
        if (p.ownsVertex || uv == m_.uvs[at(owner)]) {
            p.uv = p.vertex;
            return;
        }
        // The casts through 32 bits keep a negative texture index from sign-extending into the
        // vertex's half of the key.
        const std::uint64_t key =
            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(v)) << 32) |
            static_cast<std::uint32_t>(uv);
        auto [it, added] = splits_.try_emplace(key, plan_.uvCount);
        if (added) {
            ++plan_.uvCount;
            p.ownsUV = true;
            p.uvOwner = owner;
        }
        p.uv = it->second;
    }

    // By default the side shares the position run. It gets a run of its own, rate - 1 long, when
    // the texture indices at its ends differ from the owner's.
    void textureSide(int first, int c, int rate) {
        CornerPlan& p = plan_.corners[at(first + c)];
        if (rate <= 1) return;
        p.sideUV = p.side;
        p.sideUVForward = p.sideForward;
        if (p.ownsSide) return;
        const int owner = edgeOwner_[at(edgeOf(first + c))].load(std::memory_order_relaxed);
        int here = m_.uvs[at(first + c)];
        int there = m_.uvs[at(first + (c + 1) % 4)];
        // Puts the ends in the owner's direction before comparing: a side from 4 to 3 against an
        // owner from 3 to 4 is no seam.
        if (!p.sideForward) std::swap(here, there);
        if (here == m_.uvs[at(owner)] && there == m_.uvs[at(nextCorner(owner))]) return;
        p.sideUV = plan_.uvCount;
        // The new run is laid out from this corner, whatever the direction of the position run.
        p.sideUVForward = true;
        p.ownsSideUV = true;
        p.sideUVOwner = owner;
        plan_.uvCount += rate - 1;
    }

    const PlanMesh& m_;
    TessellationPlan& plan_;
    std::unique_ptr<std::atomic<int>[]> vertexOwner_;  // lowest corner naming the vertex
    std::unique_ptr<std::atomic<int>[]> edgeOwner_;    // lowest side with points on the edge
    std::vector<int> vertexIndex_;
    std::vector<int> edgeStart_;
    std::unordered_map<std::uint64_t, int> splits_;
};

}  // namespace

int interiorRate(const int rates[4], bool mean) {
    // Adding 3 rounds the quotient up: rates 1, 2, 2, 2 sum to 7 and give 2, so the result is 1
    // only if all four rates are 1.
    if (mean) return (rates[0] + rates[1] + rates[2] + rates[3] + 3) / 4;
    return std::max(std::max(rates[0], rates[1]), std::max(rates[2], rates[3]));
}

void primitiveCounts(const FacePlan& f, bool quads, int& triangles, int& quadCount) {
    const int R = f.rate;
    triangles = 0;
    quadCount = 0;
    if (f.uniform()) {
        (quads ? quadCount : triangles) = quads ? R * R : 2 * R * R;
        return;
    }
    // Unequal sides leave a regular grid of R - 2 cells a side, surrounded by a ring of triangles
    // even when quads are asked for. This form needs R of at least 2, which interiorRate gives for
    // unequal sides.
    const int inner = (R - 2) * (R - 2);
    if (quads)
        quadCount = inner;
    else
        triangles = 2 * inner;
    // The strip along a side joins rate outer segments to R - 2 inner ones, one triangle per
    // segment. Rates 4, 4, 4, 2 with R = 4 give 6 + 6 + 6 + 4 = 22 triangles around 4 inner quads.
    for (int rate : f.rates) triangles += rate + R - 2;
}

void planTessellation(const PlanMesh& m, bool quads, bool withUVs, TessellationPlan& plan) {
    plan.corners.resize(m.vertices.size());
    // resize keeps the old elements of a reused plan, so all are reset; place and share rely on
    // the ownership flags starting false.
    parallelRange(plan.corners.size(), [&plan](std::size_t begin, std::size_t end) {
        std::fill(plan.corners.begin() + static_cast<std::ptrdiff_t>(begin),
                  plan.corners.begin() + static_cast<std::ptrdiff_t>(end), CornerPlan{});
    });
    plan.vertexCount = plan.uvCount = plan.triangleCount = plan.quadCount = 0;
    Planner planner(m, plan);
    planner.positions(quads);
    if (withUVs) planner.textures();
}

}  // namespace qelsubd
