// Arrays of floats per vertex that refine and evaluate as positions do: each
// is held as blocks of three components, and each block is a set of points
// for the position machinery.
#ifndef QELSUBD_CORE_VERTEX_DATA_H
#define QELSUBD_CORE_VERTEX_DATA_H

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "base/CopyPolicy.h"
#include "base/PointTypes.h"
#include "eval/CreasedFaces.h"
#include "eval/RecordSlots.h"
#include "topology/MeshArrays.h"

namespace qelsubd {

constexpr int kMaxVertexDataWidth = 64;

/// Blocks of three components needed for `width`.
inline int dataBlockCount(int width) { return (width + 2) / 3; }

/// Vertices first .. first + count - 1 as [from, to), a negative count
/// running to `end` and a range past it cut there; empty for a first
/// outside 0 .. end - 1.
void rangeWithinVertices(int first, int count, int end, int& from, int& to);

/// The current mesh with one block as its points, and the records gathered
/// from them: what the position evaluation reads, for the block.
struct DataSurface {
    MeshArrays mesh;
    RecordSlots records;
    CreasedFaces creased;
};

/// The surfaces of an array's blocks, made on the first evaluation after a
/// change.
struct DataSurfaces {
    std::vector<std::unique_ptr<DataSurface>> blocks;
    std::atomic<bool> built{false};
    std::mutex mutex;
};

struct VertexDataArray {
    int width = 0;  // 0 once removed
    // Bilinear over each face and refined linearly, with no surfaces.
    bool varying = false;
    // One point per vertex of the working mesh in each block; components
    // past the width are zero.
    std::vector<std::vector<Float3>> blocks;
    FreshOnCopy<DataSurfaces> surfaces;
};

}  // namespace qelsubd

#endif
