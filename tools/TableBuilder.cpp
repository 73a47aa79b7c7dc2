/*
 * Turns the subdivision matrix of each supported valence into flat runs of doubles: eigenvalues,
 * inverse eigenvectors and the eigenbasis as bicubic nets. Each matrix is split into a ring and an
 * outer block, decomposed in extended precision, checked, and appended. The output carries no
 * headers or offsets, so the order of the append calls is the file format. Boundary valences share
 * one ring decomposition across all k and store the shared pieces once. The report gathers the
 * worst residuals over a whole table.
 */
#include "TableBuilder.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <string>

#include "Eigenstructure.h"
#include "SlotLayout.h"
#include "Subdivision.h"

namespace qelsubd::tables {

namespace {

// Both checks must hold for every configuration.
constexpr double kResidualLimit = 1e-12;

const std::vector<Real> kOuter7 = {1 / 64.0L, 1 / 8.0L,  1 / 16.0L, 1 / 32.0L,
                                   1 / 8.0L,  1 / 16.0L, 1 / 32.0L};
// Built from kOuter7, so it must stay below it: namespace-scope objects are initialized in order
// of definition. Being a prefix, it lets one list of seven eigenvalues also serve k = 0.
const std::vector<Real> kOuter6(kOuter7.begin(), kOuter7.begin() + 6);
const std::vector<Real> kOuter5 = {1 / 64.0L, 1 / 16.0L, 1 / 8.0L, 1 / 16.0L, 1 / 8.0L};

Real infNorm(const Matrix& M) { return M.cwiseAbs().rowwise().sum().maxCoeff(); }

// Drops to the precision the table keeps and returns to Real, so that check() measures the inverse
// a reader will get.
Matrix roundedToDouble(const Matrix& M) { return M.cast<double>().cast<Real>(); }

// The eigen residual is relative to the norm of A, while the inverse residual is absolute, its
// target being the identity. Throws when either limit is missed, which ends the whole generation.
void check(const Matrix& A, const Decomposition& d, const Matrix& storedVinv,
           const std::string& name, TableReport& report) {
    const double eigen = static_cast<double>(infNorm(A * d.V - d.V * d.J) / infNorm(A));
    const Matrix identity = Matrix::Identity(A.rows(), A.cols());
    const double inverse = static_cast<double>(infNorm(storedVinv * d.V - identity));
    report.eigen = std::max(report.eigen, eigen);
    report.inverse = std::max(report.inverse, inverse);
    // Written as negated comparisons so that a NaN residual fails too.
    if (!(eigen < kResidualLimit) || !(inverse < kResidualLimit)) {
        throw std::runtime_error(name + ": residual " + std::to_string(eigen) + ", inverse " +
                                 std::to_string(inverse));
    }
}

void append(std::vector<double>& out, const Matrix& M) {
    // Explicit loops fix row-major order in the output, whatever the storage order of Matrix.
    for (int i = 0; i < M.rows(); ++i) {
        for (int j = 0; j < M.cols(); ++j) out.push_back(static_cast<double>(M(i, j)));
    }
}

void append(std::vector<double>& out, const std::vector<Real>& values) {
    for (Real v : values) out.push_back(static_cast<double>(v));
}

// Row i of block b: the bicubic net of eigenbasis function i on sub-patch b.
void appendBlocks(std::vector<double>& out, const SlotLayout& layout, const Matrix& A,
                  const Matrix& V) {
    for (int b = 0; b < 3; ++b) append(out, (subPatchNet(layout, A, b) * V).transpose());
}

BlockEigen outerOf(const Matrix& A, int ring, const std::vector<Real>& order) {
    const int m = static_cast<int>(A.rows()) - ring;
    return decomposeOuter(A.bottomRightCorner(m, m), order);
}

void appendInterior(int N, std::vector<double>& out, TableReport& report) {
    const SlotLayout layout = interiorLayout(N);
    const Matrix A = subdivisionMatrix(layout);
    const BlockEigen ring = decomposeRing(A.topLeftCorner(layout.ring, layout.ring));
    if (!ring.jordan.empty()) throw std::runtime_error("interior ring block not diagonalizable");
    std::vector<Real> outerOrder = kOuter7;
    std::sort(outerOrder.begin(), outerOrder.end(), std::greater<Real>());
    const Decomposition blocks = decomposeBlocks(A, ring, outerOf(A, layout.ring, outerOrder));

    std::vector<int> order(layout.K);
    std::iota(order.begin(), order.end(), 0);
    // Stable, so among exactly equal eigenvalues the ring columns, which come first in block
    // order, stay ahead of the outer ones.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return blocks.values[a] > blocks.values[b]; });
    const Decomposition d = permute(blocks, order);

    const Matrix storedVinv = roundedToDouble(d.Vinv);
    check(A, d, storedVinv, "interior N = " + std::to_string(N), report);
    report.imaginary = std::max(report.imaginary, static_cast<double>(ring.largestImaginary));
    report.sharedEigenvalues += d.sharedEigenvalues;
    append(out, d.values);
    append(out, storedVinv);
    appendBlocks(out, layout, A, d.V);
}

// The evaluator adds the Jordan term at this index without reading it.
int expectedJordanIndex(int n) {
    // For example n = 5 gives 6 % 4 = 2 and index 2, n = 4 gives index 4, and n = 3 gives -1,
    // meaning no chain.
    switch ((n + 1) % 4) {
        case 2: return (n - 1) / 2;
        case 1:
        case 3: return n;
        default: return -1;
    }
}

const std::vector<Real>& outerOrder(int n, int k) {
    if (n == 2) return kOuter5;
    return k == 0 ? kOuter6 : kOuter7;
}

struct BoundaryConfiguration {
    SlotLayout layout;
    Matrix A;
    Decomposition d;
};

BoundaryConfiguration boundaryConfiguration(int n, int k, const BlockEigen& ring) {
    BoundaryConfiguration c{boundaryLayout(n, k), Matrix(), Decomposition()};
    c.A = subdivisionMatrix(c.layout);
    // The caller decomposes the ring block once, for k = 0, and reuses it here. That holds only if
    // the block is identical for every k, hence the exact comparison.
    if (c.A.topLeftCorner(2 * n, 2 * n) !=
        subdivisionMatrix(boundaryLayout(n, 0)).topLeftCorner(2 * n, 2 * n)) {
        throw std::logic_error("ring block depends on k");
    }
    c.d = decomposeBlocks(c.A, ring, outerOf(c.A, 2 * n, outerOrder(n, k)));
    return c;
}

// The outer blocks are the same for every valence; keep the first ones.
void checkSameOuterInverse(Matrix& kept, const Matrix& W, const std::string& name) {
    // The first call stores its matrix; later valences must match it exactly, after rounding to
    // double.
    if (kept.size() == 0) kept = W;
    if (kept != W) throw std::logic_error(name + " depends on the valence");
}

void appendBoundary(int n, std::vector<double>& out, TableReport& report, Matrix& keptW6,
                    Matrix& keptW7) {
    const int ring = 2 * n;
    // Gives 1 for n = 2 and 3, 2 for n = 4, and 10 for n = 20.
    const int faces = n >> 1;  // k = 0 only for n = 2, 3
    const SlotLayout first = boundaryLayout(n, 0);
    const BlockEigen ringEigen = decomposeRing(subdivisionMatrix(first).topLeftCorner(ring, ring));
    const int jordan = ringEigen.jordan.empty() ? -1 : ringEigen.jordan.front();
    if (ringEigen.jordan.size() > 1 || jordan != expectedJordanIndex(n)) {
        throw std::runtime_error("unexpected Jordan structure for n = " + std::to_string(n));
    }
    report.jordanChains += static_cast<int>(ringEigen.jordan.size());
    report.imaginary = std::max(report.imaginary, static_cast<double>(ringEigen.largestImaginary));

    std::vector<BoundaryConfiguration> configs;
    for (int k = 0; k < faces; ++k) configs.push_back(boundaryConfiguration(n, k, ringEigen));

    // The last k has the longest eigenvalue list. The lists of the other k are equal to it or, for
    // k = 0, a prefix of it, so one copy is enough.
    const Decomposition& widest = configs.back().d;
    append(out, widest.values);
    // A is block lower triangular, so this corner of the inverse depends on the ring block alone
    // and is the same for every k.
    const Matrix U = roundedToDouble(configs.front().d.Vinv.topLeftCorner(ring, ring));
    append(out, U);
    if (n >= 4) {
        const Matrix W7 = roundedToDouble(widest.Vinv.bottomRightCorner(7, 7));
        checkSameOuterInverse(keptW7, W7, "W7");
        append(out, W7);
    }
    const int m0 = configs.front().layout.K - ring;
    const Matrix W6 = roundedToDouble(configs.front().d.Vinv.bottomRightCorner(m0, m0));
    // Skipped for n = 2, whose outer block is 5 x 5 and could not match the 6 x 6 one of the other
    // valences.
    if (n >= 3) checkSameOuterInverse(keptW6, W6, "W6");
    append(out, W6);

    for (int k = 0; k < faces; ++k) {
        const BoundaryConfiguration& c = configs[k];
        const int m = c.layout.K - ring;
        const Matrix E = roundedToDouble(c.d.Vinv.bottomLeftCorner(m, ring));
        // The inverse is put together again from the rounded pieces, with U taken from k = 0, so
        // the check covers the split form. The upper right block stays zero, as in A.
        Matrix stored = Matrix::Zero(c.layout.K, c.layout.K);
        stored.topLeftCorner(ring, ring) = U;
        stored.bottomLeftCorner(m, ring) = E;
        stored.bottomRightCorner(m, m) = roundedToDouble(c.d.Vinv.bottomRightCorner(m, m));
        check(c.A, c.d, stored, "boundary n = " + std::to_string(n) + ", k = " + std::to_string(k),
              report);
        report.sharedEigenvalues += c.d.sharedEigenvalues;
        append(out, E);
        appendBlocks(out, c.layout, c.A, c.d.V);
    }
}

}  // namespace

std::vector<double> buildInteriorTable(TableReport& report) {
    std::vector<double> out;
    for (int N = 3; N <= 50; ++N) appendInterior(N, out, report);
    return out;
}

std::vector<double> buildBoundaryTable(TableReport& report) {
    std::vector<double> out;
    Matrix keptW6, keptW7;
    // The kept matrices outlive the loop so that each valence is compared with the first one that
    // set them.
    for (int n = 2; n <= 20; ++n) appendBoundary(n, out, report, keptW6, keptW7);
    return out;
}

}  // namespace qelsubd::tables
