// Counting edges and faces round each non-manifold vertex of the caller's
// face list.
#include "topology/NonManifoldCorners.h"

#include <algorithm>
#include <utility>

namespace qelsubd {

namespace {

// Tallies for one vertex; an edge counts once however many faces share it, so faces can outnumber
// edges.
struct Around {
    int edges = 0;
    int boundaryEdges = 0;
    int nonManifoldEdges = 0;
    int faces = 0;
};

using Pair = std::pair<int, int>;

// Every face side as the pair of its ends, lower first, sorted: a pair that
// occurs once is a boundary edge.
std::vector<Pair> sidePairs(const std::vector<int>& counts, const std::vector<int>& corners) {
    // Sides are stored without direction, so faces running an edge in opposite directions yield
    // equal pairs, which the sort places side by side.
    std::vector<Pair> sides;
    sides.reserve(corners.size());
    size_t first = 0;
    for (int n : counts) {
        for (int c = 0; c < n; ++c) {
            const int a = corners[first + static_cast<size_t>(c)];
            const int b = corners[first + static_cast<size_t>((c + 1) % n)];
            // A corner repeated in a row gives a side of no length, which is no edge.
            if (a != b) sides.emplace_back(std::min(a, b), std::max(a, b));
        }
        first += static_cast<size_t>(n);
    }
    std::sort(sides.begin(), sides.end());
    return sides;
}

}  // namespace

std::vector<int> nonManifoldCorners(const std::vector<int>& counts, const std::vector<int>& corners,
                                    int vertexCount, const std::vector<int>& cutEdgeEnds,
                                    const std::vector<int>& split) {
    std::vector<char> nonManifold(static_cast<size_t>(vertexCount), 0);
    for (int v : split) nonManifold[v] = 1;
    for (int v : cutEdgeEnds) nonManifold[v] = 1;
    // With nothing marked, the edge and face counting is skipped altogether.
    if (std::find(nonManifold.begin(), nonManifold.end(), 1) == nonManifold.end()) return {};

    // The pairs keep the order given, and the binary search below needs them ascending as well as
    // lower end first.
    std::vector<Pair> cut;
    for (size_t i = 0; i + 1 < cutEdgeEnds.size(); i += 2)
        cut.emplace_back(cutEdgeEnds[i], cutEdgeEnds[i + 1]);
    std::vector<Around> around(static_cast<size_t>(vertexCount));
    const std::vector<Pair> sides = sidePairs(counts, corners);
    // Each pass takes one run of equal pairs, so j - i is how many face sides lie on that edge.
    for (size_t i = 0; i < sides.size();) {
        size_t j = i;
        while (j < sides.size() && sides[j] == sides[i]) ++j;
        const bool boundary = j - i == 1;
        const bool isCut = std::binary_search(cut.begin(), cut.end(), sides[i]);
        for (int v : {sides[i].first, sides[i].second}) {
            ++around[v].edges;
            around[v].boundaryEdges += boundary;
            around[v].nonManifoldEdges += isCut;
        }
        i = j;
    }
    size_t first = 0;
    for (int n : counts) {
        const auto begin = corners.begin() + static_cast<std::ptrdiff_t>(first);
        for (int c = 0; c < n; ++c) {
            const int v = corners[first + static_cast<size_t>(c)];
            // A face counts once at a vertex it names more than once.
            if (std::find(begin, begin + c, v) == begin + c) ++around[v].faces;
        }
        first += static_cast<size_t>(n);
    }

    std::vector<int> sharp;
    for (int v = 0; v < vertexCount; ++v) {
        if (!nonManifold[v]) continue;
        const Around& a = around[v];
        // Three sheets meeting along a line, each with two quads at v, give 6 faces and 2 + 3 = 5
        // edges, so v follows the crease. Two closed fans touching only at v have no non-manifold
        // edge there, so v becomes sharp.
        const bool followsCrease =
            a.nonManifoldEdges == 2 && a.boundaryEdges == 0 && a.faces > a.edges;
        if (!followsCrease) sharp.push_back(v);
    }
    return sharp;
}

}  // namespace qelsubd
