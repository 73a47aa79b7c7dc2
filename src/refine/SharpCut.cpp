// Cutting a mesh at its infinitely sharp edges and telling which faces the
// cut evaluates as refinement makes them.
#include "refine/SharpCut.h"

#include "topology/CornerFans.h"
#include "topology/TopologyBuild.h"

namespace qelsubd {

namespace {

struct VertexSharpness {
    int infiniteEdges = 0;  // interior ones
    bool finite = false;    // some edge or the vertex itself below infinity
    bool sharpVertex = false;
};

std::vector<VertexSharpness> sharpnessAtVertices(const Topology& topology,
                                                 const StepSharpness& step, int vertexCount) {
    std::vector<VertexSharpness> at(static_cast<size_t>(vertexCount));
    for (size_t id = 0; id < step.byEdge.size(); ++id) {
        const float s = step.byEdge[id];
        const EdgeInfo& e = topology.edges[id];
        if (s <= 0.0f || e.isBoundary) continue;
        for (int v : {e.vertexLo, e.vertexHi}) {
            if (s >= kInfiniteSharpness)
                ++at[v].infiniteEdges;
            else
                at[v].finite = true;
        }
    }
    for (size_t v = 0; v < step.byVertex.size(); ++v) {
        if (step.byVertex[v] <= 0.0f) continue;
        at[v].sharpVertex = true;
        if (step.byVertex[v] < kInfiniteSharpness) at[v].finite = true;
    }
    return at;
}

bool staysPut(const VertexSharpness& s, const VertexInfo& info) {
    return s.sharpVertex || s.infiniteEdges >= 3 || (info.isBoundary && s.infiniteEdges >= 1);
}

// A corner that stays put is exact where its side is a boundary of the cut,
// or inside without a sharp edge: its patch has the fixed point's
// eigenstructure. A sharp edge that the cut did not open (one at a vertex
// whose other end is not split) would take the smooth rule there.
CutFace kindOfCorner(const VertexSharpness& s, const VertexInfo& info, const VertexInfo& side) {
    if (s.finite) return CutFace::SemiSharp;
    if (staysPut(s, info)) {
        const bool exact = side.isBoundary || s.infiniteEdges == 0;
        return exact ? CutFace::Exact : CutFace::Corner;
    }
    return s.infiniteEdges == 1 ? CutFace::Dart : CutFace::Exact;
}

// The worst kind among the face's corners: finite sharpness first, as it
// hides what the corner becomes.
CutFace kindOfFace(const MeshArrays& mesh, const Topology& topology, const SharpCut& cut,
                   const std::vector<VertexSharpness>& at, int f) {
    CutFace kind = CutFace::Exact;
    const int* corners = mesh.faceVertexIndices.data() + mesh.faceOffsets[f];
    const int* sides = cut.mesh.faceVertexIndices.data() + cut.mesh.faceOffsets[f];
    for (int c = 0; c < mesh.faceVertexCounts[f]; ++c) {
        const CutFace k = kindOfCorner(at[corners[c]], topology.vertexInfos[corners[c]],
                                       cut.topology.vertexInfos[sides[c]]);
        if (static_cast<uint8_t>(k) > static_cast<uint8_t>(kind)) kind = k;
    }
    return kind;
}

int originOf(const SharpCut& cut, int vertexCount, int v) {
    return v < vertexCount ? v : cut.vertexOrigins[static_cast<size_t>(v - vertexCount)];
}

}  // namespace

void buildSharpCut(const MeshArrays& mesh, const Topology& topology, const Creases& creases,
                   SharpCut& cut) {
    const int vertexCount = static_cast<int>(mesh.positions.size());
    const StepSharpness step = stepSharpnessOf(creases, topology.edges, vertexCount);
    const std::vector<VertexSharpness> at = sharpnessAtVertices(topology, step, vertexCount);
    // The fans are walked over a copy of the edges in which the infinitely
    // sharp ones join nothing.
    Topology marked;
    marked.edges = topology.edges;
    marked.cornerEdges = topology.cornerEdges;
    marked.vertexInfos = topology.vertexInfos;
    for (size_t id = 0; id < step.byEdge.size(); ++id)
        if (step.byEdge[id] >= kInfiniteSharpness) marked.edges[id].isBoundary = 1;
    cut.mesh.positions = mesh.positions;
    cut.mesh.uvs = mesh.uvs;
    cut.mesh.faceIds = mesh.faceIds;
    cut.mesh.faceVertexCounts = mesh.faceVertexCounts;
    cut.mesh.faceVertexIndices = mesh.faceVertexIndices;
    cut.mesh.faceUVIndices = mesh.faceUVIndices;
    cut.mesh.rebuildFaceOffsets();
    cut.vertexOrigins.clear();
    splitFans(cut.mesh, marked, FanSpace::Vertices, vertexCount, cut.vertexOrigins);
    for (int origin : cut.vertexOrigins) cut.mesh.positions.push_back(mesh.positions[origin]);
    cut.topology.release();
    buildTopology(cut.mesh, cut.topology);

    const size_t cutVertices = cut.mesh.positions.size();
    cut.fixedVertices.assign(cutVertices, 0);
    for (size_t v = 0; v < cutVertices; ++v) {
        const int origin = originOf(cut, vertexCount, static_cast<int>(v));
        const VertexSharpness& s = at[origin];
        cut.fixedVertices[v] = !s.finite && staysPut(s, topology.vertexInfos[origin]);
    }
    cut.faces.assign(static_cast<size_t>(mesh.faceCount()), CutFace::Exact);
    for (int f = 0; f < mesh.faceCount(); ++f)
        if (creases.isCreased(f)) cut.faces[f] = kindOfFace(mesh, topology, cut, at, f);
}

}  // namespace qelsubd
