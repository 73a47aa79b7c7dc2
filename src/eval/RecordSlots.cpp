// Finding and publishing records in the per-face slots.
#include "eval/RecordSlots.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "patch/CornerPatch.h"

namespace qelsubd {

namespace {

// How a quadrant record sits in the arena: a header, then its points.
struct StoredQuadrant {
    // Besides the patch type, this decides the record's layout: readers pass it to hasNets to
    // learn whether a net table sits between header and points.
    int32_t kind;
    int32_t valence;
    int32_t k;
    int32_t transposed;
    int32_t count;
    float origin[3];  // two for texture coordinates
};
// The points or the net table start exactly this far into the record, so a change of size moves
// both.
static_assert(sizeof(StoredQuadrant) == 32);

template <class Point>
StoredQuadrant quadrantHeader(int kind, int valence, int k, bool transposed, std::size_t count,
                              const Point& origin) {
    // The empty braces zero the whole origin first, so a two-component point leaves the third
    // float at 0.
    StoredQuadrant header{kind, valence, k, transposed ? 1 : 0, static_cast<int32_t>(count), {}};
    for (std::size_t d = 0; d < origin.size(); ++d) header.origin[d] = origin[d];
    return header;
}

// Packs a slot value, generation in the high half and reference in the low: generation 3 with
// reference 5 gives 0x0000000300000005. One 64-bit atomic thus changes both together, and a reader
// cannot pair a new reference with an old generation.
constexpr uint64_t entry(uint32_t generation, uint32_t ref) {
    return (uint64_t(generation) << 32) | ref;
}

// An extraordinary record has one net reference per sub-patch slot right
// after its header, 0 until that net is built, and starts a cache line: the
// header and the nets of the outer levels, where most points fall, come in
// one line.
using NetRef = std::atomic<uint32_t>;

// Storing and reading must agree on this answer for a kind, as it fixes where the points begin.
bool hasNets(int kind) { return isEigenKind(kind); }

// Nets are kept for the outer levels only: a point lies below level L with
// odds 4^-L, and there the thread's scratch takes the net, built the same
// way. The table then stays small beside the record's points.
constexpr int kKeptNetLevels = 6;
// The first slot of level 6 doubles as the table's length, which relies on subPatchSlot numbering
// levels 0 to 5 below it.
constexpr int kKeptNets = subPatchSlot(kKeptNetLevels, 0);
constexpr std::size_t kNetTableBytes = kKeptNets * sizeof(NetRef);
// The 32-byte header and six 4-byte references make 56 bytes, which must fit in the line the
// record starts on.
static_assert(sizeof(StoredQuadrant) + 6 * sizeof(NetRef) <= RecordArena::kLine);

// Must match the place where publish copies the points for a StoredQuadrant header.
std::size_t pointsOffset(bool withNets) {
    return sizeof(StoredQuadrant) + (withNets ? kNetTableBytes : 0);
}

template <class Point>
QuadrantPatchView<Point> quadrantView(const char* record) {
    // The view's points lead straight into the arena, so it lives no longer than the record.
    // Valence, k and origin are copied out.
    const auto* h = reinterpret_cast<const StoredQuadrant*>(record);
    QuadrantPatchView<Point> view{
        h->kind,  h->valence,
        h->k,     h->transposed != 0,
        h->count, reinterpret_cast<const Point*>(record + pointsOffset(hasNets(h->kind)))};
    for (std::size_t d = 0; d < view.origin.size(); ++d) view.origin[d] = h->origin[d];
    // The const is cast away because the net references are still filled in after the record is
    // published. A non-null `derived` is also what tells netEntryOf that the record has a table.
    if (hasNets(h->kind)) view.derived = const_cast<char*>(record) + sizeof(StoredQuadrant);
    return view;
}

// Texture coordinates build no net for a corner kind without its corner
// eigenstructure; positions take such a record as a boundary one.
template <class Point>
bool buildNet(const QuadrantPatchView<Point>& r, const SubPatch& sub, SubPatchNet<Point>& net) {
    // Tried first, since a corner configuration that has its eigenstructure would otherwise fall
    // through to the boundary builder below.
    if (const CornerEigenView* corner = cornerEigenOf(r.kind, r.valence, r.k))
        return buildCornerSubPatchNet(*corner, r.points, sub.level, sub.block, net);
    if (std::is_same<Point, Float2>::value && r.kind != InteriorPatch && r.kind != BoundaryPatch)
        return false;
    return r.kind == InteriorPatch
               ? buildInteriorSubPatchNet(r.valence, r.points, sub.level, sub.block, net)
               : buildBoundarySubPatchNet(r.valence, r.k, r.points, r.count, sub.level, sub.block,
                                          net);
}

// The entry of a stored record's net of `sub`; null when it has none.
template <class Point>
NetRef* netEntryOf(const QuadrantPatchView<Point>& record, const SubPatch& sub) {
    // Corner sub-patches and levels outside 0 to 5 have no table entry, and a null `derived` means
    // there is no table to look in.
    if (!hasNets(record.kind) || sub.corner || sub.level < 0 || sub.level >= kKeptNetLevels ||
        !record.derived)
        return nullptr;
    return static_cast<NetRef*>(record.derived) + subPatchSlot(sub.level, sub.block);
}

// The cache lines from `from` through the byte before `to`.
void prefetchLines(const char* from, const char* to) {
    // The start need not be line-aligned, so steps of 64 can miss the last line. From byte 48 to
    // 112 the loop touches only byte 48, in the first line; the extra prefetch of byte 111 brings
    // in the second.
    for (const char* p = from; p < to; p += 64) __builtin_prefetch(p);
    __builtin_prefetch(to - 1);
}

}  // namespace

RecordSlots::RecordSlots()
    : arena_(new RecordArena(std::make_shared<RecordBudget>(kDefaultBudget))) {}

RecordSlots::~RecordSlots() = default;

// The new budget has the same limit but is a separate object, even if the source shared its own.
// The face count stays 0, so lookups miss and stores are refused until resize.
RecordSlots::RecordSlots(const RecordSlots& other)
    : arena_(new RecordArena(std::make_shared<RecordBudget>(other.budget()))) {}

// The array comes from calloc, so it has to go back through free and not delete[].
void RecordSlots::FreeSlots::operator()(std::atomic<uint64_t>* slots) const { std::free(slots); }

void RecordSlots::FreeNets::operator()(FaceNet* nets) const { std::free(nets); }

// A large calloc maps fresh pages, which read as zero without a write.
void RecordSlots::resize(int faceCount) {
    // The slots are raw calloc memory used as atomics, which needs an atomic to be the size of a
    // plain integer and to carry no lock.
    static_assert(sizeof(std::atomic<uint64_t>) == sizeof(uint64_t) &&
                  std::atomic<uint64_t>::is_always_lock_free);
    // A negative face count is taken as zero.
    const std::size_t count = static_cast<std::size_t>(faceCount > 0 ? faceCount : 0);
    slots_.reset();
    // At least one element is requested, so that a null result can only mean failure, even for a
    // mesh without faces.
    void* memory = std::calloc(std::max<std::size_t>(count * kSlotsPerFace, 1), sizeof(uint64_t));
    if (!memory) throw std::bad_alloc();
    slots_.reset(static_cast<std::atomic<uint64_t>*>(memory));
    // Only the faces that get an inline net touch its pages.
    nets_.reset();
    // The size is a multiple of the alignment, as aligned_alloc expects. The contents start out
    // undefined, which is fine because a net is read only once its face's slot says it is there.
    void* nets =
        std::aligned_alloc(alignof(FaceNet), std::max<std::size_t>(count, 1) * sizeof(FaceNet));
    if (!nets) throw std::bad_alloc();
    nets_.reset(static_cast<FaceNet*>(nets));
    faceCount_ = static_cast<int>(count);
    arena_->reset();
}

void RecordSlots::invalidate() {
    arena_->reset();
    // Raising the generation makes each filled slot mismatch in `current`, so the usual case costs
    // one increment however many faces there are.
    if (++generation_ != 0) return;
    // After 2^32 generations an old slot would look current again.
    generation_ = 1;
    const std::size_t count = static_cast<std::size_t>(faceCount_) * kSlotsPerFace;
    // Relaxed stores are enough, as the caller keeps evaluations out while this runs.
    for (std::size_t i = 0; i < count; ++i) slots_[i].store(0, std::memory_order_relaxed);
}

void RecordSlots::setBudget(std::size_t bytes) {
    // The fresh budget object also ends any sharing set up by shareBudgetOf. The slots must be
    // invalidated afterwards, because their references are offsets into the arena just replaced.
    arena_.reset(new RecordArena(std::make_shared<RecordBudget>(bytes)));
    invalidate();
}

void RecordSlots::shareBudgetOf(const RecordSlots& owner) {
    // Compares the budget objects, not their sizes. When they are already the same, the arena is
    // kept and invalidate merely empties it.
    if (arena_->sharedBudget() != owner.arena_->sharedBudget())
        arena_.reset(new RecordArena(owner.arena_->sharedBudget()));
    invalidate();
}

template <class Point>
QuadrantPatchView<Point> RecordSlots::findQuadrantPatch(int face, int quadrant) const {
    // The quadrant must be 0 to 3, as it is not masked here. Texture quadrant 2 is slot 5 + 1 + 2
    // = 8, while a position quadrant of 4 would land on slot 5, the whole-face texture slot.
    const uint32_t ref = current(face, wholeSlot<Point>() + 1 + quadrant);
    return ref == 0 ? QuadrantPatchView<Point>{} : quadrantView<Point>(recordAt(ref));
}

template <class Point>
bool RecordSlots::isNotWhole(int face) const {
    // False means "not known yet" as well as "has a whole-face record": an empty, stale or claimed
    // slot also gives false.
    return current(face, wholeSlot<Point>()) == kNotWhole;
}

template <class Point>
void RecordSlots::markNotWhole(int face) {
    if (face < 0 || face >= faceCount_) return;
    std::atomic<uint64_t>& slot = slots_[slotIndex(face, wholeSlot<Point>())];
    uint64_t expected = slot.load(std::memory_order_relaxed);
    // A record, a claim or an earlier mark of this generation stays; the mark only replaces an
    // empty or stale slot.
    if (uint32_t(expected >> 32) == generation_ && uint32_t(expected) != 0) return;
    // One strong exchange will do: if it fails, another thread has just filled the slot, and its
    // content stands. A weak one could fail for no reason and lose the mark.
    slot.compare_exchange_strong(expected, entry(generation_, kNotWhole),
                                 std::memory_order_release);
}

const char* RecordSlots::publish(int face, int slot, const void* header, std::size_t headerBytes,
                                 const void* points, std::size_t pointBytes, bool withNets) {
    if (face < 0 || face >= faceCount_) return nullptr;
    std::atomic<uint64_t>& target = slots_[slotIndex(face, slot)];
    uint64_t seen = target.load(std::memory_order_acquire);
    // Looking before allocating keeps a repeated store from using arena space. The not-whole mark
    // counts as free here, so a record may replace it.
    if (uint32_t(seen >> 32) == generation_ && uint32_t(seen) != 0 && uint32_t(seen) != kNotWhole)
        return uint32_t(seen) >= kInlineNet ? nullptr : recordAt(uint32_t(seen));
    const std::size_t pointsAt = headerBytes + (withNets ? kNetTableBytes : 0);
    // Records with a net table start on a line boundary, so that the header and first references
    // share it; others take the arena's normal alignment.
    const uint64_t offset = arena_->allocate(
        pointsAt + pointBytes, withNets ? RecordArena::kLine : RecordArena::kAlignment);
    // Past the budget, or past what 32-bit references reach: not published.
    if (offset == RecordArena::kNone || !isStorable(offset)) return nullptr;
    char* record = arena_->at(offset);
    std::memcpy(record, header, headerBytes);
    // The references must be zero before the record becomes visible, since a reader takes a
    // non-zero one for the place of a finished net.
    if (withNets)
        for (int i = 0; i < kKeptNets; ++i)
            new (record + headerBytes + i * sizeof(NetRef)) NetRef(0);
    std::memcpy(record + pointsAt, points, pointBytes);
    // Offsets are counted in units of 16 bytes plus one, which keeps 0 free for "empty": offset 0
    // becomes 1, and offset 160 becomes 11, which recordAt turns back into (11 - 1) * 16 = 160.
    const uint64_t mine = entry(generation_, uint32_t(offset / 16 + 1));
    // Release makes the copied bytes visible to whoever acquires the slot. A failed exchange
    // reloads `seen` with acquire, so a racer's record can be read at once; a spurious failure, a
    // stale value or a not-whole mark just goes round again.
    while (!target.compare_exchange_weak(seen, mine, std::memory_order_release,
                                         std::memory_order_acquire)) {
        // Someone published first: theirs stands and ours is dropped.
        if (uint32_t(seen >> 32) == generation_ && uint32_t(seen) != 0 &&
            uint32_t(seen) != kNotWhole)
            return uint32_t(seen) >= kInlineNet ? nullptr : recordAt(uint32_t(seen));
    }
    return record;
}

template <class Point>
FacePatchView<Point> RecordSlots::storeCellPatch(int face, int rotation,
                                                 const std::vector<Point>& points) {
    // A shared flag of 0 makes faceViewAt point into the record itself, so the view needs no mesh
    // points.
    const StoredFace header{rotation, 0, {}};
    const char* record = publish(face, wholeSlot<Point>(), &header, sizeof header, points.data(),
                                 points.size() * sizeof(Point), false);
    return record ? faceViewAt<Point>(record, nullptr) : FacePatchView<Point>{};
}

template <class Point>
FacePatchView<Point> RecordSlots::storeSharedCellPatch(int face, int rotation,
                                                       const std::vector<uint32_t>& indices,
                                                       const Point* shared) {
    // Tested at compile time because storeInlineNet takes positions only. Texture nets, nets of
    // another size and nets arriving after the budget is spent go through publish.
    if constexpr (std::is_same<Point, Float3>::value)
        if (indices.size() == 16 && !budgetSpent())
            return storeInlineNet(face, rotation, indices, shared);
    const StoredFace header{rotation, 1, {}};
    const char* record = publish(face, wholeSlot<Point>(), &header, sizeof header, indices.data(),
                                 indices.size() * sizeof(uint32_t), false);
    return record ? faceViewAt(record, shared) : FacePatchView<Point>{};
}

// The slot is claimed first, so that only one thread writes the net; a
// reader takes the claimed slot for an empty one and gathers its own.
FacePatchView<Float3> RecordSlots::storeInlineNet(int face, int rotation,
                                                  const std::vector<uint32_t>& indices,
                                                  const Float3* shared) {
    if (face < 0 || face >= faceCount_) return {};
    std::atomic<uint64_t>& target = slots_[slotIndex(face, wholeSlot<Float3>())];
    uint64_t seen = target.load(std::memory_order_acquire);
    do {
        const uint32_t ref = uint32_t(seen);
        if (uint32_t(seen >> 32) == generation_ && ref != 0 && ref != kNotWhole) {
            // Another thread is still writing this net, so its indices must not be read; the null
            // view leaves the caller with what it gathered.
            if (ref == kClaimed) return {};
            if (isInlineNet(ref)) return {inlineRotation(ref), shared, nets_[face].indices};
            return faceViewAt(recordAt(ref), shared);
        }
    } while (!target.compare_exchange_weak(seen, entry(generation_, kClaimed),
                                           std::memory_order_acquire, std::memory_order_acquire));
    // Only the thread whose exchange set the claim gets here, so these plain writes have no rival.
    std::copy(indices.begin(), indices.end(), nets_[face].indices);
    // A plain store suffices, since the other writers leave a claimed slot of this generation
    // alone. Its release publishes the indices. Rotation 2 is stored as kInlineNet + 3, and
    // inlineRotation gives back 3 - 1 = 2; rotation -1 is stored as kInlineNet itself.
    target.store(entry(generation_, kInlineNet + uint32_t(rotation + 1)),
                 std::memory_order_release);
    return {rotation, shared, nets_[face].indices};
}

template <class Point>
QuadrantPatchView<Point> RecordSlots::storeQuadrantPatch(int face, int quadrant, int kind,
                                                         int valence, int k, bool transposed,
                                                         const std::vector<Point>& points,
                                                         const Point& origin) {
    const StoredQuadrant header =
        quadrantHeader(kind, valence, k, transposed, points.size(), origin);
    // The same kind goes into the header and into hasNets, so the layout written is the one
    // quadrantView later works out.
    const char* record = publish(face, wholeSlot<Point>() + 1 + quadrant, &header, sizeof header,
                                 points.data(), points.size() * sizeof(Point), hasNets(kind));
    return record ? quadrantView<Point>(record) : QuadrantPatchView<Point>{};
}

template <class Point>
const SubPatchNet<Point>* RecordSlots::storedSubPatchNet(const QuadrantPatchView<Point>& record,
                                                         const SubPatch& sub) const {
    NetRef* entry = netEntryOf(record, sub);
    // Acquire pairs with the release in subPatchNet, so a non-zero reference leads to a fully
    // copied net.
    const uint32_t ref = entry ? entry->load(std::memory_order_acquire) : 0;
    return ref != 0 ? reinterpret_cast<const SubPatchNet<Point>*>(recordAt(ref)) : nullptr;
}

// A racing builder's net is dropped as a racing gatherer's record is.
template <class Point>
const SubPatchNet<Point>* RecordSlots::subPatchNet(const QuadrantPatchView<Point>& record,
                                                   const SubPatch& sub,
                                                   SubPatchNet<Point>& scratch) const {
    // This limit is wider than the table's: levels from 6 up to kSubPatchLevels pass and are built
    // in `scratch`.
    if (!hasNets(record.kind) || sub.corner || sub.level < 0 || sub.level >= kSubPatchLevels)
        return nullptr;
    NetRef* entry = netEntryOf(record, sub);
    uint32_t ref = entry ? entry->load(std::memory_order_acquire) : 0;
    if (ref != 0) return reinterpret_cast<const SubPatchNet<Point>*>(recordAt(ref));
    if (!buildNet(record, sub, scratch)) return nullptr;
    // The result is then the caller's own `scratch`, good only until that is reused. The same
    // holds below when the arena has no room.
    if (!entry) return &scratch;
    const uint64_t offset = arena_->allocate(sizeof scratch);
    if (offset == RecordArena::kNone || !isStorable(offset)) return &scratch;
    char* stored = arena_->at(offset);
    std::memcpy(stored, &scratch, sizeof scratch);
    const uint32_t mine = uint32_t(offset / 16 + 1);
    // An entry goes from 0 to a reference once and then stays, so a single strong exchange settles
    // it. On failure `ref` holds the winner's reference, which is returned instead.
    if (entry->compare_exchange_strong(ref, mine, std::memory_order_release,
                                       std::memory_order_acquire))
        return reinterpret_cast<const SubPatchNet<Point>*>(stored);
    return reinterpret_cast<const SubPatchNet<Point>*>(recordAt(ref));
}

uint32_t RecordSlots::positionRecordOf(int face, int quadrant) const {
    const uint32_t whole = current(face, wholeSlot<Float3>());
    // The result may be an inline-net mark and not an arena reference, so callers have to test
    // isInlineNet before recordAt.
    if (whole != 0 && whole != kNotWhole) return whole;
    return current(face, wholeSlot<Float3>() + 1 + (quadrant & 3));
}

void RecordSlots::prefetchRecord(int face, int quadrant) const {
    const uint32_t ref = positionRecordOf(face, quadrant);
    if (isInlineNet(ref))
        __builtin_prefetch(&nets_[face]);
    else if (ref != 0)
        prefetchLines(recordAt(ref), recordAt(ref) + sizeof(StoredQuadrant));
}

// A shared net's rows lie along the mesh's points: the two ends of each.
void RecordSlots::prefetchPoints(int face, int quadrant, const Float3* shared) const {
    const uint32_t whole = current(face, wholeSlot<Float3>());
    if (whole != 0 && whole != kNotWhole) {
        // Assumed inline at first; for an arena record this is replaced by the indices stored
        // after its header.
        const uint32_t* indices = nets_[face].indices;
        if (!isInlineNet(whole)) {
            const char* record = recordAt(whole);
            const auto* header = reinterpret_cast<const StoredFace*>(record);
            const char* body = record + sizeof(StoredFace);
            if (!header->shared) {
                prefetchLines(body, body + 16 * sizeof(Float3));
                return;
            }
            indices = reinterpret_cast<const uint32_t*>(body);
        }
        for (int row = 0; row < 16; row += 4) {
            __builtin_prefetch(&shared[indices[row]]);
            // Aims one past the row's last point, to catch the next line when that point runs
            // across a boundary.
            __builtin_prefetch(&shared[indices[row + 3]] + 1);
        }
        return;
    }
    const uint32_t ref = current(face, wholeSlot<Float3>() + 1 + (quadrant & 3));
    if (ref == 0) return;
    const char* record = recordAt(ref);
    const auto* header = reinterpret_cast<const StoredQuadrant*>(record);
    const std::size_t pointBytes = static_cast<std::size_t>(header->count) * sizeof(Float3);
    // The points are fetched apart from the header because a net table may lie between them.
    const char* points = record + pointsOffset(hasNets(header->kind));
    prefetchLines(record, record + sizeof(StoredQuadrant));
    prefetchLines(points, points + pointBytes);
}

// The two point types the slots hold.
#define QELSUBD_RECORD_SLOTS_OF(Point)                                                           \
    template QuadrantPatchView<Point> RecordSlots::findQuadrantPatch<Point>(int, int) const;     \
    template bool RecordSlots::isNotWhole<Point>(int) const;                                     \
    template void RecordSlots::markNotWhole<Point>(int);                                         \
    template FacePatchView<Point> RecordSlots::storeCellPatch<Point>(int, int,                   \
                                                                     const std::vector<Point>&); \
    template FacePatchView<Point> RecordSlots::storeSharedCellPatch<Point>(                      \
        int, int, const std::vector<uint32_t>&, const Point*);                                   \
    template QuadrantPatchView<Point> RecordSlots::storeQuadrantPatch<Point>(                    \
        int, int, int, int, int, bool, const std::vector<Point>&, const Point&);                 \
    template const SubPatchNet<Point>* RecordSlots::subPatchNet<Point>(                          \
        const QuadrantPatchView<Point>&, const SubPatch&, SubPatchNet<Point>&) const;            \
    template const SubPatchNet<Point>* RecordSlots::storedSubPatchNet<Point>(                    \
        const QuadrantPatchView<Point>&, const SubPatch&) const;
// The member templates are defined in this source file, so other sources can link only against
// these instantiations. A new public one defined here needs its own line in the macro.
QELSUBD_RECORD_SLOTS_OF(Float3)
QELSUBD_RECORD_SLOTS_OF(Float2)
#undef QELSUBD_RECORD_SLOTS_OF

}  // namespace qelsubd
