#include "eigenbasis/RingSymmetry.h"

#include <Eigen/Eigenvalues>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace qelsubd::tables {

namespace {

const Real kPi = std::acos(Real(-1));

// Eigenvalues of one frequency or sine block: equal within this are one.
constexpr Real kSameValue = 1e-12L;

// Eigenvectors of one eigenvalue, or a Jordan chain (eigenvector, then the
// vector the block maps to lambda times itself plus the eigenvector).
struct Mode {
    Real value = 0;
    std::vector<Vector> vectors;
    bool chain = false;
};

// lambda of c = cos(angle), + or - branch.
Real blockEigenvalue(Real c, int sign) {
    return (5 + c + sign * std::sqrt(std::max(Real(0), (c + 1) * (c + 9)))) / 16;
}

Matrix orthonormal(const std::vector<Vector>& vectors) {
    Matrix M(vectors.front().size(), static_cast<int>(vectors.size()));
    for (std::size_t i = 0; i < vectors.size(); ++i) M.col(static_cast<int>(i)) = vectors[i];
    Eigen::HouseholderQR<Matrix> qr(M);
    return qr.householderQ() * Matrix::Identity(M.rows(), M.cols());
}

// Eigenvector v of a chain as the general solver picks it, and the chain's
// second vector y with A y = lambda y + v and y orthogonal to v.
Mode chainMode(Real value, const Vector& head, const Vector& next) {
    const Real norm = head.norm();
    Matrix N = head / norm;
    const Vector v = canonicalBasis(N).col(0);
    const Real sign = v.dot(head) > 0 ? 1 : -1;
    Vector y = sign * next / norm;
    y -= v.dot(y) * v;
    return {value, {v, y}, true};
}

// Modes in descending order of eigenvalue, clustered as the general
// solver clusters them, with canonical bases.
BlockEigen collect(std::vector<Mode> modes, int size) {
    std::stable_sort(modes.begin(), modes.end(),
                     [](const Mode& a, const Mode& b) { return a.value > b.value; });
    BlockEigen ring;
    ring.vectors.resize(size, size);
    int column = 0;
    for (std::size_t i = 0; i < modes.size();) {
        std::size_t j = i;
        std::vector<Vector> vectors;
        Real sum = 0;
        bool chain = false;
        while (j < modes.size() && std::abs(modes[j].value - modes[i].value) < kClusterTolerance) {
            for (const Vector& v : modes[j].vectors) vectors.push_back(v);
            sum += modes[j].value * static_cast<Real>(modes[j].vectors.size());
            chain = chain || modes[j].chain;
            ++j;
        }
        const int count = static_cast<int>(vectors.size());
        if (column + count > size) throw std::runtime_error("too many ring eigenvectors");
        if (chain && j != i + 1) throw std::runtime_error("Jordan chain in a larger cluster");
        const Real value = snapDyadic(sum / count);
        if (chain) {
            ring.vectors.col(column) = vectors[0];
            ring.vectors.col(column + 1) = vectors[1];
            ring.jordan.push_back(column);
        } else {
            ring.vectors.middleCols(column, count) = canonicalBasis(orthonormal(vectors));
        }
        for (int k = 0; k < count; ++k) ring.values.push_back(value);
        column += count;
        i = j;
    }
    if (column != size) throw std::runtime_error("ring eigenvectors missing");
    if (ring.values.front() != 1) throw std::runtime_error("leading eigenvalue is not 1");
    ring.vectors.col(0) /= ring.vectors(0, 0);
    return ring;
}

// Interior slots: vertex 0, edge i at 2i+1, face i at 2i+2.
void addFrequencyZero(int N, std::vector<Mode>& modes) {
    const Real n = N;
    Matrix M(3, 3);
    M << 1 - 7 / (4 * n), 3 / (2 * n), 1 / (4 * n), 3 / 8.0L, 1 / 2.0L, 1 / 8.0L, 1 / 4.0L,
        1 / 2.0L, 1 / 4.0L;
    Eigen::EigenSolver<Matrix> solver(M, false);
    std::vector<Real> values;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(solver.eigenvalues()(i).imag()) > kClusterTolerance)
            throw std::runtime_error("complex eigenvalue at frequency 0");
        values.push_back(snapDyadic(solver.eigenvalues()(i).real()));
    }
    for (Real value : values) {
        const Matrix null = nullSpace(M - value * Matrix::Identity(3, 3));
        if (null.cols() != 1) throw std::runtime_error("repeated eigenvalue at frequency 0");
        Vector x(2 * N + 1);
        x(0) = null(0, 0);
        for (int i = 0; i < N; ++i) {
            x(2 * i + 1) = null(1, 0);
            x(2 * i + 2) = null(2, 0);
        }
        modes.push_back({value, {x}, false});
    }
}

// cos and sin of 2 pi k / N with k reduced first, so that large valences
// lose nothing to the argument.
Real turnCos(long k, int N) { return std::cos(2 * kPi * static_cast<Real>(k % N) / N); }
Real turnSin(long k, int N) { return std::sin(2 * kPi * static_cast<Real>(k % N) / N); }

void addFrequency(int N, int w, std::vector<Mode>& modes) {
    const Real c = turnCos(w, N);
    const Real s = turnSin(w, N);
    for (int sign : {1, -1}) {
        const Real lambda = blockEigenvalue(c, sign);
        // f = b e with b = (1 + z) / (4 lambda - 1), z = e^(i angle).
        const Real br = (1 + c) / (4 * lambda - 1);
        const Real bi = s / (4 * lambda - 1);
        Vector re = Vector::Zero(2 * N + 1);
        Vector im = Vector::Zero(2 * N + 1);
        for (int i = 0; i < N; ++i) {
            const Real ci = turnCos(static_cast<long>(i) * w, N);
            const Real si = turnSin(static_cast<long>(i) * w, N);
            re(2 * i + 1) = ci;
            re(2 * i + 2) = br * ci - bi * si;
            im(2 * i + 1) = si;
            im(2 * i + 2) = br * si + bi * ci;
        }
        modes.push_back({lambda, {re, im}, false});
    }
}

void addHalfTurn(int N, std::vector<Mode>& modes) {
    Vector edges = Vector::Zero(2 * N + 1);
    Vector faces = Vector::Zero(2 * N + 1);
    for (int i = 0; i < N; ++i) {
        edges(2 * i + 1) = i % 2 == 0 ? 1 : -1;
        faces(2 * i + 2) = i % 2 == 0 ? 1 : -1;
    }
    modes.push_back({0.25L, {edges, faces}, false});
}

// Boundary slots: vertex 0, edge j at 2j+1 (j < n), face j at 2j+2
// (j < n-1). Sine mode m has E_j = a sin(j m phi), F_j = b sin((j + 1/2) m
// phi), phi = pi/(n-1); on (a, b) the ring acts as
// [[3/8 + c/8, h/8], [h/2, 1/4]], c = cos(m phi), h = cos(m phi / 2).
class SineModes {
public:
    explicit SineModes(int n) : n_(n) {}

    int count() const { return n_ - 2; }
    Real c(int m) const { return halfTurnCos(2L * m); }
    Real h(int m) const { return halfTurnCos(m); }
    Real lambda(int m, int sign) const { return blockEigenvalue(c(m), sign); }
    // b of the eigenvector (1, b) of eigenvalue lambda of mode m.
    Real b(int m, Real lambda) const { return 2 * h(m) / (4 * lambda - 1); }

    Vector vector(int m, Real a, Real b) const {
        Vector x = Vector::Zero(2 * n_);
        for (int j = 0; j < n_; ++j) x(2 * j + 1) = a * halfTurnSin(2L * j * m);
        for (int j = 0; j + 1 < n_; ++j) x(2 * j + 2) = b * halfTurnSin((2L * j + 1) * m);
        return x;
    }

    // (a, b) of mode m of a vector of the sine subspace.
    void coordinates(const Vector& x, int m, Real& a, Real& b) const {
        a = 0;
        b = 0;
        for (int j = 1; j + 1 < n_; ++j) a += x(2 * j + 1) * halfTurnSin(2L * j * m);
        for (int j = 0; j + 1 < n_; ++j) b += x(2 * j + 2) * halfTurnSin((2L * j + 1) * m);
        a *= 2 / static_cast<Real>(n_ - 1);
        b *= 2 / static_cast<Real>(n_ - 1);
    }

private:
    // cos and sin of k pi / (2 (n-1)).
    Real halfTurnCos(long k) const { return std::cos(angle(k)); }
    Real halfTurnSin(long k) const { return std::sin(angle(k)); }
    Real angle(long k) const {
        const long period = 4L * (n_ - 1);
        return kPi * static_cast<Real>(k % period) / (2 * static_cast<Real>(n_ - 1));
    }

    int n_;
};

// The complement of the sine modes: vertex, both boundary edges and the
// alternating face vector, with the projection along the sine modes.
class Complement {
public:
    explicit Complement(int n) : n_(n) {}

    Vector lift(const Vector& g) const {
        Vector x = Vector::Zero(2 * n_);
        x(0) = g(0);
        x(1) = g(1);
        x(2 * n_ - 1) += g(2);
        for (int j = 0; j + 1 < n_; ++j) x(2 * j + 2) = (j % 2 == 0 ? 1 : -1) * g(3);
        return x;
    }

    Vector project(const Vector& x) const {
        Vector g(4);
        g(0) = x(0);
        g(1) = x(1);
        g(2) = x(2 * n_ - 1);
        Real alternating = 0;
        for (int j = 0; j + 1 < n_; ++j) alternating += (j % 2 == 0 ? 1 : -1) * x(2 * j + 2);
        g(3) = alternating / (n_ - 1);
        return g;
    }

private:
    int n_;
};

// Solves (S - mu) s = w for s in the sine subspace, w in it. Where mu is
// an eigenvalue of a sine block, the part of w along that eigenvector
// cannot be met: it is returned in `unmet` (times the mode's vector) and
// `unmetMode`; without one, unmet is 0.
struct SineSolve {
    Vector s;
    Real unmet = 0;
    Vector unmetVector;
};

SineSolve solveInSineModes(const SineModes& modes, const Vector& w, Real mu) {
    SineSolve out{Vector::Zero(w.size()), 0, Vector()};
    for (int m = 1; m <= modes.count(); ++m) {
        Real alpha, beta;
        modes.coordinates(w, m, alpha, beta);
        const Real lp = modes.lambda(m, 1);
        const Real lm = modes.lambda(m, -1);
        const bool hitPlus = std::abs(lp - mu) < kSameValue;
        const bool hitMinus = std::abs(lm - mu) < kSameValue;
        if (!hitPlus && !hitMinus) {
            // [[d11 - mu, d12], [d21, d22 - mu]] (a, b) = (alpha, beta).
            const Real d11 = 3 / 8.0L + modes.c(m) / 8 - mu;
            const Real d12 = modes.h(m) / 8;
            const Real d21 = modes.h(m) / 2;
            const Real d22 = 1 / 4.0L - mu;
            const Real det = d11 * d22 - d12 * d21;
            const Real a = (alpha * d22 - d12 * beta) / det;
            const Real b = (d11 * beta - d21 * alpha) / det;
            out.s += modes.vector(m, a, b);
            continue;
        }
        // (alpha, beta) = p u + q u', u the eigenvector at mu, u' the other.
        const Real hit = hitPlus ? lp : lm;
        const Real other = hitPlus ? lm : lp;
        const Real bu = modes.b(m, hit);
        const Real bo = modes.b(m, other);
        const Real q = (beta - bu * alpha) / (bo - bu);
        const Real p = alpha - q;
        out.s += modes.vector(m, q / (other - mu), q * bo / (other - mu));
        if (std::abs(p) > 1e-12L * (1 + std::abs(alpha) + std::abs(beta))) {
            if (out.unmet != 0) throw std::runtime_error("two sine modes meet one eigenvalue");
            out.unmet = p;
            out.unmetVector = modes.vector(m, 1, bu);
        }
    }
    return out;
}

Matrix shiftedBy(const Matrix& S, Real mu) { return S - mu * Matrix::Identity(S.rows(), S.cols()); }

}  // namespace

BlockEigen decomposeInteriorRing(int N) {
    std::vector<Mode> modes;
    addFrequencyZero(N, modes);
    for (int w = 1; 2 * w < N; ++w) addFrequency(N, w, modes);
    if (N % 2 == 0) addHalfTurn(N, modes);
    return collect(modes, 2 * N + 1);
}

BlockEigen decomposeBoundaryRing(int n, const Matrix& S) {
    const SineModes sine(n);
    const Complement complement(n);
    Matrix G(4, 4);
    for (int i = 0; i < 4; ++i) {
        Vector e = Vector::Zero(4);
        e(i) = 1;
        G.col(i) = complement.project(S * complement.lift(e));
    }
    // Sine modes the lifting ties into a Jordan chain are that chain's.
    std::vector<std::pair<int, Real>> taken;
    std::vector<Mode> modes;
    const BlockEigen g = decomposeRing(G);
    for (int col = 0; col < 4; ++col) {
        const Real mu = g.values[col];
        const bool chainHead = std::find(g.jordan.begin(), g.jordan.end(), col) != g.jordan.end();
        const Vector x0 = complement.lift(g.vectors.col(col));
        const Matrix M = shiftedBy(S, mu);
        const SineSolve lifted = solveInSineModes(sine, -(M * x0), mu);
        const Vector x = x0 + lifted.s;
        if (lifted.unmet != 0) {
            if (chainHead) throw std::runtime_error("Jordan chain meets a sine mode");
            // (S - mu) x = -unmet u: u heads the chain and -x / unmet follows.
            modes.push_back(chainMode(mu, lifted.unmetVector, -x / lifted.unmet));
            taken.push_back({0, mu});
            continue;
        }
        if (!chainHead) {
            modes.push_back({mu, {x}, false});
            continue;
        }
        // G g2 = mu g2 + g1: x2 = C g2 + s2 with (S - mu) x2 = x.
        const Vector c2 = complement.lift(g.vectors.col(col + 1));
        const SineSolve second = solveInSineModes(sine, x - M * c2, mu);
        if (second.unmet != 0) throw std::runtime_error("Jordan chain meets a sine mode");
        modes.push_back(chainMode(mu, x, c2 + second.s));
        ++col;
    }
    for (int m = 1; m <= sine.count(); ++m) {
        for (int sign : {1, -1}) {
            const Real lambda = sine.lambda(m, sign);
            const bool inChain = std::any_of(taken.begin(), taken.end(), [&](const auto& t) {
                return std::abs(t.second - lambda) < kSameValue;
            });
            if (!inChain) modes.push_back({lambda, {sine.vector(m, 1, sine.b(m, lambda))}, false});
        }
    }
    return collect(modes, 2 * n);
}

}  // namespace qelsubd::tables
