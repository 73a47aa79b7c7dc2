// Faces beside creases, corners and holes: the mesh cut at its infinitely
// sharp edges, the local refinement of faces beside finite sharpness, their
// records, and the verdict of what evaluates. Built on first need, under a
// lock of its own; after a position update only their points are made again.
#ifndef QELSUBD_EVAL_CREASED_FACES_H
#define QELSUBD_EVAL_CREASED_FACES_H

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "eval/Evaluation.h"
#include "eval/RecordSlots.h"
#include "eval/RefinedCorners.h"
#include "refine/Creases.h"
#include "refine/SemiSharpLevels.h"
#include "refine/SharpCut.h"

namespace qelsubd {

/// What gathering reads of a cut mesh, positions and texture coordinates.
GatherMesh gatherMeshOf(const SharpCut& cut);

/// The mesh whose creased faces are evaluated. Its topology is built, and
/// the caller holds what keeps it from changing; the records of the cut
/// and of the local refinement share the budget of `records`.
struct CreasedMesh {
    const MeshArrays& mesh;
    const Topology& topology;
    const Creases& creases;
    const RecordSlots& records;
};

class CreasedFaces {
public:
    /// False, with its message once until resetMessages, for a hole or a
    /// creased cell that is not evaluated; true for every other cell.
    bool admits(const CreasedMesh& m, int cell);
    /// Exact, or what stops the evaluation of a creased cell.
    CutFace verdict(const CreasedMesh& m, int cell);

    /// The position record at (u, v) of a creased cell; (u, v) become the
    /// record's own.
    bool fetchPositions(const CreasedMesh& m, int cell, double& u, double& v, PatchSource& source);
    /// The limit texture coordinate of a creased cell (`plain` evaluates the
    /// mesh's own); false, with the message once, where the cut does not
    /// evaluate it in texture space.
    bool evaluateUV(const CreasedMesh& m, const EvalMesh& plain, int cell, double u, double v,
                    Double2& uv);
    /// Whether a corner of the cell lies beyond the eigenstructures (or past
    /// what a walk holds), and whether (u, v) lies in its quadrant: such
    /// points come from fetchCornerPositions.
    bool hasRefinedCorners(const CreasedMesh& m, int cell);
    bool refinesAt(const CreasedMesh& m, int cell, double u, double v);
    /// The position record at (u, v) of a quadrant that refinesAt names, on
    /// the local refinement towards its corner; (u, v) become the record's
    /// own. False, with the message, past what a walk holds.
    bool fetchCornerPositions(const CreasedMesh& m, int cell, double& u, double& v,
                              PatchSource& source);

    /// The same for texture coordinates, of cells beside no crease whose
    /// corner is beyond the eigenstructures in texture space too.
    bool refinesUVAt(const CreasedMesh& m, int cell, double u, double v);
    bool cornerUV(const CreasedMesh& m, int cell, double u, double v, Double2& uv);

    /// Stores the position records of a creased cell, every sub-face of its
    /// local refinement included; true when all are in place.
    bool prepare(const CreasedMesh& m, int cell);

    /// Everything is built again on next need. The caller excludes every
    /// other use.
    void discard();
    /// Only the points moved: the topology of the cut and of the levels
    /// stays. The caller excludes every other use.
    void pointsMoved();
    /// The records take the budget of `records` again, empty. The caller
    /// excludes every other use.
    void shareBudgetOf(const RecordSlots& records);
    /// The messages may come once more.
    void resetMessages();

    /// What is built, for tests and benchmarks.
    const SharpCut& cut() const { return cut_; }
    const RecordSlots& cutRecords() const { return records_; }
    const std::vector<std::unique_ptr<RecordSlots>>& levelRecords() const { return levelRecords_; }
    const RefinedCorners& refinedCorners() const { return corners_; }

private:
    void ensureBuilt(const CreasedMesh& m);
    void emptyRecords(const RecordSlots& budgetOwner, bool resize);
    // The mesh a cell's patches gather from: its own or the cut.
    GatherMesh gatherOf(const CreasedMesh& m, int cell);
    int cornersToRefine(const CreasedMesh& m, int cell);
    std::vector<CornerSeed> cornerSeeds(const CreasedMesh& m);

    SharpCut cut_;
    RecordSlots records_;
    // Faces beside finite sharpness, and the records of each level's cut.
    SemiSharpLevels semiSharp_;
    std::vector<std::unique_ptr<RecordSlots>> levelRecords_;
    // Towards corners beyond the eigenstructures, creased or not.
    RefinedCorners corners_;
    std::atomic<bool> built_{false};
    // Not built only because the points moved: the next build takes the new
    // points into the kept topology. Set by exclusive calls, read under
    // buildMutex_.
    bool onlyPointsStale_ = false;
    std::mutex buildMutex_;
    std::atomic<bool> holeReported_{false};
    std::atomic<bool> creaseReported_{false};
};

}  // namespace qelsubd

#endif
