// The four record caches: copies in and out, keys, size limits and the
// emptying of a full cache.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/QelSubdImpl.h"

namespace qelsubd {
namespace {

// One cache seen through its store and lookup, with records reduced to a
// marker value so that the same checks run on all four.
struct CacheUnderTest {
    // Names the cache in the trace of a failed check, since one test body runs over all four.
    std::string name;
    // The number of records a cache holds before its next store empties it.
    std::size_t limit;
    // The marker fills every coordinate of the stored points. The tests use markers of 0 and
    // above, so that -1 is free to mean a miss.
    std::function<void(QelSubdImpl&, int key, float marker)> store;
    // The record's marker, or -1 on a miss.
    std::function<float(QelSubdImpl&, int key)> find;
    std::function<std::size_t(QelSubdImpl&)> size;
};

template <class Point>
std::vector<Point> pointsWith(float marker, std::size_t count) {
    // count is the number of control points in the record; Point may be Float2 or Float3.
    std::vector<Point> points(count);
    for (Point& p : points) p.fill(marker);
    return points;
}

std::vector<CacheUnderTest> allCaches() {
    return {
        {"cellPatchCache", 1000,
         [](QelSubdImpl& o, int f, float m) {
             o.records.storeCellPatch(f, 1, pointsWith<Float3>(m, 16));
         },
         [](QelSubdImpl& o, int f) {
             FacePatchRecord<Float3> r;
             // Reads the last coordinate of the last point, so a record copied short would not go
             // unnoticed.
             return o.records.findCellPatch(f, r) ? r.points[15][2] : -1.0f;
         },
         [](QelSubdImpl& o) { return o.records.cellPatchCache.size(); }},
        {"cellUVPatchCache", 1000,
         [](QelSubdImpl& o, int f, float m) {
             o.records.storeCellUVPatch(f, 2, pointsWith<Float2>(m, 16));
         },
         [](QelSubdImpl& o, int f) {
             FacePatchRecord<Float2> r;
             return o.records.findCellUVPatch(f, r) ? r.points[15][1] : -1.0f;
         },
         [](QelSubdImpl& o) { return o.records.cellUVPatchCache.size(); }},
        // Quadrant caches: key f stands for (f / 4, f % 4).
        {"quadrantPatchCache", 400,
         [](QelSubdImpl& o, int f, float m) {
             // Key 7, for example, becomes face 1, quadrant 3, so consecutive keys run through the
             // four quadrants of a face before the next face. 17 points go with boundary valence 5
             // (2 * 5 + 7).
             o.records.storeQuadrantPatch(f / 4, f % 4, BoundaryPatch, 5, 1, true,
                                          pointsWith<Float3>(m, 17));
         },
         [](QelSubdImpl& o, int f) {
             QuadrantPatchRecord<Float3> r;
             return o.records.findQuadrantPatch(f / 4, f % 4, r) ? r.points[16][0] : -1.0f;
         },
         [](QelSubdImpl& o) { return o.records.quadrantPatchCache.size(); }},
        {"quadrantUVPatchCache", 400,
         [](QelSubdImpl& o, int f, float m) {
             // 22 points go with interior valence 7 (2 * 7 + 8), which makes index 21 in the
             // lookup below the last one.
             o.records.storeQuadrantUVPatch(f / 4, f % 4, InteriorPatch, 7,
                                            pointsWith<Float2>(m, 22));
         },
         [](QelSubdImpl& o, int f) {
             QuadrantPatchRecord<Float2> r;
             return o.records.findQuadrantUVPatch(f / 4, f % 4, r) ? r.points[21][0] : -1.0f;
         },
         [](QelSubdImpl& o) { return o.records.quadrantUVPatchCache.size(); }},
    };
}

TEST(RecordCaches, MissLeavesTheCallersRecordAsItWas) {
    QelSubdImpl object;
    // Rotation and points are given recognisable values, so any write by the missed lookup would
    // show.
    FacePatchRecord<Float3> face{3, pointsWith<Float3>(7.0f, 2)};
    EXPECT_FALSE(object.records.findCellPatch(0, face));
    EXPECT_EQ(face.rotation, 3);
    EXPECT_EQ(face.points, pointsWith<Float3>(7.0f, 2));

    QuadrantPatchRecord<Float2> quadrant{InteriorPatch, 9, 2, true, pointsWith<Float2>(5.0f, 3)};
    // A neighbouring quadrant of the same face is present, and its fields differ from those in
    // quadrant, so a lookup that returned the wrong record would be seen.
    object.records.storeQuadrantUVPatch(0, 1, RegularPatch, 4, pointsWith<Float2>(1.0f, 16));
    EXPECT_FALSE(object.records.findQuadrantUVPatch(0, 2, quadrant));
    EXPECT_EQ(quadrant.kind, InteriorPatch);
    EXPECT_EQ(quadrant.valence, 9);
    EXPECT_EQ(quadrant.k, 2);
    EXPECT_TRUE(quadrant.transposed);
    EXPECT_EQ(quadrant.points, pointsWith<Float2>(5.0f, 3));
}

TEST(RecordCaches, LookupReturnsEveryFieldOfTheStoredRecord) {
    QelSubdImpl object;
    // 19 points match boundary valence 6 (2 * 6 + 7); k and transposed are set to values other
    // than 0 and false, which the short form below stores.
    object.records.storeQuadrantPatch(4, 3, BoundaryPatch, 6, 2, true,
                                      pointsWith<Float3>(0.5f, 19));
    QuadrantPatchRecord<Float3> r;
    ASSERT_TRUE(object.records.findQuadrantPatch(4, 3, r));
    EXPECT_EQ(r.kind, BoundaryPatch);
    EXPECT_EQ(r.valence, 6);
    EXPECT_EQ(r.k, 2);
    EXPECT_TRUE(r.transposed);
    EXPECT_EQ(r.points, pointsWith<Float3>(0.5f, 19));

    // The short form stores face position 0, not transposed.
    QuadrantPatchRecord<Float3> shortForm{BoundaryPatch, 0, 5, true, {}};
    // shortForm enters the lookup with k = 5 and transposed = true, so the 0 and false checked
    // below must have been written by it.
    object.records.storeQuadrantPatch(4, 2, InteriorPatch, 5, pointsWith<Float3>(0.25f, 18));
    ASSERT_TRUE(object.records.findQuadrantPatch(4, 2, shortForm));
    EXPECT_EQ(shortForm.kind, InteriorPatch);
    EXPECT_EQ(shortForm.valence, 5);
    EXPECT_EQ(shortForm.k, 0);
    EXPECT_FALSE(shortForm.transposed);

    FacePatchRecord<Float2> face;
    object.records.storeCellUVPatch(8, 3, pointsWith<Float2>(2.0f, 16));
    ASSERT_TRUE(object.records.findCellUVPatch(8, face));
    EXPECT_EQ(face.rotation, 3);
    EXPECT_EQ(face.points, pointsWith<Float2>(2.0f, 16));
}

TEST(RecordCaches, RecordsAreCopiesInBothDirections) {
    QelSubdImpl object;
    std::vector<Float3> points = pointsWith<Float3>(1.0f, 16);
    object.records.storeCellPatch(2, -1, points);
    points[0][0] = 99.0f;  // the caller's vector is not the cache's
    FacePatchRecord<Float3> out;
    ASSERT_TRUE(object.records.findCellPatch(2, out));
    EXPECT_EQ(out.points[0][0], 1.0f);
    out.points[0][0] = 42.0f;  // nor is the copy handed out
    FacePatchRecord<Float3> again;
    // A fresh lookup is needed here, because out itself now holds the 42.
    ASSERT_TRUE(object.records.findCellPatch(2, again));
    EXPECT_EQ(again.points[0][0], 1.0f);
}

TEST(RecordCaches, QuadrantKeysNeverMix) {
    QelSubdImpl object;
    const int f = 11;
    // The keys (11, 3) and (12, 0) are neighbours when quadrants are counted through, and storing
    // them out of order shows that each record stays under its own face and quadrant.
    object.records.storeQuadrantPatch(f, 3, RegularPatch, 4, pointsWith<Float3>(3.0f, 16));
    object.records.storeQuadrantPatch(f + 1, 0, RegularPatch, 4, pointsWith<Float3>(10.0f, 16));
    object.records.storeQuadrantPatch(f, 2, RegularPatch, 4, pointsWith<Float3>(2.0f, 16));
    QuadrantPatchRecord<Float3> r;
    ASSERT_TRUE(object.records.findQuadrantPatch(f, 3, r));
    EXPECT_EQ(r.points[0][0], 3.0f);
    ASSERT_TRUE(object.records.findQuadrantPatch(f + 1, 0, r));
    EXPECT_EQ(r.points[0][0], 10.0f);
    // (11, 1) was not stored and must miss, even though 11 + 1 equals 12 + 0. r then still holds
    // the record of the lookup before.
    EXPECT_FALSE(object.records.findQuadrantPatch(f, 1, r));
    EXPECT_EQ(r.points[0][0], 10.0f);
    EXPECT_EQ(object.records.quadrantPatchCache.size(), 3u);
}

TEST(RecordCaches, StoringAPresentKeyBelowTheLimitReplacesIt) {
    for (const CacheUnderTest& cache : allCaches()) {
        SCOPED_TRACE(cache.name);
        QelSubdImpl object;
        for (int key = 0; key < 10; ++key) cache.store(object, key, float(key));
        cache.store(object, 4, 40.0f);
        // Ten and not eleven: the second store of key 4 took the place of the first, and key 5
        // beside it is unchanged.
        EXPECT_EQ(cache.size(object), 10u);
        EXPECT_EQ(cache.find(object, 4), 40.0f);
        EXPECT_EQ(cache.find(object, 5), 5.0f);
    }
}

TEST(RecordCaches, AFullCacheIsEmptiedByTheNextStore) {
    for (const CacheUnderTest& cache : allCaches()) {
        SCOPED_TRACE(cache.name);
        QelSubdImpl object;
        // Keys are ints, so the limit is converted once for the loop and the lookups.
        const int limit = static_cast<int>(cache.limit);
        // Fills the cache exactly to its limit; the store that reaches the limit does not empty it
        // yet.
        for (int key = 0; key < limit; ++key) cache.store(object, key, float(key));
        EXPECT_EQ(cache.size(object), cache.limit);
        EXPECT_EQ(cache.find(object, limit - 1), float(limit - 1));

        // This store finds the cache full, empties it and then adds its own record, which leaves a
        // size of 1.
        cache.store(object, limit, 1.5f);
        EXPECT_EQ(cache.size(object), 1u);
        EXPECT_EQ(cache.find(object, limit), 1.5f);
        // Both the first and the last of the old keys are gone: the whole cache is dropped, not
        // just its oldest record.
        EXPECT_EQ(cache.find(object, 0), -1.0f);
        EXPECT_EQ(cache.find(object, limit - 1), -1.0f);
    }
}

TEST(RecordCaches, AFullCacheIsEmptiedEvenForAPresentKey) {
    for (const CacheUnderTest& cache : allCaches()) {
        SCOPED_TRACE(cache.name);
        QelSubdImpl object;
        const int limit = static_cast<int>(cache.limit);
        for (int key = 0; key < limit; ++key) cache.store(object, key, float(key));
        // Replacing key 7 would not make the cache grow, but a full cache is emptied whether or
        // not the key is present. With 10 records, as in the replacement test, the other keys
        // survive.
        cache.store(object, 7, 70.0f);
        EXPECT_EQ(cache.size(object), 1u);
        EXPECT_EQ(cache.find(object, 7), 70.0f);
        // Key 8 was not touched by the store and is lost all the same, so a caller must expect
        // misses for other keys after any store.
        EXPECT_EQ(cache.find(object, 8), -1.0f);
    }
}

}  // namespace
}  // namespace qelsubd
