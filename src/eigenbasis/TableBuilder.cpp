#include "eigenbasis/TableBuilder.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

#include "eigenbasis/Eigenstructure.h"
#include "eigenbasis/RingSymmetry.h"
#include "eigenbasis/SlotLayout.h"
#include "eigenbasis/Subdivision.h"
#include "eigenbasis/TableChecks.h"

namespace qelsubd::tables {

namespace {

const std::vector<Real> kOuter5 = {1 / 64.0L, 1 / 16.0L, 1 / 8.0L, 1 / 16.0L, 1 / 8.0L};

// The inverse of a ring's eigenvectors: the committed tables were made
// with full pivoting in extended precision. At run time the inverse is
// taken in double and refined by one Newton step, X + X (I - R X), whose
// residual alone needs the extended precision: as accurate on these well
// conditioned bases, and about three times faster at large valences.
Matrix ringInverse(const Matrix& vectors, RingMethod method) {
    if (method == RingMethod::General) return vectors.fullPivLu().inverse();
    const Eigen::MatrixXd inverse = vectors.cast<double>().partialPivLu().inverse();
    const Matrix X = inverse.cast<Real>();
    const Matrix residual = Matrix::Identity(vectors.rows(), vectors.cols()) - vectors * X;
    return X + (inverse * residual.cast<double>()).cast<Real>();
}

Decomposition interiorBlocks(const Matrix& A, const SlotLayout& layout, const BlockEigen& ring,
                             RingMethod method) {
    std::vector<Real> outerOrder = kOuter7;
    std::sort(outerOrder.begin(), outerOrder.end(), std::greater<Real>());
    const Matrix inverse = ringInverse(ring.vectors, method);
    const Decomposition blocks =
        decomposeBlocks(A, ring, outerOf(A, layout.ring, outerOrder), &inverse);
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
    const Decomposition d = N == 2 ? valenceTwo(A, ring) : interiorBlocks(A, layout, ring, method);
    checkInteriorJordan(N, d);

    const Matrix storedVinv = roundedToDouble(d.Vinv);
    check(eigenResidual(A, d), productResidual(storedVinv, d.V),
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
    r.inverse = ringInverse(r.eigen.vectors, method);
    r.U = roundedToDouble(r.inverse);
    r.inverseResidual = productResidual(r.U, r.eigen.vectors);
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

// One face position's part of the table and what its checks found.
struct FacePosition {
    std::vector<double> data;  // E_k, x_0, x_1, x_2
    double eigen = 0.0;
    double inverse = 0.0;
    int sharedEigenvalues = 0;
};

FacePosition facePosition(const BoundaryRing& shared, const BoundaryConfiguration& c,
                          RingMethod method) {
    const int ring = 2 * shared.n;
    const int m = c.layout.K - ring;
    FacePosition p;
    const Matrix E = roundedToDouble(c.d.Vinv.bottomLeftCorner(m, ring));
    p.inverse = std::max(shared.inverseResidual,
                         outerInverseResidual(shared, c, E, storedOuterInverse(c, ring)));
    p.eigen = eigenResidual(c.A, c.d);
    p.sharedEigenvalues = c.d.sharedEigenvalues;
    append(p.data, E);
    appendBlocks(p.data, c.layout, c.A, c.d.V, method);
    return p;
}

// Face positions are independent: large valences compute them side by side,
// each in its own memory (some 40 MB at valence 300), so a few at a time.
// Plain threads that take the next position, not tasks: the caller may hold
// the lock of a valence being computed, and a thread waiting in a task
// scheduler could pick up work that waits for that lock.
template <class Compute>
void forEachFacePosition(int faces, Compute compute) {
    const int workers =
        std::min({6, faces / 4, static_cast<int>(std::thread::hardware_concurrency())});
    if (workers < 2) {
        for (int k = 0; k < faces; ++k) compute(k);
        return;
    }
    std::atomic<int> next{0};
    std::exception_ptr failure;
    std::mutex failureMutex;
    auto work = [&] {
        for (int k = next++; k < faces; k = next++) {
            try {
                compute(k);
            } catch (...) {
                std::lock_guard<std::mutex> lock(failureMutex);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> threads;
    try {
        for (int t = 1; t < workers; ++t) threads.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer helpers: the calling thread takes what they leave.
    } catch (...) {
        // Out of memory: the helpers started stop at their next position.
        next = faces;
        for (std::thread& thread : threads) thread.join();
        throw;
    }
    work();
    for (std::thread& thread : threads) thread.join();
    if (failure) std::rethrow_exception(failure);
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

    // At large valences the configurations do not fit in memory together:
    // these two are kept for the parts every position shares.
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

    std::vector<FacePosition> positions(static_cast<std::size_t>(faces));
    auto compute = [&](int k) {
        FacePosition& p = positions[static_cast<std::size_t>(k)];
        if (k == 0) {
            p = facePosition(shared, first, method);
        } else if (k == faces - 1) {
            p = facePosition(shared, widest, method);
        } else {
            p = facePosition(shared, boundaryConfiguration(shared, k), method);
        }
    };
    forEachFacePosition(faces, compute);
    for (int k = 0; k < faces; ++k) {
        const FacePosition& p = positions[static_cast<std::size_t>(k)];
        check(p.eigen, p.inverse,
              "boundary n = " + std::to_string(n) + ", k = " + std::to_string(k), report);
        report.sharedEigenvalues += p.sharedEigenvalues;
        out.insert(out.end(), p.data.begin(), p.data.end());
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
