// Construction, copy and destruction of the implementation.
#include "core/QelSubdImpl.h"

namespace qelsubd {

void QelSubdImpl::rebuildFaceOffsets() {
    faceOffsets.resize(faceVertexCounts.size());
    int running = 0;
    bool nonQuads = false;
    for (size_t f = 0; f < faceVertexCounts.size(); ++f) {
        faceOffsets[f] = running;
        running += faceVertexCounts[f];
        nonQuads = nonQuads || faceVertexCounts[f] != 4;
    }
    hasNonQuads.store(nonQuads, std::memory_order_release);
}

QelSubdImpl::QelSubdImpl(int numVertices, const float* positionData, int numUVs,
                         const float* uvData, int numFaces, const int* faceIdData,
                         const int* faceVertexCountData, const int* faceVertexIndexData,
                         const int* faceUVIndexData, bool gridOrder, bool recordBase)
    : recordBaseFaces(recordBase), gridCellOrder(gridOrder) {
    positions.resize(static_cast<size_t>(std::max(numVertices, 0)));
    for (size_t i = 0; i < positions.size(); ++i)
        positions[i] = {positionData[3 * i], positionData[3 * i + 1], positionData[3 * i + 2]};
    uvs.resize(static_cast<size_t>(std::max(numUVs, 0)));
    for (size_t i = 0; i < uvs.size(); ++i) uvs[i] = {uvData[2 * i], uvData[2 * i + 1]};

    const size_t faceCount = static_cast<size_t>(std::max(numFaces, 0));
    faceIds.assign(faceIdData, faceIdData + faceCount);
    faceVertexCounts.assign(faceVertexCountData, faceVertexCountData + faceCount);
    size_t corners = 0;
    for (int n : faceVertexCounts) corners += static_cast<size_t>(n);
    faceVertexIndices.assign(faceVertexIndexData, faceVertexIndexData + corners);
    faceUVIndices.assign(faceUVIndexData, faceUVIndexData + corners);
    rebuildFaceOffsets();
}

// Only useLogicalIds of the options travels: the copy starts at level 0
// with the source's current mesh as its own base mesh.
QelSubdImpl::QelSubdImpl(const QelSubdImpl& source)
    : QelSubd(),
      faceOffsets(source.faceOffsets),
      logicalFirstQuad(source.logicalFirstQuad),
      quadLogicalFace(source.quadLogicalFace),
      logicalIsBaseQuad(source.logicalIsBaseQuad),
      baseFaceOffsets(source.baseFaceOffsets),
      baseFaceVertexIndices(source.baseFaceVertexIndices),
      baseVertexCount(source.baseVertexCount),
      quadBaseFace(source.quadBaseFace),
      recordBaseFaces(source.recordBaseFaces),
      positions(source.positions),
      uvs(source.uvs),
      faceIds(source.faceIds),
      faceVertexCounts(source.faceVertexCounts),
      faceVertexIndices(source.faceVertexIndices),
      faceUVIndices(source.faceUVIndices),
      gridCellOrder(source.gridCellOrder),
      facePointBase(source.facePointBase),
      uvFacePointBase(source.uvFacePointBase),
      edgePointBase(source.edgePointBase),
      uvEdgePointBase(source.uvEdgePointBase),
      uvSeamPointBase(source.uvSeamPointBase),
      seamEdgeCount(source.seamEdgeCount),
      vertexInfos(source.vertexInfos),
      uvInfos(source.uvInfos),
      edges(source.edges),
      cornerEdges(source.cornerEdges),
      edgeLookup(source.edgeLookup),
      hasNonQuads(source.hasNonQuads.load(std::memory_order_acquire)),
      hasUVTopology(source.hasUVTopology),
      hasUniformUVs(source.hasUniformUVs),
      topologyBuilt(source.topologyBuilt.load(std::memory_order_acquire)) {
    setUseLogicalIds(const_cast<QelSubdImpl&>(source).getUseLogicalIds());
}

QelSubdImpl::QelSubdImpl() = default;

QelSubdImpl::~QelSubdImpl() = default;

}  // namespace qelsubd
