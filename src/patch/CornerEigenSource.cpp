/*
 * Computes the eigenstructure of a corner or dart valence when it is first asked for and hands out
 * pointers to views of it. Each public lookup checks its range, gets the valence's entry from its
 * own static table and picks one face position from it. The entry owns the numbers and the view
 * only points into them, so callers free nothing.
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

// Run this once the data sits in its final place: the pointers go into c's own vectors, and a copy
// of c would still point into the original's.
void makeView(ComputedCorner& c) {
    const int K = c.data.K;
    const double* base = c.data.data.data();
    c.powers = eigenPowerRows(base, K);
    // The array holds K eigenvalues, K x K inverse entries, then three K x 16 blocks: with K = 10
    // the inverse starts at 10 and the blocks at 110, 270 and 430.
    c.view.eigenvalues = base;
    c.view.inverse = base + K;
    for (int b = 0; b < 3; ++b) c.view.blocks[b] = base + K + K * K + 16 * K * b;
    c.view.K = K;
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
        makeView(out->faces[k]);
        out->faces[k].view.limitTangents = limitTangents;
    }
    return out;
}

// Empty data leaves the list empty, so faceOf finds no position 0 and the lookup returns null.
std::unique_ptr<ComputedValence> computeInterior(int N) {
    CornerEigenData data = computeInteriorCornerEigenData(N);
    std::vector<CornerEigenData> faces;
    if (!data.data.empty()) faces.push_back(std::move(data));
    return valenceOf(std::move(faces));
}

std::unique_ptr<ComputedValence> computeBoundary(int n) {
    return valenceOf(computeBoundaryCornerEigenData(n));
}

std::unique_ptr<ComputedValence> computeDart(int n) {
    return valenceOf(computeBoundaryDartEigenData(n), true);
}

const CornerEigenView* faceOf(const ComputedValence& valence, int k) {
    if (k < 0 || k >= static_cast<int>(valence.faces.size())) return nullptr;
    return &valence.faces[static_cast<std::size_t>(k)].view;
}

}  // namespace

const CornerEigenView* interiorCornerEigen(int N) {
    if (N < 2 || N > kMaxCornerValence) return nullptr;
    static Published<ComputedValence, kMaxCornerValence> computed;
    return faceOf(*computed.get(N, computeInterior), 0);
}

const CornerEigenView* boundaryCornerEigen(int n, int k) {
    if (n < 3 || n > kMaxCornerValence || k < 0 || k >= std::max(1, n >> 1)) return nullptr;
    static Published<ComputedValence, kMaxCornerValence> computed;
    return faceOf(*computed.get(n, computeBoundary), k);
}

const CornerEigenView* boundaryDartEigen(int n, int k) {
    // The cut ring's valence is one more than the dart's, hence the + 1; n = 7 takes k = 0 to 2.
    if (n < 3 || n > kMaxDartValence + 1 || k < 0 || k >= std::max(1, n >> 1)) return nullptr;
    static Published<ComputedValence, kMaxDartValence + 1> computed;
    return faceOf(*computed.get(n, computeDart), k);
}

}  // namespace qelsubd
