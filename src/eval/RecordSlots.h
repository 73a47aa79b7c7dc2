// Patch records of the current mesh in per-face slots, found by index.
//
//   slots of face f:  [ face | q0 | q1 | q2 | q3 ]  positions
//                     [ face | q0 | q1 | q2 | q3 ]  texture coordinates
//
// Each slot holds the generation it was filled in and the offset of its
// record in the arena. A lookup is one acquire load and no write: records
// are published once, complete, by compare-and-swap, and a racing
// gatherer's duplicate is dropped. A whole-face position net of the mesh's
// own points keeps its 16 indices beside the slots instead of in the arena,
// in a line found from the face alone: its lookup waits for the slot and
// the line at once, not for the slot and then the record. Such nets take
// nothing from the budget, and none is kept once it is spent. Moving the vertices raises the
// generation (and empties the arena), which makes every slot stale at once.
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
    std::size_t bytesPerFaceOfSlots() const {
        return kSlotsPerFace * sizeof(uint64_t) + sizeof(FaceNet);
    }

    /// Published records, or a view with null points on a miss. Valid until
    /// the next invalidate. Point is Float3 for positions, Float2 for
    /// texture coordinates: each has its own slots. A whole-face record of
    /// the mesh's own points reads them from `shared`, the points of the
    /// mesh these slots belong to.
    template <class Point>
    FacePatchView<Point> findCellPatch(int face, const Point* shared) const {
        const uint32_t ref = current(face, wholeSlot<Point>());
        if (ref == 0 || ref == kNotWhole) return {};
        if (isInlineNet(ref)) return {inlineRotation(ref), shared, nets_[face].indices};
        return faceViewAt(recordAt(ref), shared);
    }
    /// A whole-face record is published, whatever its points.
    template <class Point>
    bool hasCellPatch(int face) const {
        const uint32_t ref = current(face, wholeSlot<Point>());
        return ref != 0 && ref != kNotWhole;
    }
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
    /// The same for a net of the mesh's own points: only their 16 indices
    /// are stored, and the view reads them from `shared`.
    template <class Point>
    FacePatchView<Point> storeSharedCellPatch(int face, int rotation,
                                              const std::vector<uint32_t>& indices,
                                              const Point* shared);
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
    /// Only the net kept with a stored record, or null: no scratch needed
    /// when it is there.
    template <class Point>
    const SubPatchNet<Point>* storedSubPatchNet(const QuadrantPatchView<Point>& record,
                                                const SubPatch& sub) const;

    /// Hints the cache to fetch a face's slots.
    void prefetch(int face) const {
        if (face >= 0 && face < faceCount_) __builtin_prefetch(&slots_[slotIndex(face, 0)]);
    }
    /// Once the slots are in cache: the position record that covers
    /// quadrant q of the face.
    void prefetchRecord(int face, int quadrant) const;
    /// Once the record is in cache too: what its evaluation reads, the
    /// mesh's points (`shared`) of a shared net or the rest of a record.
    void prefetchPoints(int face, int quadrant, const Float3* shared) const;

private:
    // How a whole-face record sits in the arena: this header, then its 16
    // points or, when shared, the 16 indices of the mesh's points.
    struct StoredFace {
        int32_t rotation;
        int32_t shared;
        int32_t padding[2];
    };
    template <class Point>
    static FacePatchView<Point> faceViewAt(const char* record, const Point* shared) {
        const auto* header = reinterpret_cast<const StoredFace*>(record);
        const char* body = record + sizeof(StoredFace);
        if (header->shared)
            return {header->rotation, shared, reinterpret_cast<const uint32_t*>(body)};
        return {header->rotation, reinterpret_cast<const Point*>(body), nullptr};
    }

    static constexpr int kSlotsPerFace = 10;
    static constexpr int kUVSlots = 5;
    static constexpr uint32_t kNotWhole = ~uint32_t(0);
    // A whole slot being filled with an inline net: read as empty.
    static constexpr uint32_t kClaimed = kNotWhole - 1;
    // kInlineNet + rotation + 1, rotation -1..3: the net beside the slots.
    static constexpr uint32_t kInlineNet = kClaimed - 5;

    struct alignas(64) FaceNet {
        uint32_t indices[16];
    };
    static bool isInlineNet(uint32_t ref) { return ref >= kInlineNet && ref < kClaimed; }
    static int32_t inlineRotation(uint32_t ref) { return int32_t(ref - kInlineNet) - 1; }
    /// Arena offsets stay below the marks.
    static bool isStorable(uint64_t offset) { return offset / 16 + 1 < kInlineNet; }
    FacePatchView<Float3> storeInlineNet(int face, int rotation,
                                         const std::vector<uint32_t>& indices,
                                         const Float3* shared);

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
    uint32_t current(int face, int slot) const {
        if (face < 0 || face >= faceCount_) return 0;
        const uint64_t value = slots_[slotIndex(face, slot)].load(std::memory_order_acquire);
        const uint32_t ref = uint32_t(value);
        return uint32_t(value >> 32) == generation_ && ref != kClaimed ? ref : 0;
    }
    /// The record of quadrant q's position, whole-face or quadrant; 0 for
    /// none.
    uint32_t positionRecordOf(int face, int quadrant) const;
    const char* recordAt(uint32_t ref) const { return arena_->at(uint64_t(ref - 1) * 16); }
    /// The record published in the slot, this one or a racer's; null past
    /// the budget.
    const char* publish(int face, int slot, const void* header, std::size_t headerBytes,
                        const void* points, std::size_t pointBytes, bool withNets);

    struct FreeSlots {
        void operator()(std::atomic<uint64_t>* slots) const;
    };
    struct FreeNets {
        void operator()(FaceNet* nets) const;
    };
    std::unique_ptr<std::atomic<uint64_t>[], FreeSlots> slots_;
    // Written only by the claimant of the face's whole slot, before it
    // publishes the slot.
    std::unique_ptr<FaceNet[], FreeNets> nets_;
    int faceCount_ = 0;
    uint32_t generation_ = 1;
    std::unique_ptr<RecordArena> arena_;
};

}  // namespace qelsubd

#endif
