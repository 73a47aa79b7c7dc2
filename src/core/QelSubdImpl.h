// The one implementation of QelSubd. Its member functions are spread over
// the folders of their subsystems: core (construction, queries, text),
// topology (connectivity, navigation, id mappings), refine (point rules,
// subdivide, position updates, limit positions, bounds), patch (once-
// subdivided points, gathering, curvature) and eval (record caches,
// evaluators).
#ifndef QELSUBD_CORE_QELSUBD_IMPL_H
#define QELSUBD_CORE_QELSUBD_IMPL_H

#include <tbb/concurrent_unordered_map.h>

#include <atomic>
#include <iosfwd>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "QelSubd.h"
#include "eval/ShardedRWLock.h"
#include "patch/PatchRecords.h"
#include "patch/PointCache.h"
#include "patch/PointTypes.h"
#include "topology/TopologyTypes.h"

namespace qelsubd {

/// Integer power in 32-bit arithmetic; 1 for an exponent below 1.
int intPow(int base, int exponent);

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

class QelSubdImpl final : public QelSubd {
public:
    QelSubdImpl(int numVertices, const float* positions, int numUVs, const float* uvs,
                int numFaces, const int* faceIds, const int* faceVertexCounts,
                const int* faceVertexIndices, const int* faceUVIndices, bool gridCellOrder,
                bool recordBaseFaces);
    QelSubdImpl(const QelSubdImpl& source);
    QelSubdImpl();
    QelSubdImpl& operator=(const QelSubdImpl&) = delete;
    ~QelSubdImpl() override;

    // Virtual operations, in the order of QelSubd.
    void setVertexPositions(const float* positions, int first, int count) override;
    void subdivide(int level) override;
    void getSubFaces(int level, int baseFace, int** cells, int* count) override;
    void faceToCellParam(int face, double u, double v, int* cell, double* cellU,
                         double* cellV) override;
    void cellToFaceParam(int level, int cell, double cellU, double cellV, int* face, double* u,
                         double* v) override;
    void getCellBaseFace(int level, int cell, int* baseFace) override;
    void cellToLogicalFaceParam(int level, int cell, double u, double v, int* logicalFace,
                                double* faceU, double* faceV) override;
    void getCellRanges(int level, const std::vector<int>& logicalFaces,
                       std::vector<int>& firstCells, std::vector<int>& cellCounts) override;
    void getLogicalFaces(int baseFace, std::vector<int>& logicalFaces, bool clear) override;
    int getBaseFaceOfLogicalFace(int logicalFace) override;
    void getCellsOfFace(int face, std::vector<int>& cells, bool clear) override;
    int getFaceOfCell(int cell) override;
    bool evaluate(int face, double u, double v, double* s, double* t, double* position,
                  double* dPdu, double* dPdv) override;
    bool evaluatePosition(int face, double u, double v, double* position, double* dPdu,
                          double* dPdv) override;
    bool evaluateUV(int face, double u, double v, double* s, double* t) override;
    bool evaluateCurvature(int face, double u, double v, double* curvatureU,
                           double* curvatureV) override;
    void getFaceBounds(int face, double* minX, double* maxX, double* minY, double* maxY,
                       double* minZ, double* maxZ, bool cageIds, bool logicalIds) override;
    void getFacesBounds(const std::vector<int>& faces, double* minX, double* maxX, double* minY,
                        double* maxY, double* minZ, double* maxZ, bool cageIds,
                        bool logicalIds) override;
    void getFaceIdBounds(int id, double* minX, double* maxX, double* minY, double* maxY,
                         double* minZ, double* maxZ) override;
    void getBoundingBox(double* minX, double* maxX, double* minY, double* maxY, double* minZ,
                        double* maxZ) override;
    bool isEmpty() override;
    int getNumVertices(bool base) override;
    int getNumUVs() override;
    int getNumFaces(bool internal) override;
    int getNumFaceVertices() override;
    const float* getVertexPosition(unsigned vertex) override;
    const float* getUV(unsigned uv) override;
    const int* getFaceVertexCounts() override;
    const int* getFaceVertexIndices(int face) override;
    const int* getFaceUVIndices() override;
    int getFaceId(int face) override;
    const float* getLimitPosition(unsigned vertex) override;
    bool write(std::ostream& out) override;
    bool read(std::istream& in) override;

    // ---- text format (src/core) -------------------------------------------
    /// The readable dump of base, logical and internal face ids that write
    /// puts before the mesh when logical ids are on.
    void writeIdMaps(std::ostream& out);
    /// Empties everything derived from the mesh arrays and returns to level 0.
    void dropDerivedData();

    // ---- mesh store (src/core) ---------------------------------------------
    /// faceOffsets as prefix sums of faceVertexCounts, and hasNonQuads.
    void rebuildFaceOffsets();

    // ---- topology (src/topology) ------------------------------------------
    void ensureTopology();
    void buildTopology();
    int addCornerEdge(int face, int corner, int va, int vb, int ta, int tb);
    /// Refines a mesh with non-quad faces once, for logical ids. Callers
    /// must not hold the reader side of meshLock.
    void ensureLogicalMesh();
    int getAdjacentFace(int face, int corner, int& otherFace, int& otherCorner) const;
    int getAdjacentUVFace(int face, int corner, int& otherFace, int& otherCorner) const;
    void getCornerEdgeEnds(int face, int corner, const std::vector<int>& cornerList, int& a,
                           int& b) const;
    void logicalToQuadParam(int logicalFace, double u, double v, int* quad, double* quadU,
                            double* quadV);
    /// Base face of a logical face from the first-step tables, -1 when they
    /// do not hold it. Does not run ensureLogicalMesh.
    int baseFaceOfLogical(int logicalFace) const;
    /// First cell and cell count of a base face at a level; false when
    /// there is no such range (non-quads without first-step records, or a
    /// level without cell numbering).
    bool subFaceRange(int level, int baseFace, int& first, int& count) const;

    // ---- refinement (src/refine) ------------------------------------------
    void refineLevelPoints();
    void computeFacePoints(bool writePoints);
    void computeFacePointsUV(bool writePoints);
    void computeEdgePoints(bool writePoints);
    void computeEdgePointsUV(bool writePoints);
    void smoothVertex(const VertexInfo& record, float* position, bool hard) const;
    void smoothUV(const UVInfo& record, float* uv, bool hard) const;
    void discardPositionCaches(bool withLimits);
    void discardUVCaches(bool withLimits);
    void discardConnectivity(bool withLimits);
    void computeLimitPositions();
    void refineStep(bool firstStep);
    void recordBaseMesh();
    void writeChildFaces(bool firstStep);
    int childUVEdgeIndex(int edge, int face) const;
    void reorderGridCells(int level);
    void copyPositions(const float* source, int first, int count, int end);
    void refineLogicalLevelOne();
    /// Faces around the vertex of `corner` of `face`, in walk order; the
    /// walk is bounded by the vertex's valence so that it ends on any mesh.
    void collectCornerRing(int face, int corner, std::vector<int>& ring);

    // ---- once-subdivided points and gathering (src/patch) -----------------
    Float3 computeFacePoint(int face);
    Float2 computeFacePointUV(int face) const;
    /// Vertex point of the vertex at `corner` of `face` after one step, with
    /// its ring; false when the neighbourhood cannot be walked consistently.
    bool computeVertexPoint(int face, int corner, VertexRing& ring, bool startAtBoundary,
                            Float3& point);
    bool computeVertexPointUV(int face, int corner, VertexRingUV& ring, bool startAtBoundary,
                              Float2& point) const;
    /// False when the face is not one regular bicubic patch.
    bool gatherFacePatch(int face, FacePatchRecord<Float3>& record);
    bool gatherFacePatchUV(int face, FacePatchRecord<Float2>& record);
    /// False on failure (message printed, nothing to store).
    bool gatherQuadrantPatch(int face, int quadrant, QuadrantPatchRecord<Float3>& record);
    bool gatherQuadrantPatchUV(int face, int quadrant, QuadrantPatchRecord<Float2>& record);
    /// Point of an edge after one step, from `edgePointCache` or computed
    /// from the edge's record and inserted.
    Float3 computeEdgePoint(int edge);

    // ---- record caches and evaluators (src/eval) --------------------------
    bool findCellPatch(int face, FacePatchRecord<Float3>& out);
    bool findCellUVPatch(int face, FacePatchRecord<Float2>& out);
    bool findQuadrantPatch(int face, int quadrant, QuadrantPatchRecord<Float3>& out);
    bool findQuadrantUVPatch(int face, int quadrant, QuadrantPatchRecord<Float2>& out);
    void storeCellPatch(int face, int rotation, const std::vector<Float3>& points);
    void storeCellUVPatch(int face, int rotation, const std::vector<Float2>& points);
    void storeQuadrantPatch(int face, int quadrant, int kind, int valence, int k, bool transposed,
                            const std::vector<Float3>& points);
    void storeQuadrantPatch(int face, int quadrant, int kind, int valence,
                            const std::vector<Float3>& points);
    void storeQuadrantUVPatch(int face, int quadrant, int kind, int valence, int k,
                              bool transposed, const std::vector<Float2>& points);
    void storeQuadrantUVPatch(int face, int quadrant, int kind, int valence,
                              const std::vector<Float2>& points);
    bool evaluateLimitPosition(int face, double u, double v, float* position, float* dPdu,
                               float* dPdv, bool wantDerivatives);
    bool evaluateLimitUV(int face, double u, double v, float* uv);
    /// The caller's face id and (u, v) as a face of the current mesh and its
    /// (u, v); false, with the upper-bound message, when the id addresses none.
    bool mapEvaluationFace(int face, double& u, double& v, int& cell);
    /// False for parameters that address no point; otherwise runs the logical
    /// conversion, which takes meshLock's writer side, before the caller
    /// takes its reader side.
    bool prepareEvaluation(double u, double v);
    /// The position record that covers a point: a whole-face or a quadrant
    /// record in the calling thread's buffers, valid until its next
    /// evaluation; `fresh` when it was just gathered.
    struct PatchSource {
        int cell = 0;  // the face of the current mesh
        const FacePatchRecord<Float3>* facePatch = nullptr;
        const QuadrantPatchRecord<Float3>* quadrantPatch = nullptr;
        bool fresh = false;
    };
    /// Maps the caller's face and (u, v) onto the current mesh and finds the
    /// position record covering the point, from the caches or gathered and
    /// stored. Caller holds the reader side of meshLock.
    bool fetchPositionPatch(int face, double& u, double& v, PatchSource& source);

    // ---- members, in their fixed order --------------------------------------
    std::vector<int> faceOffsets;
    std::vector<int> logicalFirstQuad;
    std::vector<int> quadLogicalFace;
    std::vector<bool> logicalIsBaseQuad;
    std::vector<int> baseFaceOffsets;
    std::vector<int> baseFaceVertexIndices;
    int baseVertexCount = 0;
    std::vector<int> quadBaseFace;
    bool recordBaseFaces = false;
    std::vector<EdgeInfo> savedEdges;
    std::vector<VertexInfo> savedVertexInfos;
    // Base positions of a logical level-1 mesh: a partial update needs the
    // base vertices it does not move, which the level-1 mesh has smoothed.
    std::vector<Float3> savedBasePositions;
    PointCache facePointCache;
    PointCache edgePointCache;
    std::map<int, FacePatchRecord<Float3>> cellPatchCache;
    std::map<int, FacePatchRecord<Float2>> cellUVPatchCache;
    std::map<std::pair<int, int>, QuadrantPatchRecord<Float3>> quadrantPatchCache;
    std::map<std::pair<int, int>, QuadrantPatchRecord<Float2>> quadrantUVPatchCache;
    ShardedRWLock cellPatchLock;
    ShardedRWLock cellUVPatchLock;
    ShardedRWLock quadrantPatchLock;
    ShardedRWLock quadrantUVPatchLock;
    ShardedRWLock meshLock;
    std::vector<Float3> positions;
    std::vector<Float2> uvs;
    std::vector<int> faceIds;
    std::vector<int> faceVertexCounts;
    std::vector<int> faceVertexIndices;
    std::vector<int> faceUVIndices;
    bool gridCellOrder = false;
    int facePointBase = 0;
    int uvFacePointBase = 0;
    int edgePointBase = 0;
    int uvEdgePointBase = 0;
    int uvSeamPointBase = 0;
    int seamEdgeCount = 0;
    std::vector<VertexInfo> vertexInfos;
    std::vector<UVInfo> uvInfos;
    std::vector<EdgeInfo> edges;
    std::vector<int> cornerEdges;
    EdgeLookup edgeLookup;
    std::atomic<bool> hasNonQuads{false};
    bool hasUVTopology = true;
    // Every texture coordinate is the same point (the form without texture
    // coordinates, refined or not): the limit is that point everywhere.
    bool hasUniformUVs = false;
    std::vector<Float3> limitPositions;
    std::atomic<bool> topologyBuilt{false};
    std::atomic<bool> limitsBuilt{false};
    std::mutex buildMutex;
};

}  // namespace qelsubd

#endif
