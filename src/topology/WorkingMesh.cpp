// Cutting and splitting a face list until every fan is a disc or half-disc.
#include "topology/WorkingMesh.h"

#include <algorithm>
#include <utility>

#include "topology/CornerFans.h"
#include "topology/NonManifoldCorners.h"
#include "topology/TopologyBuild.h"

namespace qelsubd {

namespace {

// Rewrites a face list in place so that repeated corners, then vertex fans, then
// texture-coordinate fans stop sharing an index. Copies go after the caller's own elements, and
// CallerIds records what each copy came from as the steps add to it. Connectivity is built once
// the repeated corners are split and again after each fan split, because those splits change the
// indices it was made from. The caller's corner lists are saved before the first change, since the
// sharp corners are worked out from them at the end.
bool namesVertexTwice(const int* corners, int n) {
    if (n <= 16) {
        for (int i = 1; i < n; ++i)
            for (int j = 0; j < i; ++j)
                if (corners[i] == corners[j]) return true;
        return false;
    }
    // Longer faces sort a copy, because the corner order of the mesh itself must survive the test.
    std::vector<int> sorted(corners, corners + n);
    std::sort(sorted.begin(), sorted.end());
    return std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
}

void keepCallerLists(const MeshArrays& mesh, CallerIds& ids) {
    // Only the first call copies. A later one would save lists that already name vertex copies.
    if (!ids.faceVertexIndices.empty() || mesh.faceVertexIndices.empty()) return;
    ids.faceVertexIndices = mesh.faceVertexIndices;
    ids.faceUVIndices = mesh.faceUVIndices;
}

void appendVertexCopies(MeshArrays& mesh, const CallerIds& ids) {
    const size_t old = mesh.positions.size();
    // Extends from where the last call stopped: with 10 caller vertices and origins {3, 7},
    // positions 10 and 11 are taken from 3 and 7.
    mesh.positions.resize(static_cast<size_t>(ids.vertexCount) + ids.vertexOrigins.size());
    for (size_t v = old; v < mesh.positions.size(); ++v)
        mesh.positions[v] = mesh.positions[ids.vertexOrigins[v - ids.vertexCount]];
}

// A later corner at a vertex its face named before takes a copy of that
// vertex, so that no face meets itself.
void splitRepeatedCorners(MeshArrays& mesh, CallerIds& ids) {
    for (int f = 0; f < mesh.faceCount(); ++f) {
        int* corners = mesh.faceVertexIndices.data() + mesh.faceOffsets[f];
        const int n = mesh.faceVertexCounts[f];
        if (!namesVertexTwice(corners, n)) continue;
        keepCallerLists(mesh, ids);
        ids.repeatedCornerFaces.push_back(f);
        for (int i = 1; i < n; ++i) {
            // The first mention keeps its index. With 10 vertices, face 4 5 4 4 becomes 4 5 10 11,
            // and both origins are 4.
            if (std::find(corners, corners + i, corners[i]) == corners + i) continue;
            ids.vertexOrigins.push_back(corners[i]);
            corners[i] = ids.vertexCount + static_cast<int>(ids.vertexOrigins.size()) - 1;
        }
    }
    ids.repeatedCornerCopies = static_cast<int>(ids.vertexOrigins.size());
    appendVertexCopies(mesh, ids);
}

void noteCutEdges(const Topology& topology, CallerIds& ids) {
    if (topology.cutEdgeCount == 0) return;
    std::vector<std::pair<int, int>> pairs;
    for (const EdgeInfo& e : topology.edges) {
        if (!e.isCut) continue;
        // An end may be a copy, so the order can flip on the way back: if 10 is a copy of 1, edge
        // (3, 10) is stored as (1, 3).
        const int a = ids.callerVertex(e.vertexLo);
        const int b = ids.callerVertex(e.vertexHi);
        pairs.emplace_back(std::min(a, b), std::max(a, b));
    }
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    for (const auto& [a, b] : pairs) {
        ids.cutEdgeEnds.push_back(a);
        ids.cutEdgeEnds.push_back(b);
    }
}

void rebuild(MeshArrays& mesh, Topology& topology) {
    // buildTopology leaves records alone that are marked built, so they must be released first.
    topology.release();
    buildTopology(mesh, topology);
}

}  // namespace

void makeWorkingMesh(MeshArrays& mesh, Topology& topology, CallerIds& ids) {
    ids = CallerIds();
    ids.vertexCount = static_cast<int>(mesh.positions.size());
    ids.uvCount = static_cast<int>(mesh.uvs.size());
    splitRepeatedCorners(mesh, ids);
    buildTopology(mesh, topology);
    // Read from the first build, before a fan split replaces the edge records.
    noteCutEdges(topology, ids);

    // Without usable texture coordinates, or with all of them one point,
    // texture space has nothing to split.
    const auto withUVs = [&topology] { return topology.hasUVTopology && !topology.hasUniformUVs; };
    FanCheck fans = checkFans(mesh, topology, withUVs());
    std::vector<int> fanSplits;
    if (fans.vertices) {
        keepCallerLists(mesh, ids);
        const size_t before = ids.vertexOrigins.size();
        splitFans(mesh, topology, FanSpace::Vertices, static_cast<int>(mesh.positions.size()),
                  ids.vertexOrigins);
        // A fan split can hit a vertex that is itself a copy. Mapping back keeps origins one step
        // deep, which callerVertex relies on.
        for (size_t k = before; k < ids.vertexOrigins.size(); ++k)
            fanSplits.push_back(ids.vertexOrigins[k] = ids.callerVertex(ids.vertexOrigins[k]));
        appendVertexCopies(mesh, ids);
        rebuild(mesh, topology);
        fans = checkFans(mesh, topology, withUVs());
    }
    if (withUVs() && fans.uvs) {
        keepCallerLists(mesh, ids);
        splitFans(mesh, topology, FanSpace::UVs, static_cast<int>(mesh.uvs.size()), ids.uvOrigins);
        mesh.uvs.resize(static_cast<size_t>(ids.uvCount) + ids.uvOrigins.size());
        for (size_t k = 0; k < ids.uvOrigins.size(); ++k)
            mesh.uvs[ids.uvCount + k] = mesh.uvs[ids.uvOrigins[k]];
        rebuild(mesh, topology);
    }
    if (!fanSplits.empty() || !ids.cutEdgeEnds.empty()) {
        // Cut edges alone save no lists; the mesh then still holds the caller's own.
        const std::vector<int>& caller =
            ids.faceVertexIndices.empty() ? mesh.faceVertexIndices : ids.faceVertexIndices;
        ids.sharpCorners = nonManifoldCorners(mesh.faceVertexCounts, caller, ids.vertexCount,
                                              ids.cutEdgeEnds, fanSplits);
    }
    if (!ids.splits()) {
        ids.faceVertexIndices.clear();
        ids.faceUVIndices.clear();
    }
}

}  // namespace qelsubd
