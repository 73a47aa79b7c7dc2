// Base faces, logical faces, cage faces and the cells of a level, as pure
// functions of the level and the first-step records.
#ifndef QELSUBD_TOPOLOGY_ID_MAPPING_H
#define QELSUBD_TOPOLOGY_ID_MAPPING_H

#include <vector>

#include "topology/FirstStepRecords.h"

namespace qelsubd {

/// A quad is one logical face, a face of k other corners is k of them.
inline int logicalFacesOf(int cornerCount) { return cornerCount == 4 ? 1 : cornerCount; }
int logicalFaceCount(const std::vector<int>& faceVertexCounts);
/// The same from corner offsets with one entry past the last face.
int logicalFaceCountFromOffsets(const std::vector<int>& offsets);

/// First cell and cell count of a base face at a level; false when there is
/// no such range (non-quads without first-step records, or a level without
/// cell numbering).
bool subFaceRange(const FirstStepRecords& records, bool hasNonQuads, int level, int baseFace,
                  int& first, int& count);
/// Base face of a logical face from the first-step records, -1 when they do
/// not hold it.
int baseFaceOfLogical(const FirstStepRecords& records, int logicalFace);
/// Logical face and (u, v) as a level-1 quad and its (u, v); the outputs
/// stay as they are for an id the records do not hold.
void logicalToQuadParam(const FirstStepRecords& records, int logicalFace, double u, double v,
                        int* quad, double* quadU, double* quadV);

/// Cage face and (u, v) as the cell of `level` and its (u, v); the outputs
/// stay as they are when no cell holds the point.
void cageToCellParam(int level, int face, double u, double v, int* cell, double* cellU,
                     double* cellV);
void cellToCageParam(int level, int cell, double cellU, double cellV, int* face, double* u,
                     double* v);
void cellBaseFace(const FirstStepRecords& records, bool recordBaseFaces, int level, int cell,
                  int* baseFace);
void cellToLogicalParam(const FirstStepRecords& records, int level, int cell, double u, double v,
                        int* logicalFace, double* faceU, double* faceV);
/// First cells and counts of the logical faces (all of them in id order
/// when `logicalFaces` is empty), one entry per element of firstCells.
void logicalCellRanges(const FirstStepRecords& records, bool hasNonQuads, int level,
                       const std::vector<int>& logicalFaces, std::vector<int>& firstCells,
                       std::vector<int>& cellCounts);
/// Logical faces of a base face of a refined mesh, appended.
void logicalFacesOfBase(const FirstStepRecords& records, bool hasNonQuads, int baseFace,
                        std::vector<int>& logicalFaces);

}  // namespace qelsubd

#endif
