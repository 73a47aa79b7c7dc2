// Sharp edges, sharp vertices and hole faces of the current mesh, kept as
// short sorted lists: a mesh without them costs nothing, and refinement
// hands each step's values down to the child mesh.
#ifndef QELSUBD_REFINE_CREASES_H
#define QELSUBD_REFINE_CREASES_H

#include <cstdint>
#include <vector>

#include "base/PointTypes.h"
#include "topology/MeshArrays.h"
#include "topology/TopologyTypes.h"

namespace qelsubd {

/// From this sharpness on an edge or vertex is sharp for good: refinement
/// does not lower it.
constexpr float kInfiniteSharpness = 10.0f;

struct SharpEdge {
    int lo;  // lo < hi
    int hi;
    float sharpness;
};

struct SharpVertex {
    int vertex;
    float sharpness;
};

/// Every list sorted and free of repeats; a sharpness of 0 is not stored.
struct Creases {
    std::vector<SharpEdge> edges;
    std::vector<SharpVertex> vertices;
    std::vector<int> holes;
    // Derived: 1 for each face whose limit surface some sharpness changes;
    // empty without sharpness.
    std::vector<uint8_t> creasedFaces;

    bool hasSharpness() const { return !edges.empty() || !vertices.empty(); }
    bool empty() const { return !hasSharpness() && holes.empty(); }
    float edgeSharpness(int a, int b) const;
    float vertexSharpness(int v) const;
    bool isHole(int face) const;
    bool isCreased(int face) const {
        return static_cast<size_t>(face) < creasedFaces.size() && creasedFaces[face] != 0;
    }

    /// Replaces or adds (0 removes) entries; the lists stay sorted.
    void setEdges(const std::vector<SharpEdge>& changes);
    void setVertices(const std::vector<SharpVertex>& changes);
    void setHoles(const std::vector<int>& faces, bool hole);
    /// creasedFaces again, for the mesh the lists describe.
    void markCreasedFaces(const MeshArrays& mesh);
};

/// Index in `edges` of the first pair (lo < hi, vertices of the mesh) that
/// joins no two consecutive corners of a face; -1 when every one does.
int firstMissingEdge(const MeshArrays& mesh, const std::vector<SharpEdge>& edges);

/// Sharpness of one refinement step, by edge id of the mesh refined.
struct StepSharpness {
    std::vector<float> byEdge;    // per edge; empty without sharp edges
    std::vector<float> byVertex;  // per vertex; empty without sharp vertices
};

/// Finds the edges of the sharp list among `edges`.
StepSharpness stepSharpnessOf(const Creases& creases, const std::vector<EdgeInfo>& edges,
                              int vertexCount);

/// The creases of the child mesh of one step: sharpness lowered by one
/// (infinite stays), each sharp edge split at its edge point, each hole face
/// handed to its children (corner i of face f becomes face offsets[f] + i).
void refineCreases(Creases& creases, const StepSharpness& step, const std::vector<EdgeInfo>& edges,
                   int edgePointBase, const MeshArrays& parent);

/// Hole faces moved as `reorder` moves the faces of a mesh: it is applied to
/// a mesh of `faceCount` quads whose corners name their face.
template <class Reorder>
void reorderHoles(Creases& creases, int faceCount, Reorder reorder) {
    if (creases.holes.empty()) return;
    MeshArrays tags;
    tags.faceVertexIndices.resize(4 * static_cast<size_t>(faceCount));
    for (size_t q = 0; q < tags.faceVertexIndices.size(); ++q)
        tags.faceVertexIndices[q] = static_cast<int>(q / 4);
    tags.faceUVIndices = tags.faceVertexIndices;
    tags.faceVertexCounts.assign(static_cast<size_t>(faceCount), 4);
    reorder(tags);
    std::vector<uint8_t> hole(static_cast<size_t>(faceCount), 0);
    for (int f : creases.holes) hole[f] = 1;
    std::vector<int> moved;
    for (int f = 0; f < faceCount; ++f)
        if (hole[tags.faceVertexIndices[4 * static_cast<size_t>(f)]]) moved.push_back(f);
    creases.holes.swap(moved);
}

}  // namespace qelsubd

#endif
