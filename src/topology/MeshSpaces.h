// Two views of a mesh with its connectivity, for the ring walks, the
// once-subdivided points and the gathering: positions (vertices, mesh boundaries) and texture
// coordinates (texture-coordinate indices, seams counted as boundaries). Both expose the same
// calls, so the walks and slot placements are written once. Every index that comes out of a list is
// checked before it indexes another one.
#ifndef QELSUBD_TOPOLOGY_MESH_SPACES_H
#define QELSUBD_TOPOLOGY_MESH_SPACES_H

#include <cstddef>
#include <vector>

#include "topology/MeshArrays.h"
#include "topology/Navigation.h"
#include "topology/TopologyTypes.h"

namespace qelsubd {

/// What both views share: faces, corners and edges of the current mesh.
class MeshView {
public:
    MeshView(const MeshArrays& mesh, const Topology& topology) : m(mesh), t(topology) {}

    const MeshArrays& mesh() const { return m; }
    const Topology& topology() const { return t; }
    bool validFace(int face) const {
        return face >= 0 && static_cast<std::size_t>(face) < m.faceVertexCounts.size() &&
               m.faceVertexCounts[face] > 0;
    }
    int faceSize(int face) const { return m.faceVertexCounts[face]; }
    bool validEdge(int edge) const {
        return edge >= 0 && static_cast<std::size_t>(edge) < t.edges.size();
    }
    const EdgeInfo& edge(int e) const { return t.edges[e]; }
    /// Edge leaving `corner` of a valid face, or -1.
    int edgeOfCorner(int face, int corner) const {
        const int e = t.cornerEdges[m.faceOffsets[face] + wrapCorner(corner, faceSize(face))];
        return validEdge(e) ? e : -1;
    }
    bool topologyReady() const {
        return t.topologyBuilt.load() && t.cornerEdges.size() == m.faceVertexIndices.size() &&
               m.faceOffsets.size() >= m.faceVertexCounts.size();
    }
    bool allQuads() const { return !m.hasNonQuads.load(); }

protected:
    const MeshArrays& m;
    const Topology& t;
};

class PositionSpace : public MeshView {
public:
    using Point = Float3;
    using MeshView::MeshView;

    bool ready() const { return topologyReady() && t.vertexInfos.size() == m.positions.size(); }
    int cornerIndex(int face, int corner) const {
        return m.faceVertexIndices[m.faceOffsets[face] + wrapCorner(corner, faceSize(face))];
    }
    bool validIndex(int i) const {
        return i >= 0 && static_cast<std::size_t>(i) < t.vertexInfos.size();
    }
    int valence(int i) const { return t.vertexInfos[i].valence; }
    bool isBoundary(int i) const { return t.vertexInfos[i].isBoundary != 0; }
    bool edgeIsBoundary(int e) const { return t.edges[e].isBoundary != 0; }
    int adjacent(int face, int corner, int& other, int& otherCorner) const {
        other = -1;
        otherCorner = -1;
        return getAdjacentFace(m, t, face, corner, other, otherCorner);
    }
    const Point& point(int i) const { return m.positions[i]; }
};

class UVSpace : public MeshView {
public:
    using Point = Float2;
    using MeshView::MeshView;

    bool ready() const {
        return topologyReady() && t.hasUVTopology && !m.uvs.empty() &&
               t.uvInfos.size() == m.uvs.size() &&
               m.faceUVIndices.size() == m.faceVertexIndices.size();
    }
    int cornerIndex(int face, int corner) const {
        return m.faceUVIndices[m.faceOffsets[face] + wrapCorner(corner, faceSize(face))];
    }
    bool validIndex(int i) const { return i >= 0 && static_cast<std::size_t>(i) < m.uvs.size(); }
    int valence(int i) const { return t.uvInfos[i].valence; }
    bool isBoundary(int i) const { return t.uvInfos[i].isBoundary != 0; }
    bool edgeIsBoundary(int e) const { return t.edges[e].isUVBoundary != 0; }
    int adjacent(int face, int corner, int& other, int& otherCorner) const {
        other = -1;
        otherCorner = -1;
        return getAdjacentUVFace(m, t, face, corner, other, otherCorner);
    }
    const Point& point(int i) const { return m.uvs[i]; }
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
