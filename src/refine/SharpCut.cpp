// Cutting a mesh at its infinitely sharp edges and telling which faces the
// cut evaluates as refinement makes them.
#include "refine/SharpCut.h"

#include "base/Limits.h"
#include "refine/CreaseRules.h"
#include "refine/CreaseScheme.h"
#include "topology/CornerFans.h"
#include "topology/TopologyBuild.h"

namespace qelsubd {

namespace {

struct VertexSharpness {
    int infiniteEdges = 0;  // interior ones
    bool finite = false;    // some edge or the vertex itself below infinity
    bool sharpVertex = false;
};

// What the sharp ends of each point (vertex or texture coordinate) make of it.
std::vector<VertexSharpness> sharpnessAt(const std::vector<SharpEnd>& ends, size_t count) {
    std::vector<VertexSharpness> at(count);
    for (const SharpEnd& end : ends) {
        VertexSharpness& s = at[static_cast<size_t>(end.point)];
        const bool infinite = end.sharpness >= kInfiniteSharpness;
        if (end.other < 0)
            s.sharpVertex = true;
        else if (infinite)
            ++s.infiniteEdges;
        if (!infinite) s.finite = true;
    }
    return at;
}

// Where all sharpness is infinite, the crease rule's corners.
template <class Info>
bool staysPut(const VertexSharpness& s, const Info& info) {
    return creaseRuleOf(s.infiniteEdges, s.sharpVertex, info.isBoundary != 0) == CreaseRule::Corner;
}

// A dart whose sharp edge the cut opened (its sides are kept apart) is a
// boundary point of the cut that moves by the smooth rule, with an
// eigenstructure of its own up to kMaxDartValence, in either space; beyond
// it a local refinement evaluates it, up to what a walk of the cut holds.
template <class Info>
bool isOpenDart(const VertexSharpness& s, const Info& info, const Info& side) {
    return !s.finite && !s.sharpVertex && !info.isBoundary && s.infiniteEdges == 1 &&
           side.isBoundary && info.valence >= 2 && info.valence < kMaxRingIds;
}

// A corner that stays put is exact where its side is a boundary of the cut,
// or inside without a sharp edge: its patch has the fixed point's
// eigenstructure. The cut opens every infinitely sharp edge, so an inner
// side with one is only guarded against: its edge would take the smooth
// rule there.
template <class Info>
CutFace kindOfCorner(const VertexSharpness& s, const Info& info, const Info& side) {
    if (s.finite) return CutFace::SemiSharp;
    if (staysPut(s, info)) {
        const bool exact = side.isBoundary || s.infiniteEdges == 0;
        return exact ? CutFace::Exact : CutFace::Corner;
    }
    if (s.infiniteEdges != 1) return CutFace::Exact;
    return isOpenDart(s, info, side) ? CutFace::Exact : CutFace::Dart;
}

// The worst kind among the face's corners.
template <class Info>
CutFace kindOfFace(const int* corners, const int* sides, int n,
                   const std::vector<VertexSharpness>& at, const std::vector<Info>& infos,
                   const std::vector<Info>& sideInfos) {
    CutFace kind = CutFace::Exact;
    for (int c = 0; c < n; ++c)
        kind = worseOf(kind, kindOfCorner(at[corners[c]], infos[corners[c]], sideInfos[sides[c]]));
    return kind;
}

int originOf(const std::vector<int>& origins, int count, int v) {
    return v < count ? v : origins[static_cast<size_t>(v - count)];
}

// Per point of the cut mesh: whether the rules keep it in place or move it
// as a dart.
template <class Info>
std::vector<uint8_t> fixedPoints(const std::vector<VertexSharpness>& at,
                                 const std::vector<Info>& infos, const std::vector<int>& origins,
                                 const std::vector<Info>& cutInfos) {
    const int count = static_cast<int>(at.size());
    std::vector<uint8_t> fixed(cutInfos.size(), kCutMoves);
    for (size_t v = 0; v < cutInfos.size(); ++v) {
        const int origin = originOf(origins, count, static_cast<int>(v));
        const VertexSharpness& s = at[origin];
        if (!s.finite && staysPut(s, infos[origin]))
            fixed[v] = kCutStaysPut;
        else if (isOpenDart(s, infos[origin], cutInfos[v]))
            fixed[v] = kCutDart;
    }
    return fixed;
}

bool oneFaceCorner(const UVInfo& info) { return info.isCorner && info.valence == 2; }

// The fixed and moving texture corners of the cut mesh and what the cut
// makes of each creased face in texture space.
void classifyUVs(const MeshArrays& mesh, const Topology& topology, const Creases& creases,
                 const StepSharpness& step, SharpCut& cut) {
    const int uvCount = static_cast<int>(mesh.uvs.size());
    const std::vector<VertexSharpness> at =
        sharpnessAt(uvSharpEnds(step, topology.edges, mesh, nullptr), mesh.uvs.size());
    const size_t cutUVs = cut.mesh.uvs.size();
    cut.fixedUVs = fixedPoints(at, topology.uvInfos, cut.uvOrigins, cut.topology.uvInfos);
    // A corner that the cut made and the rules move is no bicubic corner.
    cut.movingUVCorners.assign(cutUVs, 0);
    for (size_t t = 0; t < cutUVs; ++t) {
        const int origin = originOf(cut.uvOrigins, uvCount, static_cast<int>(t));
        cut.movingUVCorners[t] = oneFaceCorner(cut.topology.uvInfos[t]) && !cut.fixedUVs[t] &&
                                 !oneFaceCorner(topology.uvInfos[origin]);
    }
    for (int f = 0; f < mesh.faceCount(); ++f) {
        if (!creases.isCreased(f)) continue;
        cut.uvFaces[f] =
            kindOfFace(mesh.faceUVIndices.data() + mesh.faceOffsets[f],
                       cut.mesh.faceUVIndices.data() + cut.mesh.faceOffsets[f],
                       mesh.faceVertexCounts[f], at, topology.uvInfos, cut.topology.uvInfos);
    }
}

bool hasInfiniteEdge(const StepSharpness& step) {
    for (float s : step.byEdge)
        if (s >= kInfiniteSharpness) return true;
    return false;
}

// What the cut makes of each point and creased face, its mesh and topology
// built from `mesh` and `topology`.
void classifyCut(const MeshArrays& mesh, const Topology& topology, const Creases& creases,
                 const StepSharpness& step, const std::vector<VertexSharpness>& at, SharpCut& cut) {
    cut.fixedVertices =
        fixedPoints(at, topology.vertexInfos, cut.vertexOrigins, cut.topology.vertexInfos);
    cut.faces.assign(static_cast<size_t>(mesh.faceCount()), CutFace::Exact);
    for (int f = 0; f < mesh.faceCount(); ++f) {
        if (!creases.isCreased(f)) continue;
        cut.faces[f] = kindOfFace(mesh.faceVertexIndices.data() + mesh.faceOffsets[f],
                                  cut.mesh.faceVertexIndices.data() + cut.mesh.faceOffsets[f],
                                  mesh.faceVertexCounts[f], at, topology.vertexInfos,
                                  cut.topology.vertexInfos);
    }
    cut.fixedUVs.clear();
    cut.movingUVCorners.clear();
    cut.uvFaces.assign(static_cast<size_t>(mesh.faceCount()), CutFace::Exact);
    if (topology.hasUVTopology && !topology.hasUniformUVs)
        classifyUVs(mesh, topology, creases, step, cut);
}

}  // namespace

const char* refusedKindName(CutFace kind) {
    return kind == CutFace::Dart     ? "a dart is"
           : kind == CutFace::Corner ? "a sharp corner is"
                                     : "semi-sharp creases are";
}

void buildSharpCut(const MeshArrays& mesh, const Topology& topology, const Creases& creases,
                   SharpCut& cut) {
    const int vertexCount = static_cast<int>(mesh.positions.size());
    const StepSharpness step = stepSharpnessOf(creases, topology.edges, vertexCount);
    const std::vector<VertexSharpness> at =
        sharpnessAt(vertexSharpEnds(step, topology.edges), mesh.positions.size());
    // Without texture coordinates to cut every face evaluates them as the
    // mesh does.
    const bool withUVs = topology.hasUVTopology && !topology.hasUniformUVs;
    // The fans are walked over a copy of the edges in which the infinitely
    // sharp ones join nothing, in either space.
    // Where neither end splits (a single sharp edge between two darts) the
    // two sides would join again in the cut's build: they are kept apart.
    Topology marked;
    marked.edges = topology.edges;
    marked.cornerEdges = topology.cornerEdges;
    marked.vertexInfos = topology.vertexInfos;
    std::vector<std::pair<int, int>> keptApart;
    for (size_t id = 0; id < step.byEdge.size(); ++id) {
        if (step.byEdge[id] < kInfiniteSharpness || topology.edges[id].isBoundary) continue;
        marked.edges[id].isBoundary = marked.edges[id].isUVBoundary = 1;
        keptApart.emplace_back(topology.edges[id].vertexLo, topology.edges[id].vertexHi);
    }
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
    cut.uvOrigins.clear();
    if (withUVs) {
        splitFans(cut.mesh, marked, FanSpace::UVs, static_cast<int>(mesh.uvs.size()),
                  cut.uvOrigins);
        for (int origin : cut.uvOrigins) cut.mesh.uvs.push_back(mesh.uvs[origin]);
    }
    cut.topology.release();
    buildTopology(cut.mesh, cut.topology, keptApart);
    classifyCut(mesh, topology, creases, step, at, cut);
}

const MeshArrays& buildSharpCutOf(MeshArrays& mesh, const Creases& creases, SharpCut& cut) {
    Topology topology;
    buildTopology(mesh, topology);
    const int vertexCount = static_cast<int>(mesh.positions.size());
    const StepSharpness step = stepSharpnessOf(creases, topology.edges, vertexCount);
    if (hasInfiniteEdge(step)) {
        buildSharpCut(mesh, topology, creases, cut);
        return mesh;
    }
    // Nothing to cut: the mesh is its own cut.
    const std::vector<VertexSharpness> at =
        sharpnessAt(vertexSharpEnds(step, topology.edges), mesh.positions.size());
    cut.vertexOrigins.clear();
    cut.uvOrigins.clear();
    cut.mesh.swapLists(mesh);
    cut.mesh.hasNonQuads.store(mesh.hasNonQuads.load());
    cut.topology = std::move(topology);
    classifyCut(cut.mesh, cut.topology, creases, step, at, cut);
    return cut.mesh;
}

void refreshCutCopies(SharpCut& cut) {
    std::vector<Float3>& points = cut.mesh.positions;
    const size_t first = points.size() - cut.vertexOrigins.size();
    for (size_t k = 0; k < cut.vertexOrigins.size(); ++k)
        points[first + k] = points[cut.vertexOrigins[k]];
}

}  // namespace qelsubd
