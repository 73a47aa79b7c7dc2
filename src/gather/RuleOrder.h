// Sums of ring points in the order refinement forms them: neighbours by
// edge index, face points by face index. The gathering walks rings in
// another order; summing in this one keeps its once-subdivided points equal
// to those of a refinement step, bit for bit, when both measure from the
// same origin, and a point reached by two walks equal in both.
#ifndef QELSUBD_GATHER_RULE_ORDER_H
#define QELSUBD_GATHER_RULE_ORDER_H

#include <array>
#include <cassert>
#include <cstddef>
#include <tuple>

#include "gather/CornerRing.h"
#include "refine/SubdivisionRules.h"
#include "topology/RingWalk.h"

namespace qelsubd {

/// Points kept sorted by their index as they are added; rings are short, so
/// insertion is the quickest. Lives on the stack: the ring walks refuse
/// rings longer than this holds.
template <std::size_t D>
class IndexedSum {
public:
    static constexpr int kMaxTerms = RingIds::kMax;

    void add(int index, const std::array<float, D>& point) {
        assert(count_ < kMaxTerms);
        int j = count_++;
        for (; j > 0 && index_[j - 1] > index; --j) {
            index_[j] = index_[j - 1];
            point_[j] = point_[j - 1];
        }
        index_[j] = index;
        point_[j] = point;
    }

    std::array<float, D> sum() const {
        std::array<float, D> total{};
        for (int j = 0; j < count_; ++j) addPoint(total, point_[j]);
        return total;
    }

private:
    int count_ = 0;
    int index_[kMaxTerms];
    std::array<float, D> point_[kMaxTerms];
};

template <class Point>
using RingSum = IndexedSum<std::tuple_size<Point>::value>;

/// The smooth interior rule at a walked ring's vertex from its face points
/// and, added to `neighbours`, the far ends of edges [from, to), which
/// farEnd(space, ring, j, end) reads in its space. False, with the vertex
/// left, when an edge has no far end.
template <class Space, class Point, class FarEnd>
bool smoothInteriorVertex(const Space& space, CornerRing<Point>& ring, RingSum<Point>& neighbours,
                          int from, int to, int valence, FarEnd farEnd) {
    const RingIds& ids = ring.ids;
    RingSum<Point> facePoints;
    for (int j = 0; j < ids.faceCount; ++j) facePoints.add(ids.faces[j], ring.facePoints[j]);
    for (int j = from; j < to; ++j) {
        Point end;
        if (!farEnd(space, ring, j, end)) return false;
        neighbours.add(ids.edges[j], end);
    }
    ring.vertex = interiorVertexRule(space.point(ring.walk.index), neighbours.sum(),
                                     facePoints.sum(), valence);
    return true;
}

}  // namespace qelsubd

#endif
