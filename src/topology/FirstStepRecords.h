// What the first refinement step keeps of the base mesh, for logical ids,
// base-face lookups and position updates of a logical level-1 mesh.
#ifndef QELSUBD_TOPOLOGY_FIRST_STEP_RECORDS_H
#define QELSUBD_TOPOLOGY_FIRST_STEP_RECORDS_H

#include <vector>

namespace qelsubd {

/// Empty until a first step with recordBaseFaces (or the logical
/// conversion) fills them.
struct FirstStepRecords {
    std::vector<int> logicalFirstQuad;    // per logical face: its first level-1 quad
    std::vector<int> quadLogicalFace;     // per level-1 quad: its logical face
    std::vector<bool> logicalIsBaseQuad;  // per logical face: a whole base quad
    std::vector<int> baseFaceOffsets;     // base faces' corner offsets, one past the end
    std::vector<int> baseFaceVertexIndices;
    int baseVertexCount = 0;
    std::vector<int> quadBaseFace;  // per level-1 quad: its base face

    void clear() { *this = FirstStepRecords(); }
};

}  // namespace qelsubd

#endif
