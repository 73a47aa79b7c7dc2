// Two views of a mesh with its connectivity, for the ring walks, the
// once-subdivided points and the gathering: positions (vertices, mesh
// boundaries) and texture coordinates (texture-coordinate indices, seams
// counted as boundaries). Both expose the same calls, so the walks and slot
// placements are written once. Every index that comes out of a list is
// checked before it indexes another one. On an all-quad mesh corner c of
// face f is list entry 4f + c: neither the counts nor the offsets are read.
#ifndef QELSUBD_TOPOLOGY_MESH_SPACES_H
#define QELSUBD_TOPOLOGY_MESH_SPACES_H

#include <cstddef>
#include <vector>

#include "topology/MeshArrays.h"
#include "topology/TopologyTypes.h"

namespace qelsubd {

/// a - origin by coordinate; a itself for origin (0, 0, 0).
template <class Point>
Point offsetFrom(const Point& origin, const Point& a) {
    Point d;
    for (std::size_t k = 0; k < d.size(); ++k) d[k] = a[k] - origin[k];
    return d;
}

/// What both views share: faces, corners and edges of the current mesh.
/// The lists' data pointers are taken once, so that a walk reads an entry
/// with one load. `corners` is the view's per-corner index list.
class MeshView {
public:
    MeshView(const MeshArrays& mesh, const Topology& topology, const int* corners)
        : m(mesh),
          t(topology),
          corners_(corners),
          faceCount_(mesh.faceVertexCounts.size()),
          edgeCount_(topology.edges.size()),
          faceVertexCounts_(mesh.faceVertexCounts.data()),
          faceOffsets_(mesh.faceOffsets.data()),
          cornerEdges_(topology.cornerEdges.data()),
          edges_(topology.edges.data()),
          // The flag is exact only once the topology is built.
          quads_(topology.topologyBuilt.load() && !mesh.hasNonQuads.load() &&
                 mesh.faceVertexIndices.size() == 4 * faceCount_) {}

    const MeshArrays& mesh() const { return m; }
    bool validFace(int face) const {
        return face >= 0 && static_cast<std::size_t>(face) < faceCount_ &&
               (quads_ || faceVertexCounts_[face] > 0);
    }
    int faceSize(int face) const { return quads_ ? 4 : faceVertexCounts_[face]; }
    /// `corner` wrapped into a valid face.
    int wrap(int face, int corner) const {
        return quads_ ? corner & 3 : wrapCorner(corner, faceVertexCounts_[face]);
    }
    bool validEdge(int edge) const {
        return edge >= 0 && static_cast<std::size_t>(edge) < edgeCount_;
    }
    const EdgeInfo& edge(int e) const { return edges_[e]; }
    /// Edge leaving `corner` of a valid face, or -1.
    int edgeOfCorner(int face, int corner) const {
        const int e = cornerEdges_[cornerSlot(face, corner)];
        return validEdge(e) ? e : -1;
    }
    int cornerIndex(int face, int corner) const { return corners_[cornerSlot(face, corner)]; }
    /// Hints that a valid face's corner entries or an edge's record will be
    /// read soon; nothing is read now.
    void prefetchFace(int face) const {
        __builtin_prefetch(corners_ + cornerSlot(face, 0));
        __builtin_prefetch(cornerEdges_ + cornerSlot(face, 0));
    }
    void prefetchEdge(int e) const { __builtin_prefetch(edges_ + e); }
    bool topologyReady() const {
        return t.topologyBuilt.load() && t.cornerEdges.size() == m.faceVertexIndices.size() &&
               m.faceOffsets.size() >= m.faceVertexCounts.size();
    }
    bool allQuads() const { return !m.hasNonQuads.load(); }

protected:
    int cornerSlot(int face, int corner) const {
        return quads_ ? 4 * face + (corner & 3) : faceOffsets_[face] + wrap(face, corner);
    }
    /// The face across the edge leaving `corner` and the corner where that
    /// edge leaves it; -1 for both at a boundary or for an edge id out of
    /// range. Returns the edge.
    int across(int face, int corner, int& other, int& otherCorner) const {
        other = -1;
        otherCorner = -1;
        const int e = cornerEdges_[cornerSlot(face, corner)];
        if (!validEdge(e)) return e;
        const EdgeInfo& info = edges_[e];
        if (info.face0 == face) {
            other = info.face1;
            otherCorner = info.corner1;
        } else {
            other = info.face0;
            otherCorner = info.corner0;
        }
        return e;
    }

    const MeshArrays& m;
    const Topology& t;

private:
    const int* corners_;
    std::size_t faceCount_;
    std::size_t edgeCount_;
    const int* faceVertexCounts_;
    const int* faceOffsets_;
    const int* cornerEdges_;
    const EdgeInfo* edges_;
    bool quads_;
};

class PositionSpace : public MeshView {
public:
    using Point = Float3;

    PositionSpace(const MeshArrays& mesh, const Topology& topology)
        : MeshView(mesh, topology, mesh.faceVertexIndices.data()),
          infos_(topology.vertexInfos.data()),
          infoCount_(topology.vertexInfos.size()) {}

    bool ready() const { return topologyReady() && infoCount_ == m.positions.size(); }
    bool validIndex(int i) const { return i >= 0 && static_cast<std::size_t>(i) < infoCount_; }
    int valence(int i) const { return infos_[i].valence; }
    bool isBoundary(int i) const { return infos_[i].isBoundary != 0; }
    bool edgeIsBoundary(int e) const { return edge(e).isBoundary != 0; }
    int adjacent(int face, int corner, int& other, int& otherCorner) const {
        return across(face, corner, other, otherCorner);
    }
    /// Point i less the origin: exact for points near it, so that sums of
    /// points far from (0, 0, 0) round at the size of their neighbourhood.
    Point point(int i) const { return offsetFrom(origin_, m.positions[i]); }
    /// Where point() measures from; (0, 0, 0) until set.
    void setOrigin(const Point& origin) { origin_ = origin; }
    void prefetchPoint(int i) const { __builtin_prefetch(m.positions.data() + i); }
    void prefetchInfo(int i) const { __builtin_prefetch(infos_ + i); }

private:
    const VertexInfo* infos_;
    std::size_t infoCount_;
    Point origin_{};
};

class UVSpace : public MeshView {
public:
    using Point = Float2;

    UVSpace(const MeshArrays& mesh, const Topology& topology)
        : MeshView(mesh, topology, mesh.faceUVIndices.data()), infos_(topology.uvInfos.data()) {}

    bool ready() const {
        return topologyReady() && t.hasUVTopology && !m.uvs.empty() &&
               t.uvInfos.size() == m.uvs.size() &&
               m.faceUVIndices.size() == m.faceVertexIndices.size();
    }
    bool validIndex(int i) const { return i >= 0 && static_cast<std::size_t>(i) < m.uvs.size(); }
    int valence(int i) const { return infos_[i].valence; }
    bool isBoundary(int i) const { return infos_[i].isBoundary != 0; }
    bool edgeIsBoundary(int e) const { return edge(e).isUVBoundary != 0; }
    /// A seam ends the walk in texture space just as a boundary does.
    int adjacent(int face, int corner, int& other, int& otherCorner) const {
        const int e = across(face, corner, other, otherCorner);
        if (e >= 0 && edge(e).isUVBoundary) {
            other = -1;
            otherCorner = -1;
        }
        return e;
    }
    Point point(int i) const { return offsetFrom(origin_, m.uvs[i]); }
    void setOrigin(const Point& origin) { origin_ = origin; }
    void prefetchPoint(int i) const { __builtin_prefetch(m.uvs.data() + i); }
    void prefetchInfo(int i) const { __builtin_prefetch(infos_ + i); }

private:
    const UVInfo* infos_;
    Point origin_{};
};

enum class Crossing { Face, Boundary, Broken };

/// Crosses edge `corner` of `face`: the face across it and the corner at
/// which the same edge leaves that face. A neighbour that runs the edge in
/// the same direction (a flipped face) or an index out of its list is
/// Broken, never followed.
template <class Space>
Crossing crossEdge(const Space& space, int face, int corner, int& edge, int& other,
                   int& otherCorner) {
    edge = space.adjacent(face, corner, other, otherCorner);
    if (!space.validEdge(edge)) return Crossing::Broken;
    if (other < 0) return Crossing::Boundary;
    if (!space.validFace(other) || otherCorner < 0 || otherCorner >= space.faceSize(other))
        return Crossing::Broken;
    if (space.cornerIndex(other, otherCorner) != space.cornerIndex(face, corner + 1))
        return Crossing::Broken;
    return Crossing::Face;
}

}  // namespace qelsubd

#endif
