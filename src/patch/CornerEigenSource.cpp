/*
 * Looks up corner and dart eigenstructures by valence, computing them on demand. Each lookup
 * checks its ranges, then asks its own static table, handing it a callback that reserves bytes
 * from the shared budget, runs the computation and builds one view per face position. The views
 * point into buffers owned by the same entry, so those buffers must not change once a view is
 * made.
 */
#include "patch/CornerEigenSource.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "eigenbasis/ValenceData.h"
#include "patch/PublishedValences.h"

namespace qelsubd {

namespace {

// One configuration's data with the views into it.
struct ComputedCorner {
    CornerEigenData data;
    std::vector<float> powers;
    std::vector<float> jordan;
    CornerEigenView view;
};

// The data is one array: K eigenvalues, the K x K inverse, then three blocks of 16 K. With K = 12
// the inverse starts at 12, the blocks at 156, 348 and 540, and the end is 732.
void makeView(ComputedCorner& c) {
    const int K = c.data.K;
    const double* base = c.data.data.data();
    c.powers = eigenPowerRows(base, K);
    c.view.eigenvalues = base;
    c.view.inverse = base + K;
    for (int b = 0; b < 3; ++b) c.view.blocks[b] = base + K + K * K + 16 * K * b;
    c.view.K = K;
    // A negative index means no Jordan pair: the view keeps its default and the row pointer below
    // becomes null.
    if (c.data.jordan >= 0) {
        c.view.jordan = {c.data.jordan, static_cast<float>(base[c.data.jordan])};
        c.jordan = jordanPowerRow(c.view.jordan.lambda);
    }
    c.view.powers = {c.powers.data(), K, c.jordan.empty() ? nullptr : c.jordan.data()};
    c.view.rotation = c.data.rotation;
    c.view.rotationAngle = c.data.rotationAngle;
}

// The face positions of one valence; none where the computation failed.
struct ComputedValence {
    std::vector<ComputedCorner> faces;
};

std::unique_ptr<ComputedValence> valenceOf(std::vector<CornerEigenData> faces,
                                           bool limitTangents = false) {
    auto out = std::make_unique<ComputedValence>();
    out->faces.resize(faces.size());
    for (std::size_t k = 0; k < faces.size(); ++k) {
        out->faces[k].data = std::move(faces[k]);
        // Shrinking may move the buffer, so it has to come before makeView takes pointers into it.
        out->faces[k].data.data.shrink_to_fit();
        makeView(out->faces[k]);
        out->faces[k].view.limitTangents = limitTangents;
    }
    return out;
}

// What one configuration of K coefficients keeps, at its exact size.
std::size_t configurationBytes(std::size_t K) {
    // The doubles match the layout in makeView. The 1 in K + 1 is room for a Jordan row, charged
    // whether or not there is one.
    return sizeof(ComputedCorner) + sizeof(double) * (K + K * K + 48 * K) +
           sizeof(float) * (K + 1) * kSubPatchLevels;
}

std::size_t interiorBytes(int N) { return sizeof(ComputedValence) + configurationBytes(2 * N + 8); }

// Face position 0 of a boundary valence has one outer point fewer.
std::size_t boundaryBytes(int n) {
    // For n = 7 there are 3 face positions: one of K = 20 and two of K = 21. For n = 3 only
    // position 0 remains, with K = 12.
    const int faces = std::max(1, n >> 1);
    return sizeof(ComputedValence) + configurationBytes(2 * n + 6) +
           (faces - 1) * configurationBytes(2 * n + 7);
}

// Weighs the valence, then computes it: null when the budget has no room.
template <class Compute>
std::unique_ptr<ComputedValence> withinBudget(std::size_t bytes, EigenRefusal* why,
                                              Compute compute) {
    // Reserved before computing, so concurrent computations cannot overrun the budget together. A
    // result without faces, or an exception, skips keep() and the destructor returns the bytes.
    // Null means no room; an empty valence means the computation failed.
    EigenReservation reservation(bytes);
    if (!reservation.granted(why)) return nullptr;
    std::unique_ptr<ComputedValence> out = compute();
    if (!out->faces.empty()) reservation.keep();
    return out;
}

std::unique_ptr<ComputedValence> computeInterior(int N, EigenRefusal* why) {
    return withinBudget(interiorBytes(N), why, [N] {
        CornerEigenData data = computeInteriorCornerEigenData(N);
        std::vector<CornerEigenData> faces;
        if (!data.data.empty()) faces.push_back(std::move(data));
        return valenceOf(std::move(faces));
    });
}

std::unique_ptr<ComputedValence> computeBoundary(int n, EigenRefusal* why) {
    return withinBudget(boundaryBytes(n), why,
                        [n] { return valenceOf(computeBoundaryCornerEigenData(n)); });
}

// Weighed like a boundary valence of the same n, but its views ask for limit tangents.
std::unique_ptr<ComputedValence> computeDart(int n, EigenRefusal* why) {
    return withinBudget(boundaryBytes(n), why,
                        [n] { return valenceOf(computeBoundaryDartEigenData(n), true); });
}

// Covers a refused valence (null) and a failed one (no faces) as well as k out of range.
const CornerEigenView* faceOf(const ComputedValence* valence, int k) {
    if (!valence || k < 0 || k >= static_cast<int>(valence->faces.size())) return nullptr;
    return &valence->faces[static_cast<std::size_t>(k)].view;
}

}  // namespace

const CornerEigenView* interiorCornerEigen(int N, EigenRefusal* why) {
    // A valence out of range returns before `why` is written, so the caller's refusal record keeps
    // its earlier content.
    if (N < 2 || N > kMaxCornerValence) return nullptr;
    static Published<ComputedValence, kMaxCornerValence> computed;
    return faceOf(computed.get(N, [why](int v) { return computeInterior(v, why); }), 0);
}

const CornerEigenView* boundaryCornerEigen(int n, int k, EigenRefusal* why) {
    if (n < 3 || n > kMaxCornerValence || k < 0 || k >= std::max(1, n >> 1)) return nullptr;
    static Published<ComputedValence, kMaxCornerValence> computed;
    return faceOf(computed.get(n, [why](int v) { return computeBoundary(v, why); }), k);
}

const CornerEigenView* boundaryDartEigen(int n, int k, EigenRefusal* why) {
    // The bound is one higher because cutting along the sharp edge counts that edge twice.
    if (n < 3 || n > kMaxDartValence + 1 || k < 0 || k >= std::max(1, n >> 1)) return nullptr;
    static Published<ComputedValence, kMaxDartValence + 1> computed;
    return faceOf(computed.get(n, [why](int v) { return computeDart(v, why); }), k);
}

}  // namespace qelsubd
