// Finding and storing patch records.
#include "eval/RecordCaches.h"

#include <cstddef>
#include <map>
#include <utility>

namespace qelsubd {

namespace {

// Limits count records, not bytes. A store that finds the cache at its limit empties it first:
// with 1000 faces held, the next store leaves just one. This happens even when that store would
// only have replaced a record already there.
constexpr std::size_t kFaceCacheLimit = 1000;
constexpr std::size_t kQuadrantCacheLimit = 400;

template <class Point>
void copyRecord(const FacePatchRecord<Point>& from, FacePatchRecord<Point>& to) {
    to.rotation = from.rotation;
    // assign keeps the capacity of `to`: no allocation once it has grown.
    to.points.assign(from.points.begin(), from.points.end());
}

template <class Point>
void copyRecord(const QuadrantPatchRecord<Point>& from, QuadrantPatchRecord<Point>& to) {
    to.kind = from.kind;
    to.valence = from.valence;
    to.k = from.k;
    to.transposed = from.transposed;
    to.points.assign(from.points.begin(), from.points.end());
}

// The record is copied out while the shared lock is held, so a concurrent store cannot swap or
// free its points midway, and the caller's copy stays valid after later evictions. On a miss, out
// is unchanged.
template <class Map, class Record>
bool findRecord(const Map& cache, ShardedRWLock& lock, const typename Map::key_type& key,
                Record& out) {
    SharedLockGuard guard(lock);
    const auto it = cache.find(key);
    if (it == cache.end()) return false;
    copyRecord(it->second, out);
    return true;
}

// The tree node and its points are allocated before the writer side is
// taken, and a replaced record or an emptied cache is freed after it is
// released, so the writer section is a tree search, a link and a swap.
template <class Map>
void storeRecord(Map& cache, ShardedRWLock& lock, std::size_t limit,
                 const typename Map::key_type& key, typename Map::mapped_type&& record) {
    // This one-entry map exists only to build a tree node. extract unlinks the node without
    // copying it, and cache can accept it because both maps have the same type.
    Map staging;
    typename Map::node_type node = staging.extract(staging.emplace(key, std::move(record)).first);
    // Declared outside the locked block so that its destructor, which may free hundreds of
    // records, runs after the guard's.
    Map evicted;
    {
        ExclusiveLockGuard guard(lock);
        if (cache.size() >= limit) evicted.swap(cache);
        auto result = cache.insert(std::move(node));
        // On a duplicate key, insert links nothing and hands the node back in result.node. The
        // swap then puts the new record into the map and leaves the old one in the node.
        if (!result.inserted) std::swap(result.position->second, result.node.mapped());
        // Carries a replaced record out of the block; left in result, it would be freed while the
        // lock is still held. After a plain insertion this node is empty.
        node = std::move(result.node);
    }
}

}  // namespace

bool RecordCaches::findCellPatch(int face, FacePatchRecord<Float3>& out) {
    return findRecord(cellPatchCache, cellPatchLock, face, out);
}

bool RecordCaches::findCellUVPatch(int face, FacePatchRecord<Float2>& out) {
    return findRecord(cellUVPatchCache, cellUVPatchLock, face, out);
}

bool RecordCaches::findQuadrantPatch(int face, int quadrant, QuadrantPatchRecord<Float3>& out) {
    return findRecord(quadrantPatchCache, quadrantPatchLock, std::make_pair(face, quadrant), out);
}

bool RecordCaches::findQuadrantUVPatch(int face, int quadrant, QuadrantPatchRecord<Float2>& out) {
    return findRecord(quadrantUVPatchCache, quadrantUVPatchLock, std::make_pair(face, quadrant),
                      out);
}

// The points are copied into a temporary record before storeRecord runs, so the caller keeps its
// vector and the copy is made outside the lock.
void RecordCaches::storeCellPatch(int face, int rotation, const std::vector<Float3>& points) {
    storeRecord(cellPatchCache, cellPatchLock, kFaceCacheLimit, face,
                FacePatchRecord<Float3>{rotation, points});
}

void RecordCaches::storeCellUVPatch(int face, int rotation, const std::vector<Float2>& points) {
    storeRecord(cellUVPatchCache, cellUVPatchLock, kFaceCacheLimit, face,
                FacePatchRecord<Float2>{rotation, points});
}

void RecordCaches::storeQuadrantPatch(int face, int quadrant, int kind, int valence, int k,
                                      bool transposed, const std::vector<Float3>& points) {
    storeRecord(quadrantPatchCache, quadrantPatchLock, kQuadrantCacheLimit,
                std::make_pair(face, quadrant),
                QuadrantPatchRecord<Float3>{kind, valence, k, transposed, points});
}

// Shorthand that stores k as 0 and transposed as false.
void RecordCaches::storeQuadrantPatch(int face, int quadrant, int kind, int valence,
                                      const std::vector<Float3>& points) {
    storeQuadrantPatch(face, quadrant, kind, valence, 0, false, points);
}

void RecordCaches::storeQuadrantUVPatch(int face, int quadrant, int kind, int valence, int k,
                                        bool transposed, const std::vector<Float2>& points) {
    storeRecord(quadrantUVPatchCache, quadrantUVPatchLock, kQuadrantCacheLimit,
                std::make_pair(face, quadrant),
                QuadrantPatchRecord<Float2>{kind, valence, k, transposed, points});
}

void RecordCaches::storeQuadrantUVPatch(int face, int quadrant, int kind, int valence,
                                        const std::vector<Float2>& points) {
    storeQuadrantUVPatch(face, quadrant, kind, valence, 0, false, points);
}

// The two locks are held one after the other, never together, so no lock order has to be
// respected. The pair is not emptied atomically: between the blocks, another thread can still find
// a face record after the quadrant records are gone.
void RecordCaches::discardPositionRecords() {
    {
        ExclusiveLockGuard guard(quadrantPatchLock);
        quadrantPatchCache.clear();
    }
    ExclusiveLockGuard guard(cellPatchLock);
    cellPatchCache.clear();
}

// Works as discardPositionRecords does, on the texture-coordinate maps and their own locks, so
// position lookups are not held up.
void RecordCaches::discardUVRecords() {
    {
        ExclusiveLockGuard guard(quadrantUVPatchLock);
        quadrantUVPatchCache.clear();
    }
    ExclusiveLockGuard guard(cellUVPatchLock);
    cellUVPatchCache.clear();
}

}  // namespace qelsubd
