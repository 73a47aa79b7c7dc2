// The sorted crease lists and how one refinement step hands them down.
#include "refine/Creases.h"

#include <algorithm>

#include "refine/CreaseScheme.h"

namespace qelsubd {

namespace {

// Orders by the lower end, then the higher one, and ignores sharpness, so two entries for one edge
// compare as equal. The binary searches here rely on lists sorted this way.
bool edgeBefore(const SharpEdge& x, const SharpEdge& y) {
    return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi;
}

bool vertexBefore(const SharpVertex& x, const SharpVertex& y) { return x.vertex < y.vertex; }

// Adds `changes` to the sorted `list`: of entries with one key the last
// given wins, and one whose sharpness is 0 goes.
template <class Entry, class Before>
void mergeChanges(std::vector<Entry>& list, const std::vector<Entry>& changes, Before before) {
    // The old entries go first and the stable sort keeps that order within a key, so a change
    // lands after what it replaces. With (1,2) at 3 in the list and changes (1,2) at 0.5, then
    // (1,2) at 0, only the final 0 is looked at, and the edge disappears.
    std::vector<Entry> all = list;
    all.insert(all.end(), changes.begin(), changes.end());
    std::stable_sort(all.begin(), all.end(), before);
    std::vector<Entry> merged;
    for (size_t i = 0; i < all.size(); ++i) {
        // In sorted order, neighbours have different keys exactly when the first compares before
        // the second.
        const bool lastOfKey = i + 1 == all.size() || before(all[i], all[i + 1]);
        if (lastOfKey && all[i].sharpness > 0.0f) merged.push_back(all[i]);
    }
    list.swap(merged);
}

}  // namespace

// The ends may come in either order. An edge that isn't listed gives 0, the same value that
// mergeChanges never stores.
float Creases::edgeSharpness(int a, int b) const {
    const SharpEdge key{std::min(a, b), std::max(a, b), 0.0f};
    const auto it = std::lower_bound(edges.begin(), edges.end(), key, edgeBefore);
    return it != edges.end() && it->lo == key.lo && it->hi == key.hi ? it->sharpness : 0.0f;
}

float Creases::vertexSharpness(int v) const {
    const auto it =
        std::lower_bound(vertices.begin(), vertices.end(), SharpVertex{v, 0.0f}, vertexBefore);
    return it != vertices.end() && it->vertex == v ? it->sharpness : 0.0f;
}

bool Creases::isHole(int face) const {
    return std::binary_search(holes.begin(), holes.end(), face);
}

void Creases::setEdges(const std::vector<SharpEdge>& changes) {
    std::vector<SharpEdge> ordered = changes;
    // Lookups search with the lower end first, so an entry left as (5,2) would never be found.
    for (SharpEdge& e : ordered)
        if (e.lo > e.hi) std::swap(e.lo, e.hi);
    mergeChanges(edges, ordered, edgeBefore);
}

void Creases::setVertices(const std::vector<SharpVertex>& changes) {
    mergeChanges(vertices, changes, vertexBefore);
}

void Creases::setHoles(const std::vector<int>& faces, bool hole) {
    std::vector<int> sorted = faces;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> result;
    // Both set operations need sorted input, which `holes` already is and the copy has just
    // become.
    if (hole) {
        std::set_union(holes.begin(), holes.end(), sorted.begin(), sorted.end(),
                       std::back_inserter(result));
    } else {
        std::set_difference(holes.begin(), holes.end(), sorted.begin(), sorted.end(),
                            std::back_inserter(result));
    }
    // A union keeps repeats found within one input: adding {4,4} to no holes gives {4,4}, reduced
    // here to {4}.
    result.erase(std::unique(result.begin(), result.end()), result.end());
    holes.swap(result);
}

// A patch reads the faces around its corners, so a face is creased when a
// face sharing one of its corners touches a sharp edge or vertex.
void Creases::markCreasedFaces(const MeshArrays& mesh) {
    // Swapping with an empty vector also releases the storage. Without sharpness the list stays
    // empty instead of holding a zero for each face.
    std::vector<uint8_t>().swap(creasedFaces);
    if (!hasSharpness()) return;
    const size_t vertexCount = mesh.positions.size();
    std::vector<uint8_t> sharpVertex(vertexCount, 0);
    auto mark = [&](int v) {
        if (static_cast<size_t>(v) < vertexCount) sharpVertex[v] = 1;
    };
    for (const SharpEdge& e : edges) {
        mark(e.lo);
        mark(e.hi);
    }
    for (const SharpVertex& v : vertices) mark(v.vertex);
    const int faceCount = mesh.faceCount();
    auto anyCorner = [&](int f, const std::vector<uint8_t>& flags) {
        const int* corners = mesh.faceVertexIndices.data() + mesh.faceOffsets[f];
        for (int c = 0; c < mesh.faceVertexCounts[f]; ++c)
            if (flags[corners[c]]) return true;
        return false;
    };
    // Kept apart from `sharpVertex`, since marking in place would let the region grow with the
    // order of faces. In a strip of quads with a sharp vertex on the first one's outer edge, the
    // first two are creased and the third is not.
    std::vector<uint8_t> nearVertex(vertexCount, 0);
    for (int f = 0; f < faceCount; ++f) {
        if (!anyCorner(f, sharpVertex)) continue;
        const int* corners = mesh.faceVertexIndices.data() + mesh.faceOffsets[f];
        for (int c = 0; c < mesh.faceVertexCounts[f]; ++c) nearVertex[corners[c]] = 1;
    }
    creasedFaces.assign(mesh.faceVertexCounts.size(), 0);
    for (int f = 0; f < faceCount; ++f) creasedFaces[f] = anyCorner(f, nearVertex) ? 1 : 0;
}

// Returns the index, in the caller's order, of the first edge that no face has between consecutive
// corners, or -1 if all exist. Each edge must have lo <= hi, as the faces' keys do, and a lo that
// indexes the positions.
int firstMissingEdge(const MeshArrays& mesh, const std::vector<SharpEdge>& edges) {
    std::vector<SharpEdge> sorted = edges;
    std::sort(sorted.begin(), sorted.end(), edgeBefore);
    std::vector<uint8_t> found(sorted.size(), 0);
    std::vector<uint8_t> startsPair(mesh.positions.size(), 0);
    for (const SharpEdge& e : sorted) startsPair[e.lo] = 1;
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const int n = mesh.faceVertexCounts[f];
        const int* corners = mesh.faceVertexIndices.data() + mesh.faceOffsets[f];
        for (int c = 0; c < n; ++c) {
            // The modulo closes the loop: in a triangle, corner 2 pairs with corner 0.
            const SharpEdge key{std::min(corners[c], corners[(c + 1) % n]),
                                std::max(corners[c], corners[(c + 1) % n]), 0.0f};
            // Spares the binary search for most pairs when few edges are asked about.
            if (!startsPair[key.lo]) continue;
            auto it = std::lower_bound(sorted.begin(), sorted.end(), key, edgeBefore);
            for (; it != sorted.end() && it->lo == key.lo && it->hi == key.hi; ++it)
                found[static_cast<size_t>(it - sorted.begin())] = 1;
        }
    }
    // The search lands on the first of equal keys, which is marked along with its repeats. It
    // can't miss, because `sorted` holds the same entries.
    for (size_t i = 0; i < edges.size(); ++i) {
        const SharpEdge key{edges[i].lo, edges[i].hi, 0.0f};
        const auto it = std::lower_bound(sorted.begin(), sorted.end(), key, edgeBefore);
        if (!found[static_cast<size_t>(it - sorted.begin())]) return static_cast<int>(i);
    }
    return -1;
}

// Spreads the sorted lists into arrays indexed by vertex and by edge id. An array stays empty when
// its list is, so loops over its size do nothing.
StepSharpness stepSharpnessOf(const Creases& creases, const std::vector<EdgeInfo>& edges,
                              int vertexCount) {
    StepSharpness step;
    if (!creases.vertices.empty()) {
        step.byVertex.assign(static_cast<size_t>(vertexCount), 0.0f);
        for (const SharpVertex& v : creases.vertices)
            if (v.vertex < vertexCount) step.byVertex[v.vertex] = v.sharpness;
    }
    if (creases.edges.empty()) return step;
    step.byEdge.assign(edges.size(), 0.0f);
    // Only edges whose lower end starts a sharp edge are looked up.
    std::vector<uint8_t> startsSharp(static_cast<size_t>(vertexCount), 0);
    for (const SharpEdge& e : creases.edges)
        if (e.lo < vertexCount) startsSharp[e.lo] = 1;
    for (size_t id = 0; id < edges.size(); ++id) {
        const EdgeInfo& edge = edges[id];
        if (!startsSharp[edge.vertexLo]) continue;
        const SharpEdge key{edge.vertexLo, edge.vertexHi, 0.0f};
        const auto it =
            std::lower_bound(creases.edges.begin(), creases.edges.end(), key, edgeBefore);
        if (it == creases.edges.end() || it->lo != key.lo || it->hi != key.hi) continue;
        step.byEdge[id] = it->sharpness;
    }
    return step;
}

// `step` must hold the sharpness before this lowering, and `parent` the mesh before refinement. A
// sharpness of 2.5 passes on as 1.5, then 0.5, then is dropped; an infinite one stays.
void refineCreases(Creases& creases, const StepSharpness& step, const std::vector<EdgeInfo>& edges,
                   int edgePointBase, const MeshArrays& parent) {
    // By edge, not by entry: an edge cut into several keeps its sharpness on
    // each of them.
    std::vector<SharpEdge> childEdges;
    for (size_t id = 0; id < step.byEdge.size(); ++id) {
        const float s = loweredSharpness(step.byEdge[id]);
        if (step.byEdge[id] <= 0.0f || s <= 0.0f) continue;
        // Edge points come after every old vertex: each half keeps lo < hi.
        const int mid = edgePointBase + static_cast<int>(id);
        // With edge points from 100, edge 7 between vertices 3 and 9 gives (3,107) and (9,107).
        childEdges.push_back({edges[id].vertexLo, mid, s});
        childEdges.push_back({edges[id].vertexHi, mid, s});
    }
    // The halves come in edge id order, but edgeSharpness and the next step search by key.
    std::sort(childEdges.begin(), childEdges.end(), edgeBefore);
    creases.edges.swap(childEdges);

    // Old vertices keep their indices, so the list stays sorted without another sort.
    std::vector<SharpVertex> childVertices;
    for (const SharpVertex& v : creases.vertices) {
        const float s = loweredSharpness(v.sharpness);
        if (s > 0.0f) childVertices.push_back({v.vertex, s});
    }
    creases.vertices.swap(childVertices);

    std::vector<int> childHoles;
    // A face has one child per corner, numbered from its corner offset: a triangle at offset 12
    // hands its hole to faces 12, 13 and 14.
    for (int f : creases.holes)
        for (int i = 0; i < parent.faceVertexCounts[f]; ++i)
            childHoles.push_back(parent.faceOffsets[f] + i);
    creases.holes.swap(childHoles);
}

}  // namespace qelsubd
