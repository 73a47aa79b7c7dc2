// The vertex rule: a point moves by its own record's sums, so the face and
// edge passes must have run before.
#include "refine/PointPasses.h"
#include "refine/SubdivisionRules.h"

namespace qelsubd {

namespace {

template <std::size_t D>
std::array<float, D> asPoint(const float* p) {
    std::array<float, D> a;
    for (std::size_t k = 0; k < D; ++k) a[k] = p[k];
    return a;
}

template <std::size_t D, typename Info>
void smooth(const Info& record, float* point, bool hard) {
    if (record.isCorner && hard) return;
    const std::array<float, D> v = asPoint<D>(point);
    std::array<float, D> result;
    if (record.isBoundary) {
        result = boundaryVertexRule(v, asPoint<D>(record.edgeSum));
    } else if (record.valence >= 2) {
        result = interiorVertexRule(v, asPoint<D>(record.edgeSum), asPoint<D>(record.faceSum),
                                    record.valence);
    } else {
        // Below valence 2 there are no weights: a point that no face uses
        // keeps the caller's value instead of collapsing to the origin.
        return;
    }
    for (std::size_t k = 0; k < D; ++k) point[k] = result[k];
}

template <int dim, typename Info>
void zero(std::vector<Info>& records) {
    for (Info& record : records) {
        for (int k = 0; k < dim; ++k) {
            record.edgeSum[k] = 0.0f;
            record.faceSum[k] = 0.0f;
        }
    }
}

}  // namespace

void smoothPoint(const VertexInfo& record, float* position, bool hard) {
    smooth<3>(record, position, hard);
}

void smoothPoint(const UVInfo& record, float* uv, bool hard) { smooth<2>(record, uv, hard); }

void zeroSums(std::vector<VertexInfo>& records) { zero<3>(records); }

void zeroSums(std::vector<UVInfo>& records) { zero<2>(records); }

}  // namespace qelsubd
