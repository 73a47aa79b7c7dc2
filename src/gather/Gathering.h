// Once-subdivided points around a face and the gathering of patch control
// points, reading the current mesh through its arrays and connectivity.
#ifndef QELSUBD_GATHER_GATHERING_H
#define QELSUBD_GATHER_GATHERING_H

#include <cstdint>
#include <memory>
#include <vector>

#include "base/PointTypes.h"
#include "patch/PatchRecords.h"
#include "topology/MeshArrays.h"
#include "topology/TopologyTypes.h"

namespace qelsubd {

/// What the gathering reads. The topology must be built. A gather keeps no
/// state between calls, so any number of threads may gather from one mesh
/// that does not change meanwhile.
struct GatherMesh {
    const MeshArrays& mesh;
    const Topology& topology;
    // Per vertex, 1 where the point stays put in refinement (sharp corners
    // of a mesh cut at its creases); null when none does.
    const uint8_t* fixedVertices = nullptr;
    // The same per texture coordinate, and 1 where a texture corner with one
    // face is moved by the rules (a crease turning there): no bicubic corner.
    const uint8_t* fixedUVs = nullptr;
    const uint8_t* movingUVCorners = nullptr;
};

/// Face and edge lists around a vertex, in walk order (see computeVertexPoint).
struct VertexRing {
    std::vector<int> faces;
    std::vector<int> edges;
    int count = 0;  // faces crossed from the start face to the boundary
};

/// The same for texture coordinates, holding the points themselves.
struct VertexRingUV {
    std::vector<Float2> facePoints;
    std::vector<Float2> edgePoints;
    int count = 0;
};

/// Point of a face or an edge after one step; (0, 0, 0) for an id out of
/// range.
Float3 computeFacePoint(const GatherMesh& g, int face);
Float3 computeEdgePoint(const GatherMesh& g, int edge);
/// Texture-coordinate face point; (0, 0) when a corner has no valid
/// coordinate.
Float2 computeFacePointUV(const GatherMesh& g, int face);

/// Vertex point of the vertex at `corner` of `face` after one step, with
/// its ring; false when the neighbourhood cannot be walked consistently.
/// Always the smooth rules that the eigenstructure tables encode.
bool computeVertexPoint(const GatherMesh& g, int face, int corner, VertexRing& ring,
                        bool startAtBoundary, Float3& point);
bool computeVertexPoint(const GatherMesh& g, int face, int corner, VertexRingUV& ring,
                        bool startAtBoundary, Float2& point);

/// Patch records of positions (Point = Float3) or texture coordinates
/// (Float2). False when the face is not one regular bicubic patch.
template <class Point>
bool gatherFacePatch(const GatherMesh& g, int face, FacePatchRecord<Point>& record);
/// False on failure (message printed for a valence beyond the tables); the
/// record is then empty.
template <class Point>
bool gatherQuadrantPatch(const GatherMesh& g, int face, int quadrant,
                         QuadrantPatchRecord<Point>& record);

/// For its life, the quadrant gathers of one face of `g` on the calling
/// thread walk each corner of the face once between them, as a face's
/// records are prepared. The mesh must not change meanwhile; one at a time
/// per thread.
class SharedCornerWalks {
public:
    SharedCornerWalks(const GatherMesh& g, int face);
    ~SharedCornerWalks();
    SharedCornerWalks(const SharedCornerWalks&) = delete;
    SharedCornerWalks& operator=(const SharedCornerWalks&) = delete;
};

/// The quadrant records of one quad face gathered in turn, each equal to
/// gatherQuadrantPatch's, with the rings at the face's corners walked once
/// for all four. Large: one per thread, started again for each face.
class FaceQuadrantGather {
public:
    FaceQuadrantGather();
    ~FaceQuadrantGather();
    void start(const GatherMesh& g, int face);
    bool gather(int quadrant, QuadrantPatchRecord<Float3>& record);

private:
    struct Walks;
    std::unique_ptr<Walks> walks_;
};

}  // namespace qelsubd

#endif
