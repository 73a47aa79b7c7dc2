// The tessellation's layout: one pass in face order gives each shared
// point the face that evaluates it and an output index, a second pass the
// texture vertices of the faces that see a seam.
#include "core/TessellationPlan.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace qelsubd {

namespace {

using Index = std::size_t;

Index at(int i) { return static_cast<Index>(i); }

// What the first face along an edge decided for its points.
struct EdgeOwner {
    int start = -1;
    int from = -1;  // the vertex its points run from
    int uvFrom = -1;
    int uvTo = -1;
};

class Planner {
public:
    Planner(const PlanMesh& m, TessellationPlan& plan)
        : m_(m),
          plan_(plan),
          vertexOf_(at(m.vertexCount), -1),
          uvOfOwner_(at(m.vertexCount), -1),
          edges_(m.edges.size()) {}

    void positions(bool quads) {
        for (FacePlan& f : plan_.faces) {
            const int first = m_.faceOffsets[at(f.face)];
            for (int c = 0; c < 4; ++c) placeCorner(first + c);
            for (int c = 0; c < 4; ++c) placeSide(first, c, f.rates[c]);
            f.interior = next_;
            next_ += (f.rate - 1) * (f.rate - 1);
            int triangles = 0;
            int quadCount = 0;
            primitiveCounts(f, quads, triangles, quadCount);
            f.triangles = plan_.triangleCount;
            f.quads = plan_.quadCount;
            plan_.triangleCount += triangles;
            plan_.quadCount += quadCount;
        }
        plan_.vertexCount = next_;
        plan_.uvCount = next_;
    }

    void textures() {
        for (const FacePlan& f : plan_.faces) {
            const int first = m_.faceOffsets[at(f.face)];
            for (int c = 0; c < 4; ++c) textureCorner(first + c);
            for (int c = 0; c < 4; ++c) textureSide(first, c, f.rates[c]);
        }
    }

private:
    void placeCorner(int corner) {
        CornerPlan& p = plan_.corners[at(corner)];
        const int v = m_.vertices[at(corner)];
        int& index = vertexOf_[at(v)];
        if (index < 0) {
            index = next_++;
            p.ownsVertex = true;
            uvOfOwner_[at(v)] = m_.uvs[at(corner)];
        }
        p.vertex = index;
    }

    void placeSide(int first, int c, int rate) {
        const int corner = first + c;
        const int nextCorner = first + (c + 1) % 4;
        CornerPlan& p = plan_.corners[at(corner)];
        if (rate <= 1) return;
        const int e = m_.cornerEdges[at(corner)];
        EdgeOwner& owner = edges_[at(e)];
        const int from = m_.vertices[at(corner)];
        // The sides of a non-manifold edge are boundaries each.
        if (owner.start >= 0 && !m_.edges[at(e)].nonManifold) {
            p.side = owner.start;
            p.sideForward = owner.from == from;
            return;
        }
        p.side = next_;
        p.ownsSide = true;
        next_ += rate - 1;
        if (owner.start >= 0) return;
        owner.start = p.side;
        owner.from = from;
        owner.uvFrom = m_.uvs[at(corner)];
        owner.uvTo = m_.uvs[at(nextCorner)];
    }

    void textureCorner(int corner) {
        CornerPlan& p = plan_.corners[at(corner)];
        const int v = m_.vertices[at(corner)];
        const int uv = m_.uvs[at(corner)];
        if (p.ownsVertex || uv == uvOfOwner_[at(v)]) {
            p.uv = p.vertex;
            return;
        }
        const std::uint64_t key =
            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(v)) << 32) |
            static_cast<std::uint32_t>(uv);
        auto [it, added] = splits_.try_emplace(key, plan_.uvCount);
        if (added) {
            ++plan_.uvCount;
            p.ownsUV = true;
        }
        p.uv = it->second;
    }

    void textureSide(int first, int c, int rate) {
        CornerPlan& p = plan_.corners[at(first + c)];
        if (rate <= 1) return;
        p.sideUV = p.side;
        p.sideUVForward = p.sideForward;
        if (p.ownsSide) return;
        const EdgeOwner& owner = edges_[at(m_.cornerEdges[at(first + c)])];
        int here = m_.uvs[at(first + c)];
        int there = m_.uvs[at(first + (c + 1) % 4)];
        if (!p.sideForward) std::swap(here, there);
        if (here == owner.uvFrom && there == owner.uvTo) return;
        p.sideUV = plan_.uvCount;
        p.sideUVForward = true;
        p.ownsSideUV = true;
        plan_.uvCount += rate - 1;
    }

    const PlanMesh& m_;
    TessellationPlan& plan_;
    std::vector<int> vertexOf_;
    std::vector<int> uvOfOwner_;
    std::vector<EdgeOwner> edges_;
    std::unordered_map<std::uint64_t, int> splits_;
    int next_ = 0;
};

}  // namespace

int interiorRate(const int rates[4], bool mean) {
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
    const int inner = (R - 2) * (R - 2);
    if (quads)
        quadCount = inner;
    else
        triangles = 2 * inner;
    for (int rate : f.rates) triangles += rate + R - 2;
}

void planTessellation(const PlanMesh& m, bool quads, bool withUVs, TessellationPlan& plan) {
    plan.corners.assign(m.vertices.size(), CornerPlan{});
    plan.vertexCount = plan.uvCount = plan.triangleCount = plan.quadCount = 0;
    Planner planner(m, plan);
    planner.positions(quads);
    if (withUVs) planner.textures();
}

}  // namespace qelsubd
