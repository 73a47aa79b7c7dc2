/*
 * Lists edges as a flat array in which every two entries are the ends of one edge, either along a
 * path of grid points or for a whole mesh.
 */
#include "support/SharpEdges.h"

#include <algorithm>

namespace qelsubd::test {

std::vector<int> gridChain(const std::vector<std::pair<int, int>>& points) {
    std::vector<int> pairs;
    for (size_t k = 0; k + 1 < points.size(); ++k) {
        auto [i, j] = points[k];
        const auto [ti, tj] = points[k + 1];
        while (i != ti || j != tj) {
            pairs.push_back(gridVertex(i, j));
            // Each coordinate moves one step towards its target, so both move at once when both
            // differ. Consecutive points must therefore share a row or column for the pairs to be
            // grid edges.
            i += (ti > i) - (ti < i);
            j += (tj > j) - (tj < j);
            pairs.push_back(gridVertex(i, j));
        }
    }
    return pairs;
}

std::vector<int> everyEdge(const MeshData& mesh) {
    std::vector<std::pair<int, int>> edges;
    int offset = 0;
    for (int n : mesh.faceVertexCounts) {
        for (int c = 0; c < n; ++c) {
            const int a = mesh.faceVertexIndices[offset + c];
            const int b = mesh.faceVertexIndices[offset + (c + 1) % n];
            // The smaller index goes first, so an edge met from two faces gives equal pairs, which
            // sorting makes adjacent for unique.
            edges.emplace_back(std::min(a, b), std::max(a, b));
        }
        offset += n;
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<int> pairs;
    for (const auto& [a, b] : edges) pairs.insert(pairs.end(), {a, b});
    return pairs;
}

}  // namespace qelsubd::test
