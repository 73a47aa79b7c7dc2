#include "eigenbasis/CornerBuilder.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <string>

#include "eigenbasis/Eigenstructure.h"
#include "eigenbasis/SlotLayout.h"
#include "eigenbasis/Subdivision.h"
#include "eigenbasis/TableChecks.h"

namespace qelsubd::tables {

namespace {

// The point of slot 0 is left where it is.
Matrix fixedCentre(const SlotLayout& layout) {
    Matrix A = subdivisionMatrix(layout);
    A.row(0).setZero();
    A(0, 0) = 1;
    return A;
}

// The evaluator adds a Jordan term only where it expects one: at the 1/2
// of an odd boundary valence, nowhere else.
int jordanIndex(const Decomposition& d, bool expectChain, const std::string& name) {
    int chains = 0;
    int found = -1;
    for (int i = 0; i + 1 < static_cast<int>(d.J.rows()); ++i) {
        if (d.J(i, i + 1) == 0) continue;
        ++chains;
        found = i;
    }
    const bool expected = expectChain ? chains == 1 && d.values[found] == 0.5L : chains == 0;
    if (!expected) throw std::runtime_error("unexpected Jordan structure for " + name);
    return found;
}

// The ring block with its centre fixed, decomposed whole: it holds every
// Jordan chain and every eigenvalue that is not an outer one, and the face
// positions of a boundary valence share it.
struct FixedRing {
    Matrix S;
    BlockEigen eigen;
    Matrix inverse;
};

FixedRing fixedRing(const SlotLayout& layout) {
    FixedRing r;
    r.S = fixedCentre(layout).topLeftCorner(layout.ring, layout.ring);
    const Decomposition d = decomposeWhole(r.S, realEigenvalues(r.S));
    r.eigen.values = d.values;
    r.eigen.vectors = d.V;
    for (int i = 0; i + 1 < layout.ring; ++i)
        if (d.J(i, i + 1) != 0) r.eigen.jordan.push_back(i);
    r.inverse = d.Vinv;
    return r;
}

// The outer block's eigenvectors extend the ring's; the result in
// descending order, which keeps a chain's pair together (no outer
// eigenvalue is 1/2).
CornerConfiguration configuration(const SlotLayout& layout, const FixedRing& ring, bool expectChain,
                                  const std::string& name, TableReport& report) {
    const Matrix A = fixedCentre(layout);
    if (A.topLeftCorner(layout.ring, layout.ring) != ring.S)
        throw std::logic_error("ring block depends on the face position");
    const std::vector<Real>& order = layout.K - layout.ring == 7 ? kOuter7 : kOuter6;
    const Decomposition blocks =
        decomposeBlocks(A, ring.eigen, outerOf(A, layout.ring, order), &ring.inverse);
    std::vector<int> sorted(layout.K);
    std::iota(sorted.begin(), sorted.end(), 0);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](int a, int b) { return blocks.values[a] > blocks.values[b]; });
    const Decomposition d = permute(blocks, sorted);
    CornerConfiguration c;
    c.K = layout.K;
    c.jordan = jordanIndex(d, expectChain, name);
    const Matrix storedVinv = roundedToDouble(d.Vinv);
    check(eigenResidual(A, d), productResidual(storedVinv, d.V), name, report);
    report.jordanChains += c.jordan >= 0 ? 1 : 0;
    report.sharedEigenvalues += d.sharedEigenvalues;
    append(c.data, d.values);
    append(c.data, storedVinv);
    appendBlocks(c.data, layout, A, d.V, RingMethod::General);
    return c;
}

}  // namespace

CornerConfiguration interiorCorner(int N, TableReport& report) {
    if (N < 2) throw std::logic_error("interior corner valence");
    const SlotLayout layout = interiorLayout(N);
    return configuration(layout, fixedRing(layout), false,
                         "interior corner N = " + std::to_string(N), report);
}

std::vector<CornerConfiguration> boundaryCorners(int n, TableReport& report) {
    if (n < 3) throw std::logic_error("boundary corner valence");
    const FixedRing ring = fixedRing(boundaryLayout(n, 0));
    std::vector<CornerConfiguration> faces;
    for (int k = 0; k < std::max(1, n >> 1); ++k) {
        faces.push_back(configuration(
            boundaryLayout(n, k), ring, (n & 1) != 0,
            "boundary corner n = " + std::to_string(n) + ", k = " + std::to_string(k), report));
    }
    return faces;
}

}  // namespace qelsubd::tables
