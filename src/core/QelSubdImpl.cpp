// Construction, copy and destruction of the implementation, and the reset
// of what is derived from the mesh arrays.
#include "core/QelSubdImpl.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/ParallelRelease.h"

namespace qelsubd {

QelSubdImpl::QelSubdImpl(int numVertices, const float* positionData, int numUVs,
                         const float* uvData, int numFaces, const int* faceIdData,
                         const int* faceVertexCountData, const int* faceVertexIndexData,
                         const int* faceUVIndexData, bool gridOrder, bool recordBase)
    : recordBaseFaces(recordBase), gridCellOrder(gridOrder) {
    std::vector<Float3>& positions = mesh.positions;
    positions.resize(static_cast<size_t>(std::max(numVertices, 0)));
    for (size_t i = 0; i < positions.size(); ++i)
        positions[i] = {positionData[3 * i], positionData[3 * i + 1], positionData[3 * i + 2]};
    mesh.uvs.resize(static_cast<size_t>(std::max(numUVs, 0)));
    for (size_t i = 0; i < mesh.uvs.size(); ++i) mesh.uvs[i] = {uvData[2 * i], uvData[2 * i + 1]};

    const size_t faceCount = static_cast<size_t>(std::max(numFaces, 0));
    // Absent tags are 0; absent texture indices (only without texture
    // coordinates) are 0 too, outside the empty list.
    if (faceIdData)
        mesh.faceIds.assign(faceIdData, faceIdData + faceCount);
    else
        mesh.faceIds.assign(faceCount, 0);
    mesh.faceVertexCounts.assign(faceVertexCountData, faceVertexCountData + faceCount);
    size_t corners = 0;
    for (int n : mesh.faceVertexCounts) corners += static_cast<size_t>(n);
    mesh.faceVertexIndices.assign(faceVertexIndexData, faceVertexIndexData + corners);
    if (faceUVIndexData)
        mesh.faceUVIndices.assign(faceUVIndexData, faceUVIndexData + corners);
    else
        mesh.faceUVIndices.assign(corners, 0);
    mesh.rebuildFaceOffsets();
    makeWorkingMesh();
}

void QelSubdImpl::makeWorkingMesh() {
    qelsubd::makeWorkingMesh(mesh, topology, callerIds);
    if (topology.topologyBuilt.load()) records.resize(mesh.faceCount());
    creases = Creases();
    keepRepairSharpness();
    creases.markCreasedFaces(mesh);
    refreshHardCorners();
}

namespace {

std::vector<int> distinctSorted(std::vector<int> values) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

}  // namespace

QelSubd::Repairs QelSubdImpl::repairs() const {
    Repairs r;
    if (unrepairedDepth == refinedDepth && idsDepth != refinedDepth) return r;
    r.cutEdges = callerIds.cutEdgeEnds;
    r.splitVertices = distinctSorted(callerIds.vertexOrigins);
    r.splitUVs = distinctSorted(callerIds.uvOrigins);
    r.repeatedCornerFaces = callerIds.repeatedCornerFaces;
    r.sharpCorners = callerIds.sharpCorners;
    r.vertexCopies = static_cast<int>(callerIds.vertexOrigins.size());
    r.uvCopies = static_cast<int>(callerIds.uvOrigins.size());
    // Only the mesh they describe has them.
    if (showsCallerIds()) {
        r.cornerVertices = mesh.faceVertexIndices;
        r.cornerUVs = mesh.faceUVIndices;
    }
    return r;
}

void QelSubdImpl::followOrigins(std::vector<Float3>& positions) const {
    const int first = callerIds.vertexCount;
    for (size_t k = 0; k < callerIds.vertexOrigins.size(); ++k)
        if (first + k < positions.size())
            positions[first + k] = positions[callerIds.vertexOrigins[k]];
}

QelSubdImpl::QelSubdImpl() = default;

QelSubdImpl::~QelSubdImpl() {
    releaseTopologyInParallel(topology);
    releaseMeshInParallel(mesh);
}

// The copy starts at level 0 with the source's current mesh as its own base
// mesh. Caches, locks and the kept base mesh start fresh by their own copy
// rules; the limit positions are left to be computed anew.
QelSubdImpl* QelSubdImpl::copyOf(const QelSubdImpl& source) {
    std::unique_ptr<QelSubdImpl> copy(new QelSubdImpl(source));
    copy->discardPositionCaches(true);
    // A refined mesh the repairs do not describe is its own working mesh,
    // all of it the caller's.
    if (copy->idsDepth != copy->refinedDepth) copy->callerIds = CallerIds();
    copy->refinedDepth = 0;
    copy->idsDepth = 0;
    copy->unrepairedDepth = -1;
    copy->cellsInGridOrder = false;
    // The copied topology would otherwise keep the empty slots of a fresh
    // record store: nothing could be stored.
    if (copy->topology.topologyBuilt.load()) copy->records.resize(copy->mesh.faceCount());
    copy->takeCopyOptions(source);
    copy->refreshHardCorners();
    return copy.release();
}

// What the copy factory makes, made in place. The copies that can fail come
// first: if one does, this object is as it was.
void QelSubdImpl::assignFrom(const QelSubdImpl& source) {
    if (this == &source) return;
    MeshArrays nextMesh = source.mesh;
    FirstStepRecords nextFirstStep = source.firstStep;
    Creases nextCreases = source.creases;
    CallerIds nextIds = source.idsDepth == source.refinedDepth ? source.callerIds : CallerIds();
    std::vector<VertexDataArray> nextData = source.vertexData;
    records.setBudget(source.records.budget());
    mesh.swapLists(nextMesh);
    mesh.hasNonQuads.store(nextMesh.hasNonQuads.load());
    dropDerivedData();
    std::swap(firstStep, nextFirstStep);
    std::swap(creases, nextCreases);
    creased->resetMessages();
    std::swap(callerIds, nextIds);
    vertexData.swap(nextData);
    dropDataSurfaces();
    recordBaseFaces = source.recordBaseFaces;
    gridCellOrder = source.gridCellOrder;
    takeCopyOptions(source);
    refreshHardCorners();
    releaseMeshInParallel(nextMesh);
}

void QelSubdImpl::takeCopyOptions(const QelSubdImpl& source) {
    const bool logicalIds = const_cast<QelSubdImpl&>(source).getUseLogicalIds();
    setIs3dBndHard(false);
    setIsUVBndHard(true);
    setIsLinearInterpolation(false);
    setLevel(0);
    setIsCageFaceEvaluation(false);
    setUseLogicalIds(logicalIds);
}

RefineOptions QelSubdImpl::refineOptions() const {
    RefineOptions options;
    options.linear = isLinearInterpolation();
    options.hardBoundary = is3dBndHard();
    options.hardUVBoundary = isUVBndHard();
    options.gridCellOrder = gridCellOrder;
    options.recordBaseFaces = recordBaseFaces;
    return options;
}

void QelSubdImpl::discardPositionCaches(bool withLimits) {
    records.invalidate();
    creased->discard();
    dropDataSurfaces();
    if (!withLimits) return;
    std::vector<Float3>().swap(limitPositions);
    limitsBuilt.store(false);
}

void QelSubdImpl::discardMovedPoints() {
    records.invalidate();
    // The data records stay right, but they share the budget just emptied.
    dropDataSurfaces();
    std::vector<Float3>().swap(limitPositions);
    limitsBuilt.store(false);
    creased->pointsMoved();
}

void QelSubdImpl::discardUVCaches(bool withLimits) {
    // Texture records share the slots of the positions and go with them.
    records.invalidate();
    if (withLimits) limitsBuilt.store(false);
}

void QelSubdImpl::discardConnectivity(bool withLimits) {
    releaseTopologyInParallel(topology);
    discardPositionCaches(withLimits);
    discardUVCaches(withLimits);
}

// Whatever the object held before, it is now a level-0 mesh of its arrays.
void QelSubdImpl::dropDerivedData() {
    firstStep.clear();
    levelOneBase.get() = LevelOneBase();
    refinedDepth = 0;
    idsDepth = 0;
    unrepairedDepth = -1;
    cellsInGridOrder = false;
    discardConnectivity(true);
    topology.seamEdgeCount = 0;
    topology.hasUVTopology = true;
    setLevel(0);
}

}  // namespace qelsubd
