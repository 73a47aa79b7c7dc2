// Eigenstructures of vertices that stay put, checked against the
// subdivision matrix built here from the layouts, through the stored
// V^-1 alone.
#include <gtest/gtest.h>

#include <Eigen/Eigenvalues>
#include <cmath>
#include <vector>

#include "eigenbasis/CornerBuilder.h"
#include "eigenbasis/SlotLayout.h"
#include "eigenbasis/Subdivision.h"
#include "eigenbasis/ValenceData.h"

namespace qelsubd {
namespace {

using tables::Matrix;
using tables::Real;

Matrix fixedMatrix(const tables::SlotLayout& layout) {
    Matrix A = tables::subdivisionMatrix(layout);
    for (int j = 0; j < layout.K; ++j) A(0, j) = j == 0 ? 1 : 0;
    return A;
}

// J as stored: the eigenvalues on its diagonal, 1 at (m, m+1) of the
// chain, and a complex pair r e^(+-i theta) as r [cos sin; -sin cos].
Matrix storedJ(const CornerEigenData& c) {
    Matrix J = Matrix::Zero(c.K, c.K);
    for (int i = 0; i < c.K; ++i) J(i, i) = c.data[i];
    if (c.jordan >= 0) J(c.jordan, c.jordan + 1) = 1;
    if (c.rotation >= 0) {
        const int m = c.rotation;
        const Real r = c.data[m];
        J(m, m) = J(m + 1, m + 1) = r * std::cos(Real(c.rotationAngle));
        J(m, m + 1) = r * std::sin(Real(c.rotationAngle));
        J(m + 1, m) = -J(m, m + 1);
    }
    return J;
}

// Vinv A Vinv^-1 is the stored J. The stored doubles carry some 1e-16
// relative error, which the well-conditioned small bases keep well below
// 1e-12.
void expectJordanForm(const Matrix& A, const CornerEigenData& c) {
    const int K = c.K;
    ASSERT_EQ(static_cast<int>(c.data.size()), K + K * K + 48 * K);
    Matrix Vinv(K, K);
    for (int i = 0; i < K; ++i)
        for (int j = 0; j < K; ++j) Vinv(i, j) = c.data[K + i * K + j];
    const Matrix J = Vinv * A * Vinv.inverse();
    const double worst = static_cast<double>((J - storedJ(c)).cwiseAbs().maxCoeff());
    EXPECT_LT(worst, 1e-12);
    for (int i = 1; i < K; ++i) EXPECT_LE(c.data[i], c.data[i - 1]);
    EXPECT_EQ(c.data[0], 1.0);
}

int countOf(const CornerEigenData& c, double value) {
    int count = 0;
    for (int i = 0; i < c.K; ++i) count += c.data[i] == value ? 1 : 0;
    return count;
}

TEST(CornerEigen, InteriorValences) {
    for (int N : {2, 3, 4, 5, 6, 7}) {
        SCOPED_TRACE(N);
        const CornerEigenData c = computeInteriorCornerEigenData(N);
        ASSERT_EQ(c.K, 2 * N + 8);
        expectJordanForm(fixedMatrix(tables::interiorLayout(N)), c);
        EXPECT_EQ(c.jordan, -1);
        // The mode the fixed vertex leaves behind leads: a cone point.
        EXPECT_NEAR(c.data[1], (3.0 + std::sqrt(5.0)) / 8.0, 1e-15);
    }
}

// Even and odd valences: 1/2 twice without a chain, or three times with one.
TEST(CornerEigen, BoundaryValences) {
    for (int n : {3, 4, 5, 6, 7, 9}) {
        const std::vector<CornerEigenData> faces = computeBoundaryCornerEigenData(n);
        ASSERT_EQ(static_cast<int>(faces.size()), std::max(1, n >> 1)) << "n = " << n;
        for (int k = 0; k < static_cast<int>(faces.size()); ++k) {
            SCOPED_TRACE(testing::Message() << "n = " << n << ", k = " << k);
            const CornerEigenData& c = faces[k];
            ASSERT_EQ(c.K, k == 0 ? 2 * n + 6 : 2 * n + 7);
            expectJordanForm(fixedMatrix(tables::boundaryLayout(n, k)), c);
            const bool odd = (n & 1) != 0;
            EXPECT_EQ(countOf(c, 0.5), odd ? 3 : 2);
            EXPECT_EQ(c.jordan >= 0, odd);
            if (odd) {
                EXPECT_EQ(c.data[c.jordan], 0.5);
            }
        }
    }
}

// The boundary matrix of valence N+1 whose centre takes the smooth rule of
// interior valence N, read from the interior layout: the two sides of the
// sharp edge share its spoke.
Matrix dartMatrix(int N, int k) {
    const int n = N + 1;
    const tables::SlotLayout layout = tables::boundaryLayout(n, k);
    Matrix A = tables::subdivisionMatrix(layout);
    const Matrix smooth = tables::interiorLayout(N).ringRows;
    A.row(0).setZero();
    A(0, 0) = smooth(0, 0);
    for (int j = 0; j < n; ++j) A(0, 2 * j + 1) = smooth(0, 1) / (j == 0 || j == N ? 2 : 1);
    for (int j = 0; j < N; ++j) A(0, 2 * j + 2) = smooth(0, 2);
    return A;
}

bool hasComplexEigenvalues(const Matrix& A) {
    Eigen::EigenSolver<Matrix> solver(A, false);
    // A defective double eigenvalue splits by some 1e-10 in the solver.
    return (solver.eigenvalues().imag().array().abs() > 1e-6L).any();
}

// Interior valences that are multiples of 4 have 1/2 three times in one
// chain, as a smooth odd boundary does. From valence 6 on one pair of the
// ring's eigenvalues is complex at most valences (not at 20), kept as a
// rotation block below the subdominant pair; 8 and 12 have both.
TEST(CornerEigen, DartValences) {
    for (int N : {2, 3, 4, 5, 6, 7, 8, 12, 20}) {
        const std::vector<CornerEigenData> faces = computeBoundaryDartEigenData(N + 1);
        ASSERT_EQ(static_cast<int>(faces.size()), std::max(1, (N + 1) >> 1)) << "N = " << N;
        for (int k = 0; k < static_cast<int>(faces.size()); ++k) {
            SCOPED_TRACE(testing::Message() << "N = " << N << ", k = " << k);
            const Matrix A = dartMatrix(N, k);
            expectJordanForm(A, faces[k]);
            EXPECT_EQ(faces[k].jordan >= 0, N % 4 == 0);
            EXPECT_EQ(faces[k].rotation >= 0, hasComplexEigenvalues(A));
            if (faces[k].rotation >= 0) {
                EXPECT_GT(faces[k].rotation, 2);
                EXPECT_LT(faces[k].data[faces[k].rotation], faces[k].data[2]);
            }
        }
    }
}

TEST(CornerEigen, RefusesValencesWithoutAPatch) {
    EXPECT_TRUE(computeInteriorCornerEigenData(1).data.empty());
    EXPECT_TRUE(computeBoundaryCornerEigenData(2).empty());
    EXPECT_TRUE(computeBoundaryDartEigenData(2).empty());
}

}  // namespace
}  // namespace qelsubd
