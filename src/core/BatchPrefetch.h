// The memory a batch's points will read, asked for ahead in stages: the
// slots of a face some faces ahead, its record once the slots have come,
// and the points its record reads once the record has. Each stage reads
// only what the one before fetched, so no stage waits on memory itself.
#ifndef QELSUBD_CORE_BATCH_PREFETCH_H
#define QELSUBD_CORE_BATCH_PREFETCH_H

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <vector>

#include "eval/RecordSlots.h"
#include "patch/QuadrantFrame.h"

namespace qelsubd {

/// Points begin .. end - 1 of a batch in `order`, grouped by face: points
/// of one face one after another find its slots in cache. The index breaks
/// ties, so no temporary buffer is needed.
inline void groupByFace(int begin, int end, const int* faces, std::vector<int>& order) {
    order.resize(static_cast<std::size_t>(end - begin));
    std::iota(order.begin(), order.end(), begin);
    std::sort(order.begin(), order.end(),
              [faces](int a, int b) { return faces[a] != faces[b] ? faces[a] < faces[b] : a < b; });
}

class BatchPrefetch {
public:
    /// Faces ahead of the one evaluated at each stage.
    static constexpr std::size_t kSlotsAhead = 6;
    static constexpr std::size_t kRecordAhead = 4;
    static constexpr std::size_t kPointsAhead = 2;

    /// `order` lists the points grouped by face; `firsts` is the thread's
    /// own buffer for where each face's points begin.
    BatchPrefetch(const RecordSlots& records, const Float3* points, const std::vector<int>& order,
                  const int* faces, const double* u, const double* v, std::vector<int>& firsts)
        : records_(records),
          points_(points),
          faces_(faces),
          u_(u),
          v_(v),
          order_(order),
          firsts_(firsts) {
        firsts_.clear();
        for (std::size_t k = 0; k < order.size(); ++k)
            if (k == 0 || faces[order[k]] != faces[order[k - 1]])
                firsts_.push_back(static_cast<int>(k));
        for (std::size_t f = 0; f < kSlotsAhead && f < firsts_.size(); ++f)
            records_.prefetch(faceAt(f));
    }

    /// Called at point k of `order`: when it starts a face, the stages of
    /// the faces ahead of it.
    void at(std::size_t k) {
        if (next_ >= firsts_.size() || static_cast<std::size_t>(firsts_[next_]) != k) return;
        const std::size_t f = next_++;
        stage(f + kSlotsAhead, 0);
        stage(f + kRecordAhead, 1);
        stage(f + kPointsAhead, 2);
    }

private:
    int faceAt(std::size_t f) const { return faces_[order_[static_cast<std::size_t>(firsts_[f])]]; }

    void stage(std::size_t f, int which) const {
        if (f >= firsts_.size()) return;
        const int first = order_[static_cast<std::size_t>(firsts_[f])];
        const int face = faces_[first];
        const int q = quadrantOf(u_[first], v_[first]);
        if (which == 0)
            records_.prefetch(face);
        else if (which == 1)
            records_.prefetchRecord(face, q);
        else
            records_.prefetchPoints(face, q, points_);
    }

    const RecordSlots& records_;
    const Float3* points_;
    const int* faces_;
    const double* u_;
    const double* v_;
    const std::vector<int>& order_;
    std::vector<int>& firsts_;
    std::size_t next_ = 0;
};

}  // namespace qelsubd

#endif
