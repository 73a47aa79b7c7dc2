// Connectivity records of the current mesh.
#ifndef QELSUBD_TOPOLOGY_TOPOLOGY_TYPES_H
#define QELSUBD_TOPOLOGY_TOPOLOGY_TYPES_H

#include <cstdint>
#include <vector>

#include "base/CopyPolicy.h"

namespace qelsubd {

/// Per vertex: refinement sums and the vertex's place in the mesh.
struct VertexInfo {
    float edgeSum[3];
    float faceSum[3];
    int32_t valence;     // distinct edges
    uint8_t isBoundary;  // end of at least one boundary edge
    uint8_t isCorner;    // both edges of some face at it are boundary edges
};

/// Per texture coordinate: the same in texture space (seams are boundaries).
struct UVInfo {
    float edgeSum[2];
    float faceSum[2];
    int32_t valence;
    uint8_t isBoundary;
    uint8_t isCorner;
};

/// One edge; face0 is the first face that uses it, in face order.
struct EdgeInfo {
    int face0;
    int face1;    // -1 while there is none
    int corner0;  // the edge runs from corner0 to corner0+1 of face0
    int corner1;
    int vertexLo;
    int vertexHi;
    int uvLo0;  // texture coordinates at vertexLo / vertexHi on the face0 side
    int uvHi0;
    int uvLo1;  // ... on the face1 side, -1 while there is none
    int uvHi1;
    int seamIndex;  // number among the seam edges, 0 for other edges
    uint8_t isBoundary;
    uint8_t isUVBoundary;
    uint8_t face0Rising;  // face0 runs the edge from vertexLo to vertexHi
    // One of several edges between the same two vertices: more than two
    // face sides, or two running it the same way, never join.
    uint8_t isCut;
};

/// Open-addressing hash from an ordered vertex pair (a <= b) to an edge.
class EdgeLookup {
public:
    struct Slot {
        int a;
        int b;
        int value;  // -1 marks an empty slot
    };

    /// Value of (a, b); inserts the key with value -1 when absent, so the
    /// caller sets it through the returned reference.
    int& findOrInsert(int a, int b);
    /// Hints the cache to fetch the first slot that (a, b) would probe.
    void prefetch(int a, int b) const;
    /// Grows to max(16, requested) slots; never shrinks.
    void reserve(int requested);
    void clear();
    int count() const { return count_; }
    int slotCount() const { return static_cast<int>(slots_.size()); }

private:
    void rehash(int slotCount);

    int count_ = 0;
    std::vector<Slot> slots_;
};

/// Connectivity of the current mesh, built lazily and dropped whenever the
/// mesh changes shape.
struct Topology {
    std::vector<VertexInfo> vertexInfos;
    std::vector<UVInfo> uvInfos;
    std::vector<EdgeInfo> edges;
    std::vector<int> cornerEdges;  // edge leaving each corner
    EdgeLookup edgeLookup;
    int seamEdgeCount = 0;
    // Edges that had joined two faces when a third side came; the build
    // splits them apart once every face is in.
    std::vector<int> overfullEdges;
    int cutEdgeCount = 0;       // edges marked isCut
    bool hasUVTopology = true;  // every texture-coordinate index is in range
    // Every texture coordinate is the same point (the form without texture
    // coordinates, refined or not): the limit is that point everywhere.
    bool hasUniformUVs = false;
    // Published last: a reader that sees it set sees finished records.
    CopiedAtomic<bool> topologyBuilt{false};

    /// Releases the storage, not only the contents: the next mesh is about
    /// four times larger and reallocates anyway.
    void release();
};

}  // namespace qelsubd

#endif
