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

enum class CentreRule { Fixed, Dart };

// The point of slot 0 is left where it is, or, at a dart of boundary
// valence n, moves by the smooth rule of interior valence n-1: the two
// sides of the sharp edge share that spoke's weight.
Matrix replacedCentre(const SlotLayout& layout, CentreRule rule) {
    Matrix A = subdivisionMatrix(layout);
    A.row(0).setZero();
    if (rule == CentreRule::Fixed) {
        A(0, 0) = 1;
        return A;
    }
    const int n = layout.ring / 2;
    const Real N = n - 1;
    A(0, 0) = 1.0L - 7.0L / (4.0L * N);
    for (int j = 0; j < n; ++j) {
        const bool side = j == 0 || j == n - 1;
        A(0, 2 * j + 1) = (side ? 0.5L : 1.0L) * 3.0L / (2.0L * N * N);
    }
    for (int j = 0; j + 1 < n; ++j) A(0, 2 * j + 2) = 1.0L / (4.0L * N * N);
    return A;
}

// The evaluator adds a Jordan term only where it expects one: at the 1/2
// of an odd boundary valence, nowhere else; a dart may have one there.
enum class Chains { None, OneAtHalf, AtMostOneAtHalf };

bool inRotation(const Decomposition& d, int i) {
    for (const RotationPair& pair : d.rotations)
        if (i == pair.index || i == pair.index + 1) return true;
    return false;
}

int jordanIndex(const Decomposition& d, Chains expect, const std::string& name) {
    int chains = 0;
    int found = -1;
    for (int i = 0; i + 1 < static_cast<int>(d.J.rows()); ++i) {
        if (d.J(i, i + 1) == 0 || inRotation(d, i)) continue;
        ++chains;
        found = i;
    }
    const bool atHalf = chains == 1 && d.values[found] == 0.5L;
    const bool expected = expect == Chains::None        ? chains == 0
                          : expect == Chains::OneAtHalf ? atHalf
                                                        : chains == 0 || atHalf;
    if (!expected) throw std::runtime_error("unexpected Jordan structure for " + name);
    return found;
}

// The evaluator takes at most one complex pair, below the subdominant
// eigenvalues: the limit tangents come from real eigenvectors.
void setRotation(const Decomposition& d, const std::string& name, CornerConfiguration& c) {
    if (d.rotations.empty()) return;
    const RotationPair& pair = d.rotations.front();
    if (d.rotations.size() > 1 || pair.index < 3 || !(pair.modulus < d.values[2] - 1e-9L))
        throw std::runtime_error("unexpected complex eigenvalues for " + name);
    c.rotation = pair.index;
    c.rotationAngle = static_cast<double>(pair.angle);
}

// The ring block with its centre row replaced, decomposed whole: it holds every
// Jordan chain and every eigenvalue that is not an outer one, and the face
// positions of a boundary valence share it.
struct FixedRing {
    Matrix S;
    BlockEigen eigen;
    Matrix inverse;
    Vector inverseRows;  // of |V^-1 V - I| over the ring, V^-1 as stored
    CentreRule rule = CentreRule::Fixed;
};

FixedRing fixedRing(const SlotLayout& layout, CentreRule rule) {
    FixedRing r;
    r.rule = rule;
    r.S = replacedCentre(layout, rule).topLeftCorner(layout.ring, layout.ring);
    // Only a dart's ring has a complex pair.
    const Decomposition d =
        decomposeWhole(r.S, rule == CentreRule::Dart ? ComplexPairs::Kept : ComplexPairs::Refused);
    r.eigen.values = d.values;
    r.eigen.vectors = d.V;
    r.eigen.rotations = d.rotations;
    for (int i = 0; i + 1 < layout.ring; ++i)
        if (d.J(i, i + 1) != 0 && !inRotation(d, i)) r.eigen.jordan.push_back(i);
    r.inverse = d.Vinv;
    r.inverseRows = residualRows(roundedToDouble(r.inverse), r.eigen.vectors);
    return r;
}

// The outer block's eigenvectors extend the ring's; the result in
// descending order, which keeps a chain's pair together (no outer
// eigenvalue is 1/2).
CornerConfiguration configuration(const SlotLayout& layout, const FixedRing& ring, Chains expect,
                                  const std::string& name, TableReport& report) {
    const Matrix A = replacedCentre(layout, ring.rule);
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
    c.jordan = jordanIndex(d, expect, name);
    setRotation(d, name, c);
    // The residual is the same in block order, where the ring's rows are
    // known already.
    const double inverse =
        lowerProductResidual(roundedToDouble(blocks.Vinv), blocks.V, ring.inverseRows);
    check(eigenResidual(A, d), inverse, name, report);
    const Matrix storedVinv = roundedToDouble(d.Vinv);
    report.jordanChains += c.jordan >= 0 ? 1 : 0;
    report.sharedEigenvalues += d.sharedEigenvalues;
    append(c.data, d.values);
    append(c.data, storedVinv);
    appendBlocks(c.data, layout, A, d.V, RingMethod::General);
    return c;
}

std::vector<CornerConfiguration> boundaryFaces(int n, CentreRule rule, Chains expect,
                                               const std::string& what, TableReport& report) {
    const FixedRing ring = fixedRing(boundaryLayout(n, 0), rule);
    std::vector<CornerConfiguration> faces;
    for (int k = 0; k < std::max(1, n >> 1); ++k) {
        faces.push_back(configuration(
            boundaryLayout(n, k), ring, expect,
            what + " n = " + std::to_string(n) + ", k = " + std::to_string(k), report));
    }
    return faces;
}

}  // namespace

CornerConfiguration interiorCorner(int N, TableReport& report) {
    if (N < 2) throw std::logic_error("interior corner valence");
    const SlotLayout layout = interiorLayout(N);
    return configuration(layout, fixedRing(layout, CentreRule::Fixed), Chains::None,
                         "interior corner N = " + std::to_string(N), report);
}

std::vector<CornerConfiguration> boundaryCorners(int n, TableReport& report) {
    if (n < 3) throw std::logic_error("boundary corner valence");
    return boundaryFaces(n, CentreRule::Fixed, (n & 1) != 0 ? Chains::OneAtHalf : Chains::None,
                         "boundary corner", report);
}

std::vector<CornerConfiguration> boundaryDarts(int n, TableReport& report) {
    if (n < 3) throw std::logic_error("dart valence");
    return boundaryFaces(n, CentreRule::Dart, Chains::AtMostOneAtHalf, "dart", report);
}

}  // namespace qelsubd::tables
