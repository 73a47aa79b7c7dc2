#include "eigenbasis/TableBuilder.h"

#include <Eigen/SparseCore>
#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <string>

#include "eigenbasis/Eigenstructure.h"
#include "eigenbasis/RingSymmetry.h"
#include "eigenbasis/SlotLayout.h"
#include "eigenbasis/Subdivision.h"

namespace qelsubd::tables {

namespace {

// Both checks must hold for every configuration.
constexpr double kResidualLimit = 1e-12;

const std::vector<Real> kOuter7 = {1 / 64.0L, 1 / 8.0L,  1 / 16.0L, 1 / 32.0L,
                                   1 / 8.0L,  1 / 16.0L, 1 / 32.0L};
const std::vector<Real> kOuter6(kOuter7.begin(), kOuter7.begin() + 6);
const std::vector<Real> kOuter5 = {1 / 64.0L, 1 / 16.0L, 1 / 8.0L, 1 / 16.0L, 1 / 8.0L};

using Sparse = Eigen::SparseMatrix<Real>;

Real infNorm(const Matrix& M) { return M.cwiseAbs().rowwise().sum().maxCoeff(); }

Matrix roundedToDouble(const Matrix& M) { return M.cast<double>().cast<Real>(); }

// ||A V - V J|| / ||A||, with A and J as the sparse matrices they are.
double eigenResidual(const Matrix& A, const Decomposition& d) {
    const Sparse As = A.sparseView();
    const Sparse Js = d.J.sparseView();
    const Matrix R = As * d.V - d.V * Js;
    return static_cast<double>(infNorm(R) / infNorm(A));
}

void check(double eigen, double inverse, const std::string& name, TableReport& report) {
    report.eigen = std::max(report.eigen, eigen);
    report.inverse = std::max(report.inverse, inverse);
    if (!(eigen < kResidualLimit) || !(inverse < kResidualLimit)) {
        throw std::runtime_error(name + ": residual " + std::to_string(eigen) + ", inverse " +
                                 std::to_string(inverse));
    }
}

void append(std::vector<double>& out, const Matrix& M) {
    for (int i = 0; i < M.rows(); ++i) {
        for (int j = 0; j < M.cols(); ++j) out.push_back(static_cast<double>(M(i, j)));
    }
}

void append(std::vector<double>& out, const std::vector<Real>& values) {
    for (Real v : values) out.push_back(static_cast<double>(v));
}

// Row i of block b: the bicubic net of eigenbasis function i on sub-patch b.
// The nets are sparse; the committed tables come from the dense product.
void appendBlocks(std::vector<double>& out, const SlotLayout& layout, const Matrix& A,
                  const Matrix& V, RingMethod method) {
    for (int b = 0; b < 3; ++b) {
        const Matrix net = subPatchNet(layout, A, b);
        if (method == RingMethod::General) {
            append(out, (net * V).transpose());
        } else {
            const Sparse sparse = net.sparseView();
            append(out, Matrix(sparse * V).transpose());
        }
    }
}

BlockEigen outerOf(const Matrix& A, int ring, const std::vector<Real>& order) {
    const int m = static_cast<int>(A.rows()) - ring;
    return decomposeOuter(A.bottomRightCorner(m, m), order);
}

Decomposition interiorBlocks(const Matrix& A, const SlotLayout& layout, const BlockEigen& ring) {
    std::vector<Real> outerOrder = kOuter7;
    std::sort(outerOrder.begin(), outerOrder.end(), std::greater<Real>());
    const Decomposition blocks = decomposeBlocks(A, ring, outerOf(A, layout.ring, outerOrder));
    std::vector<int> order(layout.K);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return blocks.values[a] > blocks.values[b]; });
    return permute(blocks, order);
}

// Valence 2: the ring eigenvalue 1/8 meets the two of the outer block and
// couples to them, so A has a Jordan chain across the blocks; the matrix is
// small enough to decompose whole.
Decomposition valenceTwo(const Matrix& A, const BlockEigen& ring) {
    std::vector<Real> values = ring.values;
    values.insert(values.end(), kOuter7.begin(), kOuter7.end());
    return decomposeWhole(A, values);
}

// The evaluator adds a Jordan term only where it expects one: at (4, 5),
// eigenvalue 1/8, for valence 2, nowhere else.
void checkInteriorJordan(int N, const Decomposition& d) {
    const int K = static_cast<int>(d.J.rows());
    for (int i = 0; i + 1 < K; ++i) {
        const bool expected = N == 2 && i == 4;
        if ((d.J(i, i + 1) != 0) != expected)
            throw std::runtime_error("unexpected Jordan structure for interior N = " +
                                     std::to_string(N));
    }
    if (N == 2 && d.values[4] != 0.125L) throw std::runtime_error("valence 2: chain not at 1/8");
}

void appendInterior(int N, RingMethod method, std::vector<double>& out, TableReport& report) {
    const SlotLayout layout = interiorLayout(N);
    const Matrix A = subdivisionMatrix(layout);
    const BlockEigen ring = method == RingMethod::General || N == 2
                                ? decomposeRing(A.topLeftCorner(layout.ring, layout.ring))
                                : decomposeInteriorRing(N);
    if (!ring.jordan.empty()) throw std::runtime_error("interior ring block not diagonalizable");
    const Decomposition d = N == 2 ? valenceTwo(A, ring) : interiorBlocks(A, layout, ring);
    checkInteriorJordan(N, d);

    const Matrix storedVinv = roundedToDouble(d.Vinv);
    const Matrix identity = Matrix::Identity(layout.K, layout.K);
    check(eigenResidual(A, d), static_cast<double>(infNorm(storedVinv * d.V - identity)),
          "interior N = " + std::to_string(N), report);
    report.imaginary = std::max(report.imaginary, static_cast<double>(ring.largestImaginary));
    report.sharedEigenvalues += d.sharedEigenvalues;
    append(out, d.values);
    append(out, storedVinv);
    appendBlocks(out, layout, A, d.V, method);
}

// The evaluator adds the Jordan term at this index without reading it.
int expectedJordanIndex(int n) {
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

// What every face position of one boundary valence shares.
struct BoundaryRing {
    int n = 0;
    Matrix S;
    BlockEigen eigen;
    Matrix inverse;                // of eigen.vectors
    Matrix U;                      // inverse as stored
    double inverseResidual = 0.0;  // ||U R - I||: the ring rows of V^-1 V - I
};

BoundaryRing boundaryRing(int n, RingMethod method) {
    BoundaryRing r;
    r.n = n;
    const int ring = 2 * n;
    r.S = subdivisionMatrix(boundaryLayout(n, 0)).topLeftCorner(ring, ring);
    r.eigen = method == RingMethod::General ? decomposeRing(r.S) : decomposeBoundaryRing(n, r.S);
    r.inverse = r.eigen.vectors.fullPivLu().inverse();
    r.U = roundedToDouble(r.inverse);
    r.inverseResidual =
        static_cast<double>(infNorm(r.U * r.eigen.vectors - Matrix::Identity(ring, ring)));
    return r;
}

struct BoundaryConfiguration {
    SlotLayout layout;
    Matrix A;
    Decomposition d;
};

BoundaryConfiguration boundaryConfiguration(const BoundaryRing& ring, int k) {
    const int n = ring.n;
    BoundaryConfiguration c{boundaryLayout(n, k), Matrix(), Decomposition()};
    c.A = subdivisionMatrix(c.layout);
    if (c.A.topLeftCorner(2 * n, 2 * n) != ring.S)
        throw std::logic_error("ring block depends on k");
    c.d = decomposeBlocks(c.A, ring.eigen, outerOf(c.A, 2 * n, outerOrder(n, k)), &ring.inverse);
    return c;
}

// The outer blocks are the same for every valence; keep the first ones.
void checkSameOuterInverse(Matrix* kept, const Matrix& W, const std::string& name) {
    if (!kept) return;
    if (kept->size() == 0) *kept = W;
    if (*kept != W) throw std::logic_error(name + " depends on the valence");
}

Matrix storedOuterInverse(const BoundaryConfiguration& c, int ring) {
    const int m = c.layout.K - ring;
    return roundedToDouble(c.d.Vinv.bottomRightCorner(m, m));
}

// V^-1 = [[U, 0], [E, W]] and V = [[R, 0], [X, Q]]: the outer rows of
// V^-1 V - I are [E R + W X, W Q - I].
double outerInverseResidual(const BoundaryRing& ring, const BoundaryConfiguration& c,
                            const Matrix& E, const Matrix& W) {
    const int r = 2 * ring.n;
    const int m = c.layout.K - r;
    Matrix rows(m, c.layout.K);
    rows.leftCols(r) = E * ring.eigen.vectors + W * c.d.V.bottomLeftCorner(m, r);
    rows.rightCols(m) = W * c.d.V.bottomRightCorner(m, m) - Matrix::Identity(m, m);
    return static_cast<double>(infNorm(rows));
}

void appendBoundary(int n, RingMethod method, std::vector<double>& out, TableReport& report,
                    Matrix* keptW6, Matrix* keptW7) {
    const int ring = 2 * n;
    const int faces = n >> 1;  // k = 0 only for n = 2, 3
    const BoundaryRing shared = boundaryRing(n, method);
    const BlockEigen& ringEigen = shared.eigen;
    const int jordan = ringEigen.jordan.empty() ? -1 : ringEigen.jordan.front();
    if (ringEigen.jordan.size() > 1 || jordan != expectedJordanIndex(n)) {
        throw std::runtime_error("unexpected Jordan structure for n = " + std::to_string(n));
    }
    report.jordanChains += static_cast<int>(ringEigen.jordan.size());
    report.imaginary = std::max(report.imaginary, static_cast<double>(ringEigen.largestImaginary));

    // Configurations one at a time: at large valences they do not fit in
    // memory together.
    const BoundaryConfiguration first = boundaryConfiguration(shared, 0);
    const BoundaryConfiguration widest =
        faces > 1 ? boundaryConfiguration(shared, faces - 1) : BoundaryConfiguration();
    const Decomposition& widestD = faces > 1 ? widest.d : first.d;
    append(out, widestD.values);
    append(out, shared.U);
    if (n >= 4) {
        const Matrix W7 = roundedToDouble(widestD.Vinv.bottomRightCorner(7, 7));
        checkSameOuterInverse(keptW7, W7, "W7");
        append(out, W7);
    }
    const Matrix W6 = storedOuterInverse(first, ring);
    if (n >= 3) checkSameOuterInverse(keptW6, W6, "W6");
    append(out, W6);

    for (int k = 0; k < faces; ++k) {
        const BoundaryConfiguration c = k == 0           ? first
                                        : k == faces - 1 ? widest
                                                         : boundaryConfiguration(shared, k);
        const int m = c.layout.K - ring;
        const Matrix E = roundedToDouble(c.d.Vinv.bottomLeftCorner(m, ring));
        const double inverse =
            std::max(shared.inverseResidual,
                     outerInverseResidual(shared, c, E, storedOuterInverse(c, ring)));
        check(eigenResidual(c.A, c.d), inverse,
              "boundary n = " + std::to_string(n) + ", k = " + std::to_string(k), report);
        report.sharedEigenvalues += c.d.sharedEigenvalues;
        append(out, E);
        appendBlocks(out, c.layout, c.A, c.d.V, method);
    }
}

}  // namespace

std::vector<double> interiorValence(int N, RingMethod method, TableReport& report) {
    std::vector<double> out;
    appendInterior(N, method, out, report);
    return out;
}

std::vector<double> boundaryValence(int n, RingMethod method, TableReport& report) {
    std::vector<double> out;
    appendBoundary(n, method, out, report, nullptr, nullptr);
    return out;
}

std::vector<double> buildInteriorTable(TableReport& report) {
    std::vector<double> out;
    for (int N = 3; N <= 50; ++N) appendInterior(N, RingMethod::General, out, report);
    return out;
}

std::vector<double> buildBoundaryTable(TableReport& report) {
    std::vector<double> out;
    Matrix keptW6, keptW7;
    for (int n = 2; n <= 20; ++n)
        appendBoundary(n, RingMethod::General, out, report, &keptW6, &keptW7);
    return out;
}

}  // namespace qelsubd::tables
