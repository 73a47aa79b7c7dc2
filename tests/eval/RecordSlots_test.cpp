// The per-face record slots: what is published is found as it was stored,
// once per slot, until the generation moves on; past the budget nothing is
// published.
#include "eval/RecordSlots.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace qelsubd {
namespace {

// Stores marked point arrays in RecordSlots and reads them back through the find calls. pointsWith
// sets every component of point i to marker + i, so one component of the last point tells both
// which record was found and that its tail was kept. Each test builds its own slots and sizes them
// with resize before the first store, since a face beyond that size is refused. The point type
// selects the record: Float3 and Float2 entries of the same face are independent.
template <class Point>
std::vector<Point> pointsWith(float marker, std::size_t count) {
    std::vector<Point> points(count);
    for (std::size_t i = 0; i < count; ++i) points[i].fill(marker + static_cast<float>(i));
    return points;
}

TEST(RecordSlots, PublishedRecordsAreFoundAsStoredEachInItsOwnSlot) {
    RecordSlots slots;
    slots.resize(3);
    slots.storeCellPatch(1, 2, pointsWith<Float3>(10.0f, 16));
    slots.storeCellPatch(1, 3, pointsWith<Float2>(20.0f, 16));
    // Face 2, quadrant 1, then kind, valence, k and the transposed flag; the view must return each
    // of them unchanged along with the point count.
    slots.storeQuadrantPatch(2, 1, BoundaryPatch, 6, 2, true, pointsWith<Float3>(30.0f, 19));
    // An interior corner of valence 7 has 2 * 7 + 8 = 22 points in Stam's layout.
    slots.storeQuadrantPatch(2, 3, InteriorPatch, 7, 0, false, pointsWith<Float2>(40.0f, 22));

    const FacePatchView<Float3> face = slots.findCellPatch<Float3>(1, nullptr);
    ASSERT_NE(face.points, nullptr);
    EXPECT_EQ(face.rotation, 2);
    // Point 15 of the record marked 10 holds 10 + 15 = 25.
    EXPECT_EQ(face.points[15][1], 25.0f);
    const FacePatchView<Float2> faceUV = slots.findCellPatch<Float2>(1, nullptr);
    ASSERT_NE(faceUV.points, nullptr);
    EXPECT_EQ(faceUV.rotation, 3);
    EXPECT_EQ(faceUV.points[15][0], 35.0f);
    const QuadrantPatchView<Float3> quadrant = slots.findQuadrantPatch<Float3>(2, 1);
    ASSERT_NE(quadrant.points, nullptr);
    EXPECT_EQ(quadrant.kind, BoundaryPatch);
    EXPECT_EQ(quadrant.valence, 6);
    EXPECT_EQ(quadrant.k, 2);
    EXPECT_TRUE(quadrant.transposed);
    EXPECT_EQ(quadrant.count, 19);
    EXPECT_EQ(quadrant.points[18][2], 48.0f);
    const QuadrantPatchView<Float2> quadrantUV = slots.findQuadrantPatch<Float2>(2, 3);
    ASSERT_NE(quadrantUV.points, nullptr);
    EXPECT_EQ(quadrantUV.count, 22);
    EXPECT_EQ(quadrantUV.points[21][1], 61.0f);

    // Nothing leaks into the other slots, faces or kinds.
    EXPECT_EQ(slots.findCellPatch<Float3>(0, nullptr).points, nullptr);
    EXPECT_EQ(slots.findCellPatch<Float3>(2, nullptr).points, nullptr);
    EXPECT_EQ(slots.findQuadrantPatch<Float3>(1, 1).points, nullptr);
    // Quadrant 3 of face 2 holds only a Float2 record, so the Float3 lookup must miss.
    EXPECT_EQ(slots.findQuadrantPatch<Float3>(2, 3).points, nullptr);
    EXPECT_EQ(slots.findQuadrantPatch<Float2>(2, 1).points, nullptr);
    // Faces outside the slots are misses, never stored.
    EXPECT_EQ(slots.findCellPatch<Float3>(3, nullptr).points, nullptr);
    EXPECT_EQ(slots.findCellPatch<Float3>(-1, nullptr).points, nullptr);
    // resize(3) allows faces 0 to 2; a store to face 3 returns an empty view.
    EXPECT_EQ(slots.storeCellPatch(3, 0, pointsWith<Float3>(1.0f, 16)).points, nullptr);
}

TEST(RecordSlots, ASecondStoreKeepsTheFirstRecord) {
    RecordSlots slots;
    slots.resize(1);
    const FacePatchView<Float3> first = slots.storeCellPatch(0, 1, pointsWith<Float3>(1.0f, 16));
    const FacePatchView<Float3> second = slots.storeCellPatch(0, 2, pointsWith<Float3>(5.0f, 16));
    // The second call returns the record already there, not the points it was given, so a caller
    // has to go on with the returned view.
    EXPECT_EQ(second.points, first.points);
    EXPECT_EQ(slots.findCellPatch<Float3>(0, nullptr).rotation, 1);
    EXPECT_EQ(slots.findCellPatch<Float3>(0, nullptr).points[0][0], 1.0f);
}

TEST(RecordSlots, InvalidationMakesEverySlotStaleAndTheSlotsReusable) {
    RecordSlots slots;
    slots.resize(2);
    slots.storeCellPatch(0, 1, pointsWith<Float3>(1.0f, 16));
    slots.storeQuadrantPatch(1, 2, RegularPatch, 4, 0, false, pointsWith<Float2>(2.0f, 16));
    slots.markNotWhole<Float3>(1);
    slots.invalidate();
    EXPECT_EQ(slots.findCellPatch<Float3>(0, nullptr).points, nullptr);
    EXPECT_EQ(slots.findQuadrantPatch<Float2>(1, 2).points, nullptr);
    // The not-whole mark belongs to the generation as well, so the face may be tried as a whole
    // again.
    EXPECT_FALSE(slots.isNotWhole<Float3>(1));
    EXPECT_EQ(slots.bytesUsed(), 0u);
    // Face 0 takes a new record without another resize. If the stale one still counted, the
    // first-store rule would hand back marker 1 instead of 7.
    slots.storeCellPatch(0, 3, pointsWith<Float3>(7.0f, 16));
    EXPECT_EQ(slots.findCellPatch<Float3>(0, nullptr).points[0][0], 7.0f);
}

TEST(RecordSlots, NotWholeMarksAFaceForItsKindOnly) {
    RecordSlots slots;
    slots.resize(1);
    slots.markNotWhole<Float2>(0);
    EXPECT_TRUE(slots.isNotWhole<Float2>(0));
    EXPECT_FALSE(slots.isNotWhole<Float3>(0));
    // The mark is no record: a lookup still misses, and only isNotWhole tells this face from one
    // not tried yet.
    EXPECT_EQ(slots.findCellPatch<Float2>(0, nullptr).points, nullptr);
}

// A net of the mesh's own points keeps its indices, for every rotation;
// position nets take no budget, and none is kept once the budget is spent.
TEST(RecordSlots, SharedNetsKeepTheirIndicesAndRotation) {
    std::vector<Float3> shared = pointsWith<Float3>(0.0f, 40);
    std::vector<uint32_t> indices(16);
    RecordSlots slots;
    slots.resize(6);
    for (int rotation = -1; rotation <= 3; ++rotation) {
        // Rotations -1 to 3 go to faces 0 to 4, which leaves face 5 empty for the miss checked
        // further down.
        const int face = rotation + 1;
        // Descending indices that shift with the face: face 2 gets 39 - i - 2, so its point 15 is
        // shared point 22. All of them stay within 20 to 39.
        for (int i = 0; i < 16; ++i) indices[i] = uint32_t(39 - i - face);
        const FacePatchView<Float3> stored =
            slots.storeSharedCellPatch(face, rotation, indices, shared.data());
        const FacePatchView<Float3> found = slots.findCellPatch(face, shared.data());
        ASSERT_NE(found.indices, nullptr) << rotation;
        EXPECT_EQ(found.indices, stored.indices);
        EXPECT_EQ(found.rotation, rotation);
        EXPECT_EQ(found.points, shared.data());
        // The view's subscript goes through the indices, whereas points is the start of the whole
        // shared array.
        EXPECT_EQ(found[15][0], float(24 - face));
        EXPECT_TRUE(slots.hasCellPatch<Float3>(face));
    }
    EXPECT_EQ(slots.bytesUsed(), 0u);
    // A second store keeps the first net.
    indices.assign(16, 0);
    EXPECT_EQ(slots.storeSharedCellPatch(2, 0, indices, shared.data()).rotation, 1);
    // 39 - 0 - 2 = 37. The caller's vector holds zeros by now, so the record must have its own
    // copy of the indices.
    EXPECT_EQ(slots.findCellPatch(2, shared.data())[0][0], 37.0f);
    // The texture coordinates' nets are records of their own.
    std::vector<Float2> sharedUV = pointsWith<Float2>(100.0f, 40);
    EXPECT_EQ(slots.storeSharedCellPatch(2, 3, indices, sharedUV.data()).rotation, 3);
    EXPECT_EQ(slots.findCellPatch(2, sharedUV.data())[0][1], 100.0f);
    // Unlike the position nets, the texture coordinate net of face 2 counts towards the bytes
    // used.
    EXPECT_GT(slots.bytesUsed(), 0u);
    EXPECT_EQ(slots.findCellPatch(5, shared.data()).points, nullptr);

    slots.invalidate();
    EXPECT_EQ(slots.findCellPatch(2, shared.data()).points, nullptr);
    EXPECT_FALSE(slots.hasCellPatch<Float3>(2));
    EXPECT_EQ(slots.storeSharedCellPatch(2, 2, indices, shared.data()).rotation, 2);
    // The indices are all zero here, so every point of the net is shared point 0.
    EXPECT_EQ(slots.findCellPatch(2, shared.data())[7][2], 0.0f);

    slots.setBudget(0);
    EXPECT_EQ(slots.storeSharedCellPatch(2, 0, indices, shared.data()).points, nullptr);
    // The net stored just before setBudget was still found then; with a budget of zero it is gone
    // too, not merely closed to new stores.
    EXPECT_EQ(slots.findCellPatch(2, shared.data()).points, nullptr);
}

TEST(RecordSlots, PastTheBudgetNothingIsPublished) {
    RecordSlots slots;
    // Two records take 416 bytes and a third would need 624. Face 2 is within the four slots, so
    // its refusal comes from the budget and not from the range.
    slots.setBudget(600);  // two whole-face records of 16 + 192 bytes, not three
    slots.resize(4);
    EXPECT_NE(slots.storeCellPatch(0, 0, pointsWith<Float3>(1.0f, 16)).points, nullptr);
    EXPECT_NE(slots.storeCellPatch(1, 0, pointsWith<Float3>(1.0f, 16)).points, nullptr);
    EXPECT_EQ(slots.storeCellPatch(2, 0, pointsWith<Float3>(1.0f, 16)).points, nullptr);
    EXPECT_EQ(slots.findCellPatch<Float3>(2, nullptr).points, nullptr);
    EXPECT_LE(slots.bytesUsed(), slots.budget());
    EXPECT_EQ(slots.budget(), 600u);
}

}  // namespace
}  // namespace qelsubd
