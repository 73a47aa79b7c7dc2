// The vertex rule: a point moves by its own record's sums, so the face and
// edge passes must have run before.
#include "core/QelSubdImpl.h"
#include "refine/PointPasses.h"
#include "refine/ValenceWeights.h"

namespace qelsubd {

namespace {

template <int dim, typename Info>
void smooth(const Info& record, float* point, bool hard) {
    if (record.isCorner && hard) return;
    if (record.isBoundary) {
        for (int k = 0; k < dim; ++k) point[k] = (point[k] * 6.0f + record.edgeSum[k]) * 0.125f;
        return;
    }
    // Below valence 2 there are no weights: a point that no face uses keeps
    // the caller's value instead of collapsing to the origin.
    if (record.valence < 2) return;
    ValenceWeights scratch;
    const ValenceWeights& w = getValenceWeights(record.valence, scratch);
    const float w0 = static_cast<float>(w.w0);
    const float w1 = static_cast<float>(w.w1);
    for (int k = 0; k < dim; ++k)
        point[k] = (record.edgeSum[k] + record.faceSum[k]) * w1 + w0 * point[k];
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

void QelSubdImpl::smoothVertex(const VertexInfo& record, float* position, bool hard) const {
    smoothPoint(record, position, hard);
}

void QelSubdImpl::smoothUV(const UVInfo& record, float* uv, bool hard) const {
    smoothPoint(record, uv, hard);
}

}  // namespace qelsubd
