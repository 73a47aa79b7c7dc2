// The numbering of a refined working mesh with its copies rejoined.
#include "topology/RejoinedCopies.h"

#include <algorithm>
#include <map>
#include <utility>

namespace qelsubd {

namespace {

// Cut-edge ends and sharp corners: the fans there meet at one point, which
// every refinement step keeps in one place.
std::vector<char> nonManifoldVertices(const CallerIds& ids) {
    std::vector<char> marked(static_cast<size_t>(ids.vertexCount), 0);
    for (int v : ids.cutEdgeEnds) marked[v] = 1;
    for (int v : ids.sharpCorners) marked[v] = 1;
    return marked;
}

}  // namespace

bool rejoinsCopies(const CallerIds& ids) {
    return !ids.cutEdgeEnds.empty() || !ids.sharpCorners.empty();
}

RejoinMap rejoinMap(const CallerIds& ids, int faceCount, const std::vector<EdgeInfo>& edges) {
    const std::vector<char> joins = nonManifoldVertices(ids);
    const int copies = static_cast<int>(ids.vertexOrigins.size());
    RejoinMap map;
    map.target.resize(static_cast<size_t>(ids.vertexCount + copies + faceCount) + edges.size());
    for (int v = 0; v < ids.vertexCount; ++v) map.target[v] = v;
    map.count = ids.vertexCount;
    for (int k = 0; k < copies; ++k) {
        const int origin = ids.vertexOrigins[k];
        const bool fanCopy = k >= ids.repeatedCornerCopies;
        map.target[ids.vertexCount + k] = fanCopy && joins[origin] ? origin : map.count++;
    }
    const int facePoints = ids.vertexCount + copies;
    for (int f = 0; f < faceCount; ++f) map.target[facePoints + f] = map.count++;

    // The sides of one cut edge, apart once their ends were split, have the
    // same rejoined ends.
    std::vector<std::pair<int, int>> cut;
    for (size_t i = 0; i + 1 < ids.cutEdgeEnds.size(); i += 2)
        cut.emplace_back(ids.cutEdgeEnds[i], ids.cutEdgeEnds[i + 1]);
    std::map<std::pair<int, int>, int> cutPoints;
    const int edgePoints = facePoints + faceCount;
    for (size_t e = 0; e < edges.size(); ++e) {
        int& point = map.target[edgePoints + e];
        const int lo = ids.callerVertex(edges[e].vertexLo);
        const int hi = ids.callerVertex(edges[e].vertexHi);
        const std::pair<int, int> caller(std::min(lo, hi), std::max(lo, hi));
        if (!std::binary_search(cut.begin(), cut.end(), caller)) {
            point = map.count++;
            continue;
        }
        const int a = map.target[edges[e].vertexLo];
        const int b = map.target[edges[e].vertexHi];
        const auto found = cutPoints.emplace(std::make_pair(std::min(a, b), std::max(a, b)), 0);
        if (found.second) found.first->second = map.count++;
        point = found.first->second;
    }
    return map;
}

void applyRejoin(MeshArrays& mesh, const RejoinMap& map) {
    std::vector<Float3> positions(static_cast<size_t>(map.count));
    // Every copy sits where its vertex does: the first of them stands for all.
    std::vector<char> placed(positions.size(), 0);
    for (size_t v = 0; v < mesh.positions.size() && v < map.target.size(); ++v) {
        const int to = map.target[v];
        if (placed[to]) continue;
        placed[to] = 1;
        positions[to] = mesh.positions[v];
    }
    mesh.positions.swap(positions);
    for (int& corner : mesh.faceVertexIndices) corner = map.target[corner];
}

}  // namespace qelsubd
