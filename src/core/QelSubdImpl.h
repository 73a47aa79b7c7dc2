// The one implementation of QelSubd. It owns the state and implements the
// virtual operations by calling down into the layers, which see only the
// parts of the state they read: topology (connectivity, id mappings),
// refine (the rules and the passes), gather (once-subdivided points and
// patch gathering) and eval (record caches and evaluation).
#ifndef QELSUBD_CORE_QELSUBD_IMPL_H
#define QELSUBD_CORE_QELSUBD_IMPL_H

#include <atomic>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <vector>

#include "QelSubd.h"
#include "base/CopyPolicy.h"
#include "base/ShardedRWLock.h"
#include "core/VertexData.h"
#include "eval/CreasedFaces.h"
#include "eval/Evaluation.h"
#include "eval/PointEvaluation.h"
#include "eval/RecordSlots.h"
#include "gather/Gathering.h"
#include "refine/Refinement.h"
#include "topology/FirstStepRecords.h"
#include "topology/MeshArrays.h"
#include "topology/TopologyTypes.h"
#include "topology/WorkingMesh.h"

namespace qelsubd {

class RepeatFilter;
struct PlannedTessellation;

/// Where a batch evaluation writes; any pointer may be null.
using BatchOutputs = QelSubd::BatchOutputs;

class QelSubdImpl final : public QelSubd {
public:
    QelSubdImpl(int numVertices, const float* positions, int numUVs, const float* uvs, int numFaces,
                const int* faceIds, const int* faceVertexCounts, const int* faceVertexIndices,
                const int* faceUVIndices, bool gridCellOrder, bool recordBaseFaces);
    QelSubdImpl();
    QelSubdImpl& operator=(const QelSubdImpl&) = delete;
    ~QelSubdImpl() override;

    /// A new level-0 object of the source's current mesh. Only useLogicalIds
    /// of the options travels.
    static QelSubdImpl* copyOf(const QelSubdImpl& source);
    /// This object made what copyOf(source) would be; nothing for itself.
    /// Either completes or, when an allocation fails, leaves it as it was.
    void assignFrom(const QelSubdImpl& source);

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

    // ---- lazy builds --------------------------------------------------------
    /// Connectivity of the current mesh, built on first need.
    void ensureTopology();
    /// The same under a held buildMutex, with the record slots of the mesh.
    void buildTopologyAndSlots();
    /// Refines a mesh with non-quad faces once, for logical ids. Takes the
    /// writer side of meshLock: callers must not hold its reader side.
    void ensureLogicalMesh();

    /// Cuts and splits the mesh just stored into its working form, with its
    /// topology and record slots.
    void makeWorkingMesh();
    /// The queries speak of the caller's indices: the current mesh is the
    /// stored one and some of its indices are copies.
    bool showsCallerIds() const { return idsDepth == refinedDepth && callerIds.splits(); }
    QelSubd::Repairs repairs() const;
    /// Copies take the positions of the vertices they came from.
    void followOrigins(std::vector<Float3>& positions) const;

    // ---- refinement -----------------------------------------------------------
    /// `steps` more steps on the current mesh, numbered as one refinement of
    /// the whole depth would number them, and the level set to that depth.
    /// False, with nothing changed, when the depth would leave 0 .. 15 or a
    /// count the int range. Refines a copy and swaps it in: when an
    /// allocation fails the object is as it was (for a repaired mesh taken
    /// step by step, as it was after the last whole step). With `rejoin`,
    /// the copies of the repairs become one vertex again after every step.
    bool refineBy(int steps, RefineOptions options, bool rejoin = false);
    /// refineBy of the mesh alone, the vertex data left as it is.
    bool refineMeshBy(int steps, RefineOptions options, bool rejoin);

    // ---- views for the layers -----------------------------------------------
    GatherMesh gatherMesh() { return {mesh, topology}; }
    EvalMesh evalMesh() { return {gatherMesh(), records}; }
    CreasedMesh creasedMesh() { return {mesh, topology, evaluationCreases(), records}; }
    PointMesh pointMesh() { return {evalMesh(), creased, evaluationCreases()}; }
    RefinableMesh refinableMesh() { return {mesh, topology, firstStep, levelOneBase, &creases}; }
    RefineOptions refineOptions() const;

    // ---- dropping derived data ------------------------------------------------
    void discardPositionCaches(bool withLimits);
    /// The same when only the points moved: the cut and its levels keep
    /// their topology.
    void discardMovedPoints();
    void discardUVCaches(bool withLimits);
    /// The connectivity and both kinds of caches.
    void discardConnectivity(bool withLimits);
    /// Empties everything derived from the mesh arrays and returns to level 0.
    void dropDerivedData();

    // ---- evaluation -----------------------------------------------------------
    bool evaluateLimitPosition(int face, double u, double v, double* position, double* dPdu,
                               double* dPdv, bool wantDerivatives);
    bool evaluateLimitUV(int face, double u, double v, double* uv);
    /// The caller's face id and (u, v) as a face of the current mesh and its
    /// (u, v); false, with the upper-bound message, when the id addresses none.
    bool mapEvaluationFace(int face, double& u, double& v, int& cell);
    /// False for parameters that address no point; otherwise runs the logical
    /// conversion before the caller takes meshLock's reader side.
    bool prepareEvaluation(double u, double v);
    /// Maps the caller's face and (u, v) onto the current mesh and evaluates
    /// what `request` asks for there. Caller holds meshLock's reader side.
    bool evaluateMappedPoint(int face, double u, double v, const PointRequest& request,
                             PointResult& result);

    // ---- whole-mesh evaluation ----------------------------------------------------
    /// Every face's records gathered on all cores; the faces whose position
    /// records are all in place.
    int prepareRecords();
    int evaluateBatch(int count, const int* faces, const double* u, const double* v,
                      const BatchOutputs& out);
    bool evaluateBatchPoint(const BatchOutputs& out, int i, int face, double u, double v);
    void setRecordBudget(std::size_t bytes);

    // ---- tessellation -------------------------------------------------------------
    bool tessellateMesh(const QelSubd::TessellationOptions& options, QelSubd::Tessellation& out);
    bool tessellateMeshInChunks(const QelSubd::TessellationOptions& options,
                                QelSubd::TessellationSink& sink,
                                const QelSubd::TessellationStreaming& streaming);
    /// Checks the options, plans under meshLock's reader side and runs
    /// `run` with the plan while still holding it; false when refused.
    using TessellationRun =
        std::function<bool(PlannedTessellation&, const PointMesh&, RepeatFilter&)>;
    bool runTessellation(const QelSubd::TessellationOptions& options, const TessellationRun& run);

    // ---- creases and holes ------------------------------------------------------
    bool setEdgeSharpnessChecked(int count, const int* pairs, const float* sharpness);
    bool setVertexSharpnessChecked(int count, const int* vertices, const float* sharpness);
    bool setFaceHolesChecked(int count, const int* faces, bool hole);
    /// The ids the calls speak: the caller's while they show, else none.
    const CallerIds& shownIds() const;
    int shownVertexCount() const;
    /// The creases in the ids the calls speak.
    Creases shownCreases() const;
    /// The infinite sharpness of the repaired stored mesh, over whatever the
    /// caller set there.
    void keepRepairSharpness();
    /// The derived crease data again, and the messages may come once more.
    void creasesChanged();
    /// The creases evaluation reads: the working ones, with is3dBndHard
    /// also the one-face corners as sharp corners.
    const Creases& evaluationCreases() const { return hardCorners.empty() ? creases : hardCorners; }
    /// hardCorners again, after the mesh, its creases or the option changed.
    void refreshHardCorners();
    /// setIs3dBndHard: what evaluation built with the other value goes.
    void cornerOptionChanged();

    // ---- vertex data ------------------------------------------------------------
    int addVertexDataChecked(int width, const float* values, bool varying = false);
    bool setVertexDataChecked(int id, const float* values, int first, int count);
    bool removeVertexDataArray(int id);
    /// The live array of `id`, or null.
    const VertexDataArray* dataArray(int id) const;
    /// The blocks of every array refined as refineMeshBy(steps, options,
    /// rejoin) would refine positions equal to them; false when it refuses.
    bool refineVertexData(int steps, RefineOptions options, bool rejoin,
                          std::vector<std::vector<std::vector<Float3>>>& refined);
    /// The evaluation surfaces go; the caller excludes evaluations.
    void dropDataSurfaces();
    /// The surfaces of `array`, made when missing. The caller holds
    /// meshLock's reader side and the topology is built.
    DataSurfaces& dataSurfacesOf(const VertexDataArray& array);
    /// One point of array `id` at the mapped cell; `at` indexes the outputs.
    /// The caller holds meshLock's reader side.
    bool evaluateDataAt(const VertexDataArray& array, int face, double u, double v, double* values,
                        double* dDu, double* dDv, int at);
    /// A varying array's bilinear value at (u, v) of `cell`.
    bool evaluateVaryingAt(const VertexDataArray& array, int cell, double u, double v,
                           double* values, double* dDu, double* dDv, int at) const;
    bool evaluateDataPoint(int id, int face, double u, double v, double* values, double* dDu,
                           double* dDv);
    int evaluateDataBatch(int id, int count, const int* faces, const double* u, const double* v,
                          double* values, double* dDu, double* dDv, bool* ok);
    /// The arrays as text after the creases, when there are any.
    void writeVertexData(std::ostream& out) const;

    // ---- text format ------------------------------------------------------------
    /// The readable dump of base, logical and internal face ids that write
    /// puts before the mesh when logical ids are on.
    void writeIdMaps(std::ostream& out);

    // ---- state: a copy takes over the mesh, the first-step records and the
    // topology; caches, locks and the kept base mesh of a logical level-1
    // mesh start fresh ---------------------------------------------------------
    MeshArrays mesh;
    FirstStepRecords firstStep;
    bool recordBaseFaces = false;
    bool gridCellOrder = false;
    FreshOnCopy<LevelOneBase> levelOneBase;
    // Steps from the mesh that build, read, a copy or an assignment made the
    // base mesh, and whether they numbered its cells in grid order.
    int refinedDepth = 0;
    bool cellsInGridOrder = false;
    Creases creases;
    // Derived from creases, mesh and is3dBndHard; empty while there are no
    // corners to make sharp.
    Creases hardCorners;
    Topology topology;
    // How the stored mesh, or the refined mesh of depth idsDepth, became
    // the working one; travels with a copy made while it describes the
    // current mesh.
    CallerIds callerIds;
    int idsDepth = 0;
    // The refined mesh of this depth came from subdivide of a manifold
    // working mesh, and needed no repairs of its own.
    int unrepairedDepth = -1;
    RecordSlots records;
    // Indexed by id; a removed array keeps its place.
    std::vector<VertexDataArray> vertexData;
    std::vector<Float3> limitPositions;
    CopiedAtomic<bool> limitsBuilt{false};
    CopiedAtomic<bool> limitsHard{false};  // the corner option the limits were made with
    FreshOnCopy<ShardedRWLock> meshLock;
    FreshOnCopy<std::mutex> buildMutex;
    FreshOnCopy<CreasedFaces> creased;

private:
    QelSubdImpl(const QelSubdImpl& source) = default;
    /// The options of a copy: the defaults, with the source's logical ids.
    void takeCopyOptions(const QelSubdImpl& source);
};

/// Why `face` of the current mesh evaluates or not (see
/// QelSubd::getFaceEvaluation); the caller holds meshLock's reader side.
QelSubd::FaceEvaluation faceEvaluationOf(QelSubdImpl& impl, int face);

/// The largest tessellation rate.
int tessellationRateLimit();

/// The implementation behind a public object; null for another subclass.
inline QelSubdImpl* implOf(QelSubd* object) { return dynamic_cast<QelSubdImpl*>(object); }
inline const QelSubdImpl* implOf(const QelSubd* object) {
    return dynamic_cast<const QelSubdImpl*>(object);
}

}  // namespace qelsubd

#endif
