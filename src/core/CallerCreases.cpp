// Moving sharpness between the caller's ids and the working mesh's.
#include "core/CallerCreases.h"

#include <algorithm>
#include <utility>

namespace qelsubd {

namespace {

// One change under its caller edge, lo <= hi; `change` is its index in the list of changes.
struct Key {
    int lo;
    int hi;
    size_t change;
};

// Compares the ends only, so std::lower_bound can look up a SharpEdge among Keys and changes of
// the same edge count as equal.
template <class A, class B>
bool pairBefore(const A& x, const B& y) {
    return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi;
}

SharpEdge ordered(int a, int b, float s) { return {std::min(a, b), std::max(a, b), s}; }

}  // namespace

// Walks the faces rather than the changes: every face edge is looked up by its caller ids and, on
// a match, recorded by its working ids. An edge shared by two faces is therefore recorded once
// from each.
int workingSharpEdges(const CallerIds& ids, const MeshArrays& mesh,
                      const std::vector<SharpEdge>& changes, std::vector<SharpEdge>& working) {
    // An empty table means that the caller's corners are the mesh's own.
    const std::vector<int>& caller =
        ids.faceVertexIndices.empty() ? mesh.faceVertexIndices : ids.faceVertexIndices;
    // Sorted by key, the order of the changes kept as their index.
    std::vector<Key> keys;
    for (size_t i = 0; i < changes.size(); ++i) {
        const SharpEdge e = ordered(changes[i].lo, changes[i].hi, 0.0f);
        keys.push_back({e.lo, e.hi, i});
    }
    std::stable_sort(keys.begin(), keys.end(), pairBefore<Key, Key>);
    std::vector<std::vector<SharpEdge>> found(changes.size());
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const int first = mesh.faceOffsets[f];
        const int n = mesh.faceVertexCounts[f];
        for (int c = 0; c < n; ++c) {
            // The last corner joins the first: with n = 4, c = 3 leads back to first + 0.
            const int d = first + (c + 1) % n;
            const SharpEdge key = ordered(caller[first + c], caller[d], 0.0f);
            auto it = std::lower_bound(keys.begin(), keys.end(), key, pairBefore<Key, SharpEdge>);
            for (; it != keys.end() && it->lo == key.lo && it->hi == key.hi; ++it) {
                const size_t i = it->change;
                found[i].push_back(ordered(mesh.faceVertexIndices[first + c],
                                           mesh.faceVertexIndices[d], changes[i].sharpness));
            }
        }
    }
    // Comes before `working` is cleared, so a failed call leaves it untouched.
    for (size_t i = 0; i < changes.size(); ++i)
        if (found[i].empty()) return static_cast<int>(i);
    working.clear();
    for (const std::vector<SharpEdge>& edges : found)
        working.insert(working.end(), edges.begin(), edges.end());
    return -1;
}

std::vector<SharpVertex> workingSharpVertices(const CallerIds& ids,
                                              const std::vector<SharpVertex>& changes) {
    // (origin, copy), sorted by origin.
    std::vector<std::pair<int, int>> copies;
    // Copy k has the id vertexCount + k. With 8 caller vertices and origins {5, 2, 5}, the sorted
    // pairs are (2, 9), (5, 8), (5, 10), and a change of vertex 5 reaches 5, 8 and 10.
    for (size_t k = 0; k < ids.vertexOrigins.size(); ++k)
        copies.emplace_back(ids.vertexOrigins[k], ids.vertexCount + static_cast<int>(k));
    std::sort(copies.begin(), copies.end());
    std::vector<SharpVertex> working;
    for (const SharpVertex& v : changes) {
        working.push_back(v);
        // No copy id is below 0, so this finds the first copy of the vertex.
        auto it = std::lower_bound(copies.begin(), copies.end(), std::make_pair(v.vertex, 0));
        for (; it != copies.end() && it->first == v.vertex; ++it)
            working.push_back({it->second, v.sharpness});
    }
    return working;
}

void addRepairSharpness(const CallerIds& ids, const MeshArrays& mesh, Creases& working) {
    std::vector<SharpEdge> cut;
    for (size_t i = 0; i + 1 < ids.cutEdgeEnds.size(); i += 2)
        cut.push_back({ids.cutEdgeEnds[i], ids.cutEdgeEnds[i + 1], kInfiniteSharpness});
    std::vector<SharpEdge> edges;
    if (!cut.empty() && workingSharpEdges(ids, mesh, cut, edges) < 0) working.setEdges(edges);
    std::vector<SharpVertex> corners;
    for (int v : ids.sharpCorners) corners.push_back({v, kInfiniteSharpness});
    if (!corners.empty()) working.setVertices(workingSharpVertices(ids, corners));
}

Creases callerCreases(const CallerIds& ids, const Creases& working) {
    Creases shown;
    shown.holes = working.holes;
    std::vector<SharpEdge> edges;
    for (const SharpEdge& e : working.edges) {
        const int a = ids.callerVertex(e.lo);
        const int b = ids.callerVertex(e.hi);
        // A side between copies of one vertex is no edge a caller can name;
        // only the repairs make it sharp, and they do so again on a read.
        if (a != b) edges.push_back(ordered(a, b, e.sharpness));
    }
    // The sides of one caller edge (a cut edge's, or those the copies of
    // its ends keep apart) show as that edge once: setEdges keeps one entry
    // a pair.
    shown.setEdges(edges);
    std::vector<SharpVertex> vertices;
    for (const SharpVertex& v : working.vertices)
        vertices.push_back({ids.callerVertex(v.vertex), v.sharpness});
    shown.setVertices(vertices);
    return shown;
}

}  // namespace qelsubd
