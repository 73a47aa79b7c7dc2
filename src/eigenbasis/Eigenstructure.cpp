#include "eigenbasis/Eigenstructure.h"

#include <Eigen/Eigenvalues>
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <numeric>
#include <stdexcept>
#include <string>
#include <utility>

namespace qelsubd::tables {

namespace {

// Ring and outer eigenvalues closer than this are treated as equal.
constexpr Real kEqualTolerance = 1e-12L;

std::string str(Real x) { return std::to_string(static_cast<double>(x)); }

// Deterministic pseudo-random vector: its projection onto an eigenspace
// picks the basis and sign there independently of the solver's own choice.
Vector genericVector(int size, int index) {
    uint64_t state = 0x9E3779B97F4A7C15ULL * static_cast<uint64_t>(index + 1);
    Vector z(size);
    for (int i = 0; i < size; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        z(i) = static_cast<Real>(static_cast<int64_t>(state >> 11) - (int64_t{1} << 52)) /
               static_cast<Real>(int64_t{1} << 52);
    }
    return z;
}

}  // namespace

Matrix nullSpace(const Matrix& M) {
    Eigen::ColPivHouseholderQR<Matrix> qr(M.transpose());
    const Matrix R = qr.matrixR();
    const Real scale = std::max(std::abs(R(0, 0)), Real(1));
    int rank = 0;
    for (int i = 0; i < M.rows(); ++i) {
        const Real d = std::abs(R(i, i));
        if (d > 1e-8L * scale) {
            ++rank;
        } else if (d > 1e-14L * scale) {
            throw std::runtime_error("ambiguous rank, pivot " + str(d));
        }
    }
    // Only the last columns of Q: forming all of it would cost a full
    // product per call.
    const Eigen::Index nullity = M.rows() - rank;
    return qr.householderQ() * Matrix::Identity(M.rows(), M.rows()).rightCols(nullity);
}

Matrix canonicalBasis(const Matrix& N) {
    Matrix basis(N.rows(), N.cols());
    for (int j = 0; j < N.cols(); ++j) {
        Vector y = N * (N.transpose() * genericVector(static_cast<int>(N.rows()), j));
        for (int p = 0; p < j; ++p) y -= basis.col(p).dot(y) * basis.col(p);
        if (y.norm() < 1e-6L) throw std::runtime_error("generic vector nearly orthogonal");
        basis.col(j) = y / y.norm();
    }
    return basis;
}

Real snapDyadic(Real value) {
    if (std::abs(value) < kEqualTolerance) return 0;
    for (int j = 0; j <= 12; ++j) {
        const Real dyadic = std::ldexp(Real(1), -j);
        if (std::abs(value - dyadic) < kEqualTolerance) return dyadic;
    }
    return value;
}

namespace {

using SolverValues = Eigen::EigenSolver<Matrix>::EigenvalueType;

SolverValues solverValues(const Matrix& A) {
    Eigen::EigenSolver<Matrix> solver(A, false);
    if (solver.info() != Eigen::Success) throw std::runtime_error("eigensolver failed");
    return solver.eigenvalues();
}

// The general solver's eigenvectors, one run for the whole matrix.
struct SolverVectors {
    SolverValues values;
    Matrix vectors;  // real: a real eigenvalue's column is its eigenvector
};

SolverVectors solverVectors(const Matrix& A) {
    Eigen::EigenSolver<Matrix> solver(A, true);
    if (solver.info() != Eigen::Success) throw std::runtime_error("eigensolver failed");
    return {solver.eigenvalues(), solver.pseudoEigenvectors()};
}

struct Cluster {
    Real value;
    int size;
};

// Clusters of the solver's eigenvalues, by real part descending. Complex
// ones are refused unless `pairs` takes them: then each simple pair is kept
// once, by its value of positive imaginary part.
std::vector<Cluster> realClusters(const SolverValues& solverValues, Real& largestImaginary,
                                  std::vector<std::complex<Real>>* pairs = nullptr) {
    std::vector<std::complex<Real>> values(solverValues.data(),
                                           solverValues.data() + solverValues.size());
    std::sort(values.begin(), values.end(),
              [](const auto& a, const auto& b) { return a.real() > b.real(); });
    std::vector<Cluster> clusters;
    for (std::size_t i = 0; i < values.size();) {
        std::size_t j = i;
        Real sum = 0, imag = 0;
        while (j < values.size() && std::abs(values[j] - values[i]) < kClusterTolerance) {
            sum += values[j].real();
            imag = std::max(imag, std::abs(values[j].imag()));
            ++j;
        }
        const int size = static_cast<int>(j - i);
        if (imag > kClusterTolerance) {
            if (pairs == nullptr) throw std::runtime_error("complex ring eigenvalue");
            if (size != 1) throw std::runtime_error("repeated complex eigenvalue");
            if (values[i].imag() > 0) pairs->push_back(values[i]);
            i = j;
            continue;
        }
        largestImaginary = std::max(largestImaginary, imag);
        clusters.push_back({snapDyadic(sum / size), size});
        i = j;
    }
    return clusters;
}

Matrix shifted(const Matrix& M, Real lambda) {
    return M - lambda * Matrix::Identity(M.rows(), M.cols());
}

const RotationPair* rotationAt(const std::vector<RotationPair>& pairs, int column) {
    for (const RotationPair& pair : pairs)
        if (pair.index == column) return &pair;
    return nullptr;
}

// The outer rows of a rotation's two columns: X B - W X = T R, solved row
// by row in W's eigenbasis (Z = Q^-1 T R); B has no real eigenvalue, so no
// outer one meets it.
Matrix rotationRows(const RotationPair& pair, const Matrix& Q, const Matrix& Z,
                    const BlockEigen& outer) {
    Matrix Y(Z.rows(), 2);
    for (int j = 0; j < Z.rows(); ++j)
        solveRotationRow(pair, outer.values[j], Z(j, 0), Z(j, 1), Y(j, 0), Y(j, 1));
    return Q * Y;
}

}  // namespace

BlockEigen decomposeRing(const Matrix& S) {
    BlockEigen ring;
    ring.vectors.resize(S.rows(), S.cols());
    int column = 0;
    for (const Cluster& cluster : realClusters(solverValues(S), ring.largestImaginary)) {
        const Matrix M = shifted(S, cluster.value);
        const Matrix N = nullSpace(M);
        const int geometric = static_cast<int>(N.cols());
        if (geometric == cluster.size) {
            ring.vectors.middleCols(column, geometric) = canonicalBasis(N);
        } else if (cluster.size == 2 && geometric == 1) {
            const Vector v = canonicalBasis(N).col(0);
            Eigen::CompleteOrthogonalDecomposition<Matrix> cod;
            cod.setThreshold(1e-12L);
            cod.compute(M);
            Vector y = cod.solve(v);
            if ((M * y - v).norm() > 1e-14L) throw std::runtime_error("no Jordan chain");
            y -= v.dot(y) * v;
            ring.vectors.col(column) = v;
            ring.vectors.col(column + 1) = y;
            ring.jordan.push_back(column);
        } else {
            throw std::runtime_error("eigenvalue " + str(cluster.value) + " of multiplicity " +
                                     std::to_string(cluster.size) + " has " +
                                     std::to_string(geometric) + " eigenvectors");
        }
        for (int i = 0; i < cluster.size; ++i) ring.values.push_back(cluster.value);
        column += cluster.size;
    }
    if (ring.values.front() != 1) throw std::runtime_error("leading eigenvalue is not 1");
    // Subdivision reproduces constants: scale that eigenvector to all ones.
    ring.vectors.col(0) /= ring.vectors(0, 0);
    return ring;
}

BlockEigen decomposeOuter(const Matrix& W, const std::vector<Real>& order) {
    if (static_cast<int>(order.size()) != W.rows()) throw std::logic_error("outer order size");
    BlockEigen outer;
    outer.values = order;
    outer.vectors.resize(W.rows(), W.cols());
    std::vector<bool> done(order.size(), false);
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (done[i]) continue;
        const Matrix basis = canonicalBasis(nullSpace(shifted(W, order[i])));
        int next = 0;
        for (std::size_t j = i; j < order.size(); ++j) {
            if (order[j] != order[i]) continue;
            if (next >= basis.cols()) throw std::runtime_error("outer eigenvalue " + str(order[i]));
            outer.vectors.col(static_cast<int>(j)) = basis.col(next++);
            done[j] = true;
        }
        if (next != basis.cols()) throw std::runtime_error("outer eigenvalue " + str(order[i]));
    }
    return outer;
}

Decomposition decomposeBlocks(const Matrix& A, const BlockEigen& ring, const BlockEigen& outer,
                              const Matrix* ringInverse) {
    const int r = static_cast<int>(ring.values.size());
    const int m = static_cast<int>(outer.values.size());
    const Matrix T = A.bottomLeftCorner(m, r);
    const Matrix& R = ring.vectors;
    const Matrix& Q = outer.vectors;
    const Matrix Qinv = Q.fullPivLu().inverse();

    // (lambda - W) x = T r (minus x of the chain's eigenvector), solved in
    // W's eigenbasis; where lambda is also an outer eigenvalue the matching
    // component must vanish and is left zero.
    Matrix X(m, r);
    int shared = 0;
    for (int c = 0; c < r; ++c) {
        if (const RotationPair* pair = rotationAt(ring.rotations, c)) {
            X.middleCols(c, 2) = rotationRows(*pair, Q, Qinv * T * R.middleCols(c, 2), outer);
            ++c;
            continue;
        }
        Vector rhs = T * R.col(c);
        if (std::find(ring.jordan.begin(), ring.jordan.end(), c - 1) != ring.jordan.end()) {
            rhs -= X.col(c - 1);
        }
        Vector y = Qinv * rhs;
        for (int j = 0; j < m; ++j) {
            const Real gap = ring.values[c] - outer.values[j];
            if (std::abs(gap) < kEqualTolerance) {
                if (std::abs(y(j)) > 1e-12L * (1 + rhs.norm())) {
                    throw std::runtime_error("ring eigenvalue " + str(ring.values[c]) +
                                             " couples to the outer block");
                }
                y(j) = 0;
                ++shared;
            } else {
                y(j) /= gap;
            }
        }
        X.col(c) = Q * y;
    }

    const int K = r + m;
    Decomposition d;
    d.sharedEigenvalues = shared;
    d.values = ring.values;
    d.values.insert(d.values.end(), outer.values.begin(), outer.values.end());
    d.V = Matrix::Zero(K, K);
    d.V.topLeftCorner(r, r) = R;
    d.V.bottomLeftCorner(m, r) = X;
    d.V.bottomRightCorner(m, m) = Q;
    const Matrix Rinv = ringInverse ? *ringInverse : Matrix(R.fullPivLu().inverse());
    d.Vinv = Matrix::Zero(K, K);
    d.Vinv.topLeftCorner(r, r) = Rinv;
    d.Vinv.bottomLeftCorner(m, r) = -Qinv * X * Rinv;
    d.Vinv.bottomRightCorner(m, m) = Qinv;
    d.J = Matrix::Zero(K, K);
    for (int i = 0; i < K; ++i) d.J(i, i) = d.values[i];
    for (int j : ring.jordan) d.J(j, j + 1) = 1;
    for (const RotationPair& pair : ring.rotations) setRotationBlock(pair, d.J);
    d.rotations = ring.rotations;
    return d;
}

namespace {

// Eigenvectors of lambda in columns column.. of V, and its Jordan chain if
// the eigenvalue lacks one eigenvector.
void eigenvectorsOf(const Matrix& A, Real lambda, int multiplicity, int column, Decomposition& d) {
    const Matrix M = shifted(A, lambda);
    const Matrix N1 = nullSpace(M);
    const int geometric = static_cast<int>(N1.cols());
    if (geometric == multiplicity) {
        d.V.middleCols(column, multiplicity) = canonicalBasis(N1);
        return;
    }
    const Matrix N2 = nullSpace(M * M);
    if (geometric != multiplicity - 1 || N2.cols() != multiplicity) {
        throw std::runtime_error("eigenvalue " + str(lambda) + " of multiplicity " +
                                 std::to_string(multiplicity) + " has " +
                                 std::to_string(geometric) + " eigenvectors");
    }
    // The chain's second vector lies in null(M^2) outside null(M); taken
    // orthogonal to null(M) it is unique up to scale.
    const Matrix outside = N2 - N1 * (N1.transpose() * N2);
    Eigen::Index best = 0;
    outside.colwise().norm().maxCoeff(&best);
    Vector y = outside.col(best);
    Vector v = M * y;
    const Real sign = v.dot(genericVector(static_cast<int>(v.size()), column)) < 0 ? -1 : 1;
    const Real scale = sign / v.norm();
    v *= scale;
    y *= scale;
    if (geometric > 1) {
        // The other eigenvectors: null(M) without the direction of v.
        Eigen::HouseholderQR<Matrix> qr(Matrix(N1.transpose() * v));
        const Matrix Q = qr.householderQ();
        d.V.middleCols(column, geometric - 1) = canonicalBasis(N1 * Q.rightCols(geometric - 1));
    }
    d.V.col(column + geometric - 1) = v;
    d.V.col(column + geometric) = y;
    d.J(column + geometric - 1, column + geometric) = 1;
}

// An orthonormal basis of the eigenspace of lambda from the solver's
// vectors, where they span it: as many real values in the cluster as the
// multiplicity, independent vectors, a residual at rounding level. Empty
// otherwise: a Jordan chain splits into complex or nearly parallel ones,
// which the null space then sorts out.
Matrix solverBasis(const Matrix& A, const SolverVectors& s, Real lambda, int multiplicity) {
    std::vector<Eigen::Index> columns;
    for (Eigen::Index i = 0; i < s.values.size(); ++i) {
        if (std::abs(s.values(i) - lambda) >= kClusterTolerance) continue;
        if (s.values(i).imag() != 0) return {};
        columns.push_back(i);
    }
    if (static_cast<int>(columns.size()) != multiplicity) return {};
    Matrix vectors(A.rows(), multiplicity);
    for (int j = 0; j < multiplicity; ++j) vectors.col(j) = s.vectors.col(columns[j]);
    Eigen::ColPivHouseholderQR<Matrix> qr(vectors);
    const Matrix R = qr.matrixR();
    if (std::abs(R(multiplicity - 1, multiplicity - 1)) < 1e-8L * std::abs(R(0, 0))) return {};
    const Matrix N = qr.householderQ() * Matrix::Identity(A.rows(), multiplicity);
    const Matrix residual = A * N - lambda * N;
    if (residual.cwiseAbs().maxCoeff() > 1e-15L * A.cwiseAbs().rowwise().sum().maxCoeff())
        return {};
    return N;
}

}  // namespace

namespace {

// A run of equal real eigenvalues, or one complex pair, at its place in
// the descending order.
struct Group {
    Real key = 0;
    int size = 0;
    std::complex<Real> pair{};
};

std::vector<Group> groupsOf(std::vector<Real> values,
                            const std::vector<std::complex<Real>>& pairs) {
    std::sort(values.begin(), values.end(), std::greater<Real>());
    std::vector<Group> groups;
    for (std::size_t i = 0; i < values.size();) {
        std::size_t j = i;
        while (j < values.size() && values[j] == values[i]) ++j;
        groups.push_back({values[i], static_cast<int>(j - i), {}});
        i = j;
    }
    for (const std::complex<Real>& pair : pairs) groups.push_back({std::abs(pair), 2, pair});
    std::stable_sort(groups.begin(), groups.end(),
                     [](const Group& a, const Group& b) { return a.key > b.key; });
    return groups;
}

Decomposition decomposeWith(const Matrix& A, std::vector<Real> values,
                            const std::vector<std::complex<Real>>& pairs,
                            const SolverVectors& solver) {
    const int K = static_cast<int>(A.rows());
    const std::vector<Group> groups = groupsOf(std::move(values), pairs);
    if (groups.empty() || groups.front().key != 1 || groups.front().pair.imag() != 0)
        throw std::logic_error("eigenvalues of the whole matrix");
    Decomposition d;
    d.V = Matrix::Zero(K, K);
    d.J = Matrix::Zero(K, K);
    // One run of the solver gives the eigenvectors of every cluster that
    // has all of them; only the others need a null space of their own.
    int column = 0;
    for (const Group& g : groups) {
        if (column + g.size > K) throw std::logic_error("eigenvalues of the whole matrix");
        if (g.pair.imag() > 0) {
            pairVectors(A, g.pair, column, d.V);
            d.rotations.push_back(rotationPairOf(g.pair, column));
        } else if (const Matrix N = solverBasis(A, solver, g.key, g.size); N.cols() > 0) {
            d.V.middleCols(column, g.size) = canonicalBasis(N);
        } else {
            eigenvectorsOf(A, g.key, g.size, column, d);
        }
        for (int i = 0; i < g.size; ++i) d.values.push_back(g.key);
        column += g.size;
    }
    if (column != K) throw std::logic_error("eigenvalues of the whole matrix");
    for (int i = 0; i < K; ++i) d.J(i, i) = d.values[i];
    for (const RotationPair& pair : d.rotations) setRotationBlock(pair, d.J);
    d.V.col(0) /= d.V(0, 0);
    d.Vinv = d.V.fullPivLu().inverse();
    return d;
}

// The real eigenvalues, each as often as its multiplicity, and one value of
// each complex pair.
struct Spectrum {
    std::vector<Real> values;
    std::vector<std::complex<Real>> pairs;
};

Spectrum spectrumFrom(const SolverValues& values, ComplexPairs pairs) {
    Real largestImaginary = 0;
    Spectrum spectrum;
    for (const Cluster& cluster : realClusters(
             values, largestImaginary, pairs == ComplexPairs::Kept ? &spectrum.pairs : nullptr))
        spectrum.values.insert(spectrum.values.end(), static_cast<std::size_t>(cluster.size),
                               cluster.value);
    return spectrum;
}

}  // namespace

Decomposition decomposeWhole(const Matrix& A, std::vector<Real> values) {
    return decomposeWith(A, std::move(values), {}, solverVectors(A));
}

Decomposition decomposeWhole(const Matrix& A, ComplexPairs pairs) {
    const SolverVectors solver = solverVectors(A);
    Spectrum spectrum = spectrumFrom(solver.values, pairs);
    return decomposeWith(A, std::move(spectrum.values), spectrum.pairs, solver);
}

Decomposition permute(const Decomposition& d, const std::vector<int>& order) {
    const int K = static_cast<int>(order.size());
    Decomposition p;
    p.V.resize(K, K);
    p.Vinv.resize(K, K);
    p.J.resize(K, K);
    for (int i = 0; i < K; ++i) {
        p.values.push_back(d.values[order[i]]);
        p.V.col(i) = d.V.col(order[i]);
        p.Vinv.row(i) = d.Vinv.row(order[i]);
        for (int j = 0; j < K; ++j) p.J(i, j) = d.J(order[i], order[j]);
    }
    for (const RotationPair& pair : d.rotations) {
        const auto at = std::find(order.begin(), order.end(), pair.index) - order.begin();
        if (at + 1 >= K || order[at + 1] != pair.index + 1)
            throw std::logic_error("a permutation splits a rotation block");
        p.rotations.push_back({static_cast<int>(at), pair.modulus, pair.angle});
    }
    p.sharedEigenvalues = d.sharedEigenvalues;
    return p;
}

}  // namespace qelsubd::tables
