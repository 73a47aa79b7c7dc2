// Edges, corner edges, valences and boundary and corner marks of a face list.
#include "topology/ConnectivityBuild.h"

#include <algorithm>
#include <climits>

namespace qelsubd {

namespace {

size_t cornerCount(const ConnectivityInput& in) {
    if (in.numFaces <= 0) return 0;
    const int last = in.numFaces - 1;
    return static_cast<size_t>(in.faceOffsets[last] + in.faceVertexCounts[last]);
}

// Texture coordinates take no part without a corner list: every end reads -1,
// which fails the range test and so clears hasUVTopology.
int uvAt(const ConnectivityInput& in, int corner) {
    return in.faceUVIndices ? in.faceUVIndices[corner] : -1;
}

bool uvInRange(int uv, size_t count) {
    return static_cast<size_t>(static_cast<unsigned>(uv)) < count;
}

void countUVValence(Topology& out, int tLo, int tHi) {
    const size_t uvCount = out.uvInfos.size();
    if (out.hasUVTopology && uvInRange(tLo, uvCount) && uvInRange(tHi, uvCount)) {
        ++out.uvInfos[tLo].valence;
        ++out.uvInfos[tHi].valence;
    } else {
        out.hasUVTopology = false;
    }
}

void addFaceEdges(const ConnectivityInput& in, Topology& out, int face) {
    const int n = in.faceVertexCounts[face];
    const int first = in.faceOffsets[face];
    for (int i = 0; i < n; ++i) {
        const int a = first + i;
        const int b = first + (i + 1) % n;
        out.cornerEdges[static_cast<size_t>(a)] =
            addConnectivityEdge(out, face, i, in.faceVertexIndices[a], in.faceVertexIndices[b],
                                uvAt(in, a), uvAt(in, b));
    }
}

// Large meshes spill the hash out of cache and each lookup waits on
// memory; asking for the slots of a face a few faces ahead overlaps those
// waits.
constexpr int kPrefetchFaces = 8;

void prefetchFaceEdges(const ConnectivityInput& in, const Topology& out, int face) {
    const int n = in.faceVertexCounts[face];
    const int first = in.faceOffsets[face];
    for (int i = 0; i < n; ++i)
        out.edgeLookup.prefetch(in.faceVertexIndices[first + i],
                                in.faceVertexIndices[first + (i + 1) % n]);
}

void markBoundaries(Topology& out) {
    for (const EdgeInfo& e : out.edges) {
        if (e.isBoundary) {
            out.vertexInfos[e.vertexLo].isBoundary = 1;
            out.vertexInfos[e.vertexHi].isBoundary = 1;
        }
        // A set hasUVTopology means every texture coordinate of the build
        // passed the range test.
        if (out.hasUVTopology && e.isUVBoundary) {
            out.uvInfos[e.uvLo0].isBoundary = 1;
            out.uvInfos[e.uvHi0].isBoundary = 1;
            if (e.face1 >= 0) {
                out.uvInfos[e.uvLo1].isBoundary = 1;
                out.uvInfos[e.uvHi1].isBoundary = 1;
            }
        }
    }
}

void markFaceCorners(const ConnectivityInput& in, Topology& out, int face) {
    const int n = in.faceVertexCounts[face];
    const int first = in.faceOffsets[face];
    for (int i = 0; i < n; ++i) {
        const int corner = first + i;
        const EdgeInfo& e = out.edges[out.cornerEdges[corner]];
        const EdgeInfo& p = out.edges[out.cornerEdges[first + (i + n - 1) % n]];
        if (out.hasUVTopology) {
            UVInfo& t = out.uvInfos[uvAt(in, corner)];
            if (t.isBoundary && e.isUVBoundary && p.isUVBoundary) t.isCorner = 1;
        }
        VertexInfo& v = out.vertexInfos[in.faceVertexIndices[corner]];
        if (v.isBoundary && e.isBoundary && p.isBoundary) v.isCorner = 1;
    }
}

// A face list has at most one edge per corner (a closed quad mesh has half
// as many), and the hash grows once it is half full: twice the corners and
// one more pair keeps every build from growing it.
int lookupSlots(size_t corners) {
    const long long wanted = 2LL * static_cast<long long>(corners) + 2;
    return static_cast<int>(std::min<long long>(wanted, INT_MAX / 2));
}

// The face1 side of an edge that a third side met leaves with an edge of its
// own; seams are numbered again since some of them are seams no more.
void splitOverfullEdges(const ConnectivityInput& in, Topology& out) {
    if (out.overfullEdges.empty()) return;
    for (int index : out.overfullEdges) {
        const EdgeInfo e = out.edges[index];
        const bool shared = e.uvLo0 == e.uvLo1 && e.uvHi0 == e.uvHi1;
        const int side = static_cast<int>(out.edges.size());
        out.edges.push_back(EdgeInfo{e.face1, -1, e.corner1, -1, e.vertexLo, e.vertexHi, e.uvLo1,
                                     e.uvHi1, -1, -1, 0, 1, 1, static_cast<uint8_t>(!e.face0Rising),
                                     1});
        ++out.vertexInfos[e.vertexLo].valence;
        ++out.vertexInfos[e.vertexHi].valence;
        ++out.cutEdgeCount;
        if (shared) countUVValence(out, e.uvLo1, e.uvHi1);
        out.cornerEdges[static_cast<size_t>(in.faceOffsets[e.face1] + e.corner1)] = side;
        EdgeInfo& kept = out.edges[index];
        kept.face1 = kept.corner1 = kept.uvLo1 = kept.uvHi1 = -1;
        kept.isBoundary = kept.isUVBoundary = 1;
    }
    out.overfullEdges.clear();
    out.seamEdgeCount = 0;
    for (EdgeInfo& e : out.edges)
        e.seamIndex = e.face1 >= 0 && e.isUVBoundary ? out.seamEdgeCount++ : 0;
}

// Joined edges that must stay apart are split as a third side splits one.
void markKeptApart(const ConnectivityInput& in, Topology& out) {
    if (!in.keptApart) return;
    for (const auto& [lo, hi] : *in.keptApart) {
        const int index = out.edgeLookup.findOrInsert(lo, hi);
        if (index < 0) continue;
        EdgeInfo& e = out.edges[static_cast<size_t>(index)];
        if (e.face1 < 0 || e.isCut) continue;
        e.isCut = 1;
        ++out.cutEdgeCount;
        out.overfullEdges.push_back(index);
    }
}

}  // namespace

void buildConnectivity(const ConnectivityInput& in, Topology& out) {
    const size_t numVertices = static_cast<size_t>(std::max(in.numVertices, 0));
    out.vertexInfos.assign(numVertices, VertexInfo{});
    out.uvInfos.assign(static_cast<size_t>(std::max(in.numUVs, 0)), UVInfo{});
    out.seamEdgeCount = 0;
    out.cutEdgeCount = 0;
    out.overfullEdges.clear();
    // About the edge count of a closed quad mesh, so a typical build never
    // reallocates the list or grows the hash.
    out.edges.clear();
    out.edges.reserve(2 * numVertices);
    const size_t corners = cornerCount(in);
    out.cornerEdges.assign(corners, -1);
    out.edgeLookup.clear();
    out.edgeLookup.reserve(lookupSlots(corners));

    for (int f = 0; f < in.numFaces; ++f) {
        if (f + kPrefetchFaces < in.numFaces) prefetchFaceEdges(in, out, f + kPrefetchFaces);
        addFaceEdges(in, out, f);
    }
    markKeptApart(in, out);
    splitOverfullEdges(in, out);
    markBoundaries(out);
    for (int f = 0; f < in.numFaces; ++f) markFaceCorners(in, out, f);
    if (in.numUVs == 0) out.hasUVTopology = false;
}

ConnectivityInput connectivityInputOf(const MeshArrays& mesh) {
    ConnectivityInput in;
    in.numVertices = static_cast<int>(mesh.positions.size());
    in.numUVs = static_cast<int>(mesh.uvs.size());
    in.numFaces = mesh.faceCount();
    in.faceVertexCounts = mesh.faceVertexCounts.data();
    in.faceOffsets = mesh.faceOffsets.data();
    in.faceVertexIndices = mesh.faceVertexIndices.data();
    in.faceUVIndices = mesh.faceUVIndices.data();
    return in;
}

namespace {

int appendEdge(Topology& out, int face, int corner, int lo, int hi, int tLo, int tHi, bool rising,
               bool cut) {
    const int index = static_cast<int>(out.edges.size());
    out.edges.push_back(EdgeInfo{face, -1, corner, -1, lo, hi, tLo, tHi, -1, -1, 0, 1, 1,
                                 static_cast<uint8_t>(rising), static_cast<uint8_t>(cut)});
    ++out.vertexInfos[lo].valence;
    ++out.vertexInfos[hi].valence;
    countUVValence(out, tLo, tHi);
    return index;
}

// A face side that cannot join the edge already there: it gets an edge of its
// own, and later sides of the pair meet that one and are cut from it too.
int cutEdge(Topology& out, EdgeInfo& met, int face, int corner, int lo, int hi, int tLo, int tHi,
            bool rising) {
    if (met.face1 >= 0 && !met.isCut)
        out.overfullEdges.push_back(static_cast<int>(&met - out.edges.data()));
    out.cutEdgeCount += met.isCut ? 1 : 2;
    met.isCut = 1;
    return appendEdge(out, face, corner, lo, hi, tLo, tHi, rising, true);
}

}  // namespace

int addConnectivityEdge(Topology& out, int face, int corner, int va, int vb, int ta, int tb) {
    const bool forward = va <= vb;
    const int lo = forward ? va : vb;
    const int hi = forward ? vb : va;
    const int tLo = forward ? ta : tb;
    const int tHi = forward ? tb : ta;

    int& slot = out.edgeLookup.findOrInsert(lo, hi);
    const int index = slot == -1 ? static_cast<int>(out.edges.size()) : slot;
    if (slot == -1) {
        out.edges.push_back(EdgeInfo{face, -1, corner, -1, lo, hi, tLo, tHi, -1, -1, 0, 1, 1,
                                     static_cast<uint8_t>(forward), 0});
        slot = index;
        ++out.vertexInfos[lo].valence;
        ++out.vertexInfos[hi].valence;
    } else {
        EdgeInfo& e = out.edges[index];
        // Only a second side that runs the edge the other way, on another
        // face, joins it; a third side undoes the join.
        if (e.face1 >= 0 || e.isCut || e.face0Rising == forward || e.face0 == face) {
            slot = cutEdge(out, e, face, corner, lo, hi, tLo, tHi, forward);
            return slot;
        }
        e.face1 = face;
        e.corner1 = corner;
        e.uvLo1 = tLo;
        e.uvHi1 = tHi;
        e.isBoundary = 0;
        // Both sides share their texture coordinates: one edge in texture
        // space too, already counted.
        if (e.uvLo0 == tLo && e.uvHi0 == tHi) {
            e.isUVBoundary = 0;
            return index;
        }
        e.seamIndex = out.seamEdgeCount++;
    }
    countUVValence(out, tLo, tHi);
    return index;
}

}  // namespace qelsubd
