// Patch records of the current mesh in per-face slots, found by index.
//
//   slots of face f:  [ face | q0 | q1 | q2 | q3 ]  positions
//                     [ face | q0 | q1 | q2 | q3 ]  texture coordinates
//
// Each slot holds the generation it was filled in and the offset of its
// record in the arena. A lookup is one acquire load and no write: records
// are published once, complete, by compare-and-swap, and a racing
// gatherer's duplicate is dropped. Moving the vertices raises the generation
// (and empties the arena), which makes every slot stale at once.
#ifndef QELSUBD_EVAL_RECORD_SLOTS_H
#define QELSUBD_EVAL_RECORD_SLOTS_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "base/PointTypes.h"
#include "eval/RecordArena.h"
#include "patch/PatchEval.h"
#include "patch/PatchRecords.h"
#include "patch/SubPatchNet.h"

namespace qelsubd {

class RecordSlots {
public:
    /// Enough for the records of every face of a mesh of several million
    /// faces; chunks are only taken as records come.
    static constexpr std::size_t kDefaultBudget = std::size_t(1) << 30;

    RecordSlots();
    ~RecordSlots();
    /// A copy of the owner starts empty, with the source's budget.
    RecordSlots(const RecordSlots& other);
    RecordSlots& operator=(const RecordSlots&) = delete;

    /// Empty slots for every face. The system's zeroed pages stand for
    /// empty slots: a page is only touched by the first record of one of
    /// its faces. Not thread-safe: called while the topology is built.
    void resize(int faceCount);
    int faceCount() const { return faceCount_; }
    /// Every record stale at once. The caller excludes evaluations.
    void invalidate();
    /// A new budget empties the storage. The caller excludes evaluations.
    void setBudget(std::size_t bytes);
    /// Empties the storage and takes the budget `owner` draws from, so that
    /// the two together stay within it. The caller excludes evaluations.
    void shareBudgetOf(const RecordSlots& owner);
    std::size_t budget() const { return arena_->budget(); }
    /// This object's records.
    std::size_t bytesUsed() const { return arena_->bytesUsed(); }
    /// Nothing more is stored here or in the slots that share the budget.
    bool budgetSpent() const { return arena_->budgetUsed() >= arena_->budget(); }
    std::size_t bytesPerFaceOfSlots() const { return kSlotsPerFace * sizeof(uint64_t); }

    /// Published records, or a view with null points on a miss. Valid until
    /// the next invalidate. Point is Float3 for positions, Float2 for
    /// texture coordinates: each has its own slots.
    template <class Point>
    FacePatchView<Point> findCellPatch(int face) const;
    template <class Point>
    QuadrantPatchView<Point> findQuadrantPatch(int face, int quadrant) const;
    /// A face known to have no whole-face record goes straight to its
    /// quadrants.
    template <class Point>
    bool isNotWhole(int face) const;
    template <class Point>
    void markNotWhole(int face);

    /// Publishes a copy of the record and returns the published one (this
    /// or a racer's); points are null when the budget is spent and nothing
    /// was published.
    template <class Point>
    FacePatchView<Point> storeCellPatch(int face, int rotation, const std::vector<Point>& points);
    template <class Point>
    QuadrantPatchView<Point> storeQuadrantPatch(int face, int quadrant, int kind, int valence,
                                                int k, bool transposed,
                                                const std::vector<Point>& points,
                                                const Point& origin = {});

    /// The bicubic net of the sub-patch `sub` of an extraordinary record
    /// (interior or boundary kind), built on first use and kept with a
    /// stored record; built into `scratch` for a record that is not stored,
    /// or past the budget. Null for a configuration the tables do not hold.
    template <class Point>
    const SubPatchNet<Point>* subPatchNet(const QuadrantPatchView<Point>& record,
                                          const SubPatch& sub, SubPatchNet<Point>& scratch) const;

    /// Hints the cache to fetch a face's slots.
    void prefetch(int face) const {
        if (face >= 0 && face < faceCount_) __builtin_prefetch(&slots_[slotIndex(face, 0)]);
    }

private:
    static constexpr int kSlotsPerFace = 10;
    static constexpr int kUVSlots = 5;
    static constexpr uint32_t kNotWhole = ~uint32_t(0);

    /// The whole-face slot of the point type; its quadrants follow it.
    template <class Point>
    static constexpr int wholeSlot() {
        static_assert(std::is_same<Point, Float3>::value || std::is_same<Point, Float2>::value);
        return std::is_same<Point, Float2>::value ? kUVSlots : 0;
    }
    static std::size_t slotIndex(int face, int slot) {
        return static_cast<std::size_t>(face) * kSlotsPerFace + slot;
    }
    /// Offset + 1 of the slot's record in the current generation, 0 when
    /// it has none, kNotWhole for the mark.
    uint32_t current(int face, int slot) const;
    const char* recordAt(uint32_t ref) const { return arena_->at(uint64_t(ref - 1) * 16); }
    template <class View>
    View publish(int face, int slot, const void* header, std::size_t headerBytes,
                 const void* points, std::size_t pointBytes, bool withNets);

    struct FreeSlots {
        void operator()(std::atomic<uint64_t>* slots) const;
    };
    std::unique_ptr<std::atomic<uint64_t>[], FreeSlots> slots_;
    int faceCount_ = 0;
    uint32_t generation_ = 1;
    std::unique_ptr<RecordArena> arena_;
};

}  // namespace qelsubd

#endif
