// The four patch-record caches: ordered maps, each behind its own
// reader-writer lock, emptied as a whole when full.
#ifndef QELSUBD_EVAL_RECORD_CACHES_H
#define QELSUBD_EVAL_RECORD_CACHES_H

#include <map>
#include <utility>
#include <vector>

#include "base/PointTypes.h"
#include "base/ShardedRWLock.h"
#include "patch/PatchRecords.h"

namespace qelsubd {

/// Records of whole faces and of quadrants, for positions and texture
/// coordinates. Finds and stores are safe from many threads; a copy of the
/// owner starts with empty caches and fresh locks.
class RecordCaches {
public:
    RecordCaches() = default;
    RecordCaches(const RecordCaches&) {}
    RecordCaches& operator=(const RecordCaches&) { return *this; }

    /// Copies the record into `out`, keeping out's capacity; false on a miss.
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
    void storeQuadrantUVPatch(int face, int quadrant, int kind, int valence, int k, bool transposed,
                              const std::vector<Float2>& points);
    void storeQuadrantUVPatch(int face, int quadrant, int kind, int valence,
                              const std::vector<Float2>& points);

    /// Empties the position or the texture-coordinate caches.
    void discardPositionRecords();
    void discardUVRecords();

    std::map<int, FacePatchRecord<Float3>> cellPatchCache;
    std::map<int, FacePatchRecord<Float2>> cellUVPatchCache;
    std::map<std::pair<int, int>, QuadrantPatchRecord<Float3>> quadrantPatchCache;
    std::map<std::pair<int, int>, QuadrantPatchRecord<Float2>> quadrantUVPatchCache;
    ShardedRWLock cellPatchLock;
    ShardedRWLock cellUVPatchLock;
    ShardedRWLock quadrantPatchLock;
    ShardedRWLock quadrantUVPatchLock;
};

}  // namespace qelsubd

#endif
