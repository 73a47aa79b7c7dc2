// Normals next to an extraordinary vertex, from 2^-10 of the face down to
// 2^-60, against a reference that does not use the eigenbasis: the control
// points subdivided n times with the layout's subdivision matrix in long
// double, then the bicubic net of the sub-patch that holds the point. That
// route shares only the subdivision rules with the evaluator (no
// eigenvectors, powers or scaling). The points are moved after every step
// so that one of them sits at the origin: a translation leaves the normal
// as it is, and keeps the net's points, some lambda^n apart, at full
// relative precision however deep the level.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "eigenbasis/SlotLayout.h"
#include "eigenbasis/Subdivision.h"
#include "patch/EigenTables.h"
#include "patch/PatchEval.h"

namespace qelsubd {
namespace {

using tables::Matrix;
using Real = tables::Real;
using Vec = std::array<double, 3>;

struct VertexCase {
    bool boundary;
    int valence;
    int k;
};

std::string nameOf(const VertexCase& c) {
    return (c.boundary ? "boundary " : "interior ") + std::to_string(c.valence) +
           (c.boundary ? ", k = " + std::to_string(c.k) : "");
}

Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double angle(const Vec& a, const Vec& b) {
    const Vec c = cross(a, b);
    return std::atan2(std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]),
                      a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
}

// Uniform cubic B-spline basis derivative at t in [0, 1].
void splineDerivative(Real t, Real B[4], Real D[4]) {
    const Real s = 1 - t;
    B[0] = s * s * s / 6;
    B[1] = (3 * t * t * t - 6 * t * t + 4) / 6;
    B[2] = (-3 * t * t * t + 3 * t * t + 3 * t + 1) / 6;
    B[3] = t * t * t / 6;
    D[0] = -s * s / 2;
    D[1] = (3 * t * t - 4 * t) / 2;
    D[2] = (-3 * t * t + 2 * t + 1) / 2;
    D[3] = t * t / 2;
}

// The normal of the bicubic `net` (16 x 3, 4*row + col, col along s) at (s, t).
Vec netNormal(const Matrix& net, Real s, Real t) {
    Real Bs[4], Ds[4], Bt[4], Dt[4];
    splineDerivative(s, Bs, Ds);
    splineDerivative(t, Bt, Dt);
    Vec Ps{}, Pt{};
    for (int d = 0; d < 3; ++d) {
        Real a = 0, b = 0;
        for (int row = 0; row < 4; ++row) {
            for (int col = 0; col < 4; ++col) {
                a += Ds[col] * Bt[row] * net(4 * row + col, d);
                b += Bs[col] * Dt[row] * net(4 * row + col, d);
            }
        }
        Ps[static_cast<std::size_t>(d)] = static_cast<double>(a);
        Pt[static_cast<std::size_t>(d)] = static_cast<double>(b);
    }
    return cross(Ps, Pt);
}

// Random control points of one configuration, both as the evaluator gets
// them and refined level by level.
class RefinedVertex {
public:
    RefinedVertex(const VertexCase& c, int deepest)
        : case_(c),
          layout_(c.boundary ? tables::boundaryLayout(c.valence, c.k)
                             : tables::interiorLayout(c.valence)) {
        const Matrix A = tables::subdivisionMatrix(layout_);
        for (int b = 0; b < 3; ++b) picks_[b] = tables::subPatchNet(layout_, A, b);
        std::mt19937 rng(static_cast<unsigned>(97 * c.valence + 13 * c.k + (c.boundary ? 5 : 0)));
        std::uniform_real_distribution<float> coord(-1.0f, 1.0f);
        points_.resize(static_cast<std::size_t>(layout_.K));
        Matrix X(layout_.K, 3);
        for (int i = 0; i < layout_.K; ++i) {
            for (int d = 0; d < 3; ++d) {
                points_[static_cast<std::size_t>(i)][static_cast<std::size_t>(d)] = coord(rng);
                X(i, d) = points_[static_cast<std::size_t>(i)][static_cast<std::size_t>(d)];
            }
        }
        for (int n = 0; n <= deepest; ++n) {
            levels_.push_back(X);
            X = A * X;
            const tables::Row first = X.row(0);
            X.rowwise() -= first;
        }
        if (c.boundary) {
            projectBoundaryPoints(c.valence, c.k, points_, coeffs_, origin_);
        } else {
            projectInteriorPoints(c.valence, points_, coeffs_, origin_);
        }
    }

    Vec referenceNormal(double u, double v) const {
        const SubPatch sub = selectSubPatch(u, v);
        const Matrix net = picks_[sub.block] * levels_.at(static_cast<std::size_t>(sub.level));
        return netNormal(net, sub.s, sub.t);
    }

    Vec normal(double u, double v) const {
        Double3 P, Pu, Pv;
        if (case_.boundary) {
            evalBoundaryPatch(case_.valence, case_.k, coeffs_.data(), layout_.K, u, v, P, Pu, Pv);
        } else {
            evalInteriorPatch(case_.valence, coeffs_.data(), u, v, P, Pu, Pv);
        }
        return cross(Pu, Pv);
    }

private:
    VertexCase case_;
    tables::SlotLayout layout_;
    Matrix picks_[3];
    std::vector<Matrix> levels_;
    std::vector<Float3> points_, coeffs_;
    Float3 origin_{};
};

// Directions from the vertex: inside the face, on its diagonal and on an edge.
constexpr std::array<std::array<double, 2>, 4> kDirections = {
    {{1.0, 0.37}, {0.61, 1.0}, {0.83, 0.83}, {1.0, 0.0}}};

TEST(NormalsNearVertex, MatchRefinementDownToTheVertex) {
    const VertexCase cases[] = {{false, 3, 0},  {false, 5, 0},  {false, 8, 0},
                                {false, 20, 0}, {false, 64, 0}, {true, 4, 0},
                                {true, 4, 1},   {true, 8, 0},   {true, 8, 3}};
    std::vector<int> exponents;
    for (int e = 10; e <= 30; ++e) exponents.push_back(e);
    exponents.push_back(45);
    exponents.push_back(60);
    for (const VertexCase& c : cases) {
        SCOPED_TRACE(nameOf(c));
        const RefinedVertex vertex(c, exponents.back() + 1);
        for (int e : exponents) {
            for (const auto& [a, b] : kDirections) {
                const double u = std::ldexp(a, -e);
                const double v = std::ldexp(b, -e);
                const double error = angle(vertex.normal(u, v), vertex.referenceNormal(u, v));
                EXPECT_LT(error, 1e-5) << "(u, v) = (" << a << ", " << b << ") 2^-" << e;
            }
        }
    }
}

}  // namespace
}  // namespace qelsubd
