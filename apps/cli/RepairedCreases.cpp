/*
 * Carries crease sharpness from the mesh's own vertex numbers to the repaired ones, using the face
 * corners as the link: corner c had faceVertexIndices[c] before and has cornerVertices[c] now.
 * Both lists must therefore have the same length and order. Edges and vertices go through separate
 * passes that append to one result.
 */
#include "cli/RepairedCreases.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <utility>

namespace qelsubd::cli {

namespace {

// The smaller index takes the high half, so (7, 3) and (3, 7) give the same key.
std::uint64_t edgeKey(int a, int b) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(std::min(a, b))) << 32) |
           static_cast<std::uint32_t>(std::max(a, b));
}

void moveEdges(const ControlMesh& mesh, const std::vector<int>& corners, MeshCreases& out) {
    const MeshCreases& in = mesh.creases;
    std::map<std::uint64_t, float> sharp;
    // If an edge is listed twice, the last sharpness wins.
    for (int e = 0; e < in.numEdges(); ++e)
        sharp[edgeKey(in.edgeVertices[2 * e], in.edgeVertices[2 * e + 1])] = in.edgeSharpness[e];
    // Two faces sharing a repaired edge both reach it; this set lets it be written once. A split
    // edge has different repaired keys and is written for each.
    std::set<std::uint64_t> moved;
    for (int f = 0; f < mesh.numFaces(); ++f) {
        const int first = mesh.faceOffsets[f];
        const int n = mesh.faceVertexCounts[f];
        for (int c = 0; c < n; ++c) {
            const int here = first + c;
            const int next = first + (c + 1) % n;
            const auto found =
                sharp.find(edgeKey(mesh.faceVertexIndices[here], mesh.faceVertexIndices[next]));
            if (found == sharp.end() || !moved.insert(edgeKey(corners[here], corners[next])).second)
                continue;
            out.edgeVertices.push_back(corners[here]);
            out.edgeVertices.push_back(corners[next]);
            out.edgeSharpness.push_back(found->second);
        }
    }
}

void moveVertices(const ControlMesh& mesh, const std::vector<int>& corners, MeshCreases& out) {
    const MeshCreases& in = mesh.creases;
    std::map<int, float> sharp;
    for (int i = 0; i < in.numVertices(); ++i) sharp[in.vertices[i]] = in.vertexSharpness[i];
    // A vertex no face uses keeps its index.
    std::map<int, float> moved;
    for (const auto& [vertex, sharpness] : sharp) moved[vertex] = sharpness;
    // Adds the copies to the entries under the old numbers: if the corners of vertex 5 became 5
    // and 12, both end up with its sharpness.
    for (size_t c = 0; c < corners.size(); ++c) {
        const auto found = sharp.find(mesh.faceVertexIndices[c]);
        if (found != sharp.end()) moved[corners[c]] = found->second;
    }
    for (const auto& [vertex, sharpness] : moved) {
        out.vertices.push_back(vertex);
        out.vertexSharpness.push_back(sharpness);
    }
}

}  // namespace

MeshCreases repairedCreases(const ControlMesh& mesh, const std::vector<int>& cornerVertices) {
    MeshCreases out;
    moveEdges(mesh, cornerVertices, out);
    moveVertices(mesh, cornerVertices, out);
    out.holes = mesh.creases.holes;
    return out;
}

}  // namespace qelsubd::cli
