// The cut mesh and the local refinement: built, refreshed and emptied, the
// verdict of what evaluates, and the records of creased cells.
#include "eval/CreasedFaces.h"

#include <algorithm>

#include "base/Messages.h"
#include "eval/SubFaceLookup.h"

namespace qelsubd {

namespace {

void emptySlots(RecordSlots& slots, const RecordSlots& budgetOwner, int faces, bool resize) {
    slots.shareBudgetOf(budgetOwner);
    if (resize) slots.resize(faces);
}

}  // namespace

GatherMesh gatherMeshOf(const SharpCut& cut) {
    return {cut.mesh, cut.topology, cut.fixedVertices.data(),
            cut.fixedUVs.empty() ? nullptr : cut.fixedUVs.data(),
            cut.movingUVCorners.empty() ? nullptr : cut.movingUVCorners.data()};
}

// After a position update only the points are made again, so an animated
// mesh does not pay for the cut's and the levels' topology at every frame.
void CreasedFaces::ensureBuilt(const CreasedMesh& m) {
    if (built_.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> lock(buildMutex_);
    if (built_.load(std::memory_order_relaxed)) return;
    const bool refresh = onlyPointsStale_;
    if (refresh) {
        std::copy(m.mesh.positions.begin(), m.mesh.positions.end(), cut_.mesh.positions.begin());
        refreshCutCopies(cut_);
        refreshSemiSharpPoints(m.mesh.positions, semiSharp_);
    } else {
        buildSharpCut(m.mesh, m.topology, m.creases, cut_);
        buildSemiSharpLevels(m.mesh, m.creases, cut_, semiSharp_);
    }
    emptyRecords(m.records, !refresh);
    onlyPointsStale_ = false;
    built_.store(true, std::memory_order_release);
}

// A new cut has new slots, a refreshed one the same slots, emptied; all
// of them draw on the mesh's budget.
void CreasedFaces::emptyRecords(const RecordSlots& budgetOwner, bool resize) {
    const std::vector<SemiSharpLevel>& levels = semiSharp_.levels;
    if (resize) {
        levelRecords_.clear();
        for (size_t l = 0; l < levels.size(); ++l)
            levelRecords_.push_back(std::make_unique<RecordSlots>());
    }
    emptySlots(records_, budgetOwner, cut_.mesh.faceCount(), resize);
    for (size_t l = 0; l < levels.size(); ++l)
        emptySlots(*levelRecords_[l], budgetOwner, levels[l].cut.mesh.faceCount(), resize);
}

// A semi-sharp face is refused whole when any of its sub-faces would be.
CutFace CreasedFaces::verdict(const CreasedMesh& m, int cell) {
    ensureBuilt(m);
    const CutFace kind = cut_.faces[cell];
    return kind == CutFace::SemiSharp ? semiSharp_.verdict[cell] : kind;
}

bool CreasedFaces::admits(const CreasedMesh& m, int cell) {
    if (m.creases.empty()) return true;
    if (m.creases.isHole(cell)) {
        if (!holeReported_.exchange(true))
            reportMessage("Subd::eval() called on hole face %d\n", cell);
        return false;
    }
    if (!m.creases.isCreased(cell)) return true;
    const CutFace kind = verdict(m, cell);
    if (kind == CutFace::Exact) return true;
    if (!creaseReported_.exchange(true))
        reportMessage("Subd::eval() on face %d: %s not evaluated yet\n", cell,
                      refusedKindName(kind));
    return false;
}

bool CreasedFaces::fetchPositions(const CreasedMesh& m, int cell, double& u, double& v,
                                  PatchSource& source) {
    ensureBuilt(m);
    // A face of other than four corners is refused by the cut mesh's fetch,
    // with its message.
    if (cut_.faces[cell] != CutFace::SemiSharp || m.mesh.faceVertexCounts[cell] != 4)
        return fetchPositionPatch({gatherMeshOf(cut_), records_}, cell, u, v, source);
    SemiSharpPoint at;
    if (!locateSemiSharp(semiSharp_, cell, u, v, at)) return false;
    const size_t level = static_cast<size_t>(at.level);
    const EvalMesh local{gatherMeshOf(semiSharp_.levels[level].cut), *levelRecords_[level]};
    u = at.u;
    v = at.v;
    if (!fetchPositionPatch(local, at.face, u, v, source)) return false;
    source.cell = cell;
    source.derivativeScale = static_cast<double>(2 << at.level);
    source.origin = semiSharp_.origin;
    return true;
}

void CreasedFaces::discard() {
    corners_.discard();
    built_.store(false);
    onlyPointsStale_ = false;
    // Their bytes go back to the budget the mesh's own records draw on.
    records_.invalidate();
    for (auto& slots : levelRecords_) slots->invalidate();
}

void CreasedFaces::pointsMoved() {
    const bool keep = built_.load() || onlyPointsStale_;
    discard();
    onlyPointsStale_ = keep;
}

void CreasedFaces::shareBudgetOf(const RecordSlots& records) {
    corners_.shareBudgetOf(records);
    if (!built_.load(std::memory_order_acquire)) return;
    records_.shareBudgetOf(records);
    for (auto& slots : levelRecords_) slots->shareBudgetOf(records);
}

void CreasedFaces::resetMessages() {
    holeReported_.store(false);
    creaseReported_.store(false);
}

}  // namespace qelsubd
