// The eigenstructure of interior valence 2 as the evaluator reads it: its
// eigenvalues in order, and V^-1 A = J V^-1 for the subdivision matrix with
// the Jordan chain at 1/8 that couples the ring to the outer points.
#include <gtest/gtest.h>

#include <vector>

#include "eigenbasis/SlotLayout.h"
#include "eigenbasis/Subdivision.h"
#include "eigenbasis/ValenceData.h"

namespace qelsubd {
namespace {

TEST(InteriorValenceTwo, StoredInverseTurnsTheSubdivisionMatrixIntoItsJordanForm) {
    constexpr int K = 12;
    const std::vector<double> data = computeInteriorEigenData(2);
    ASSERT_EQ(data.size(), static_cast<std::size_t>(K + K * K + 3 * 16 * K));
    // -1/4, as large as the subdominant pair, comes last in descending order.
    const double values[K] = {1,          0.25,       0.25,       0.125,      0.125,      0.125,
                              1.0 / 16.0, 1.0 / 16.0, 1.0 / 32.0, 1.0 / 32.0, 1.0 / 64.0, -0.25};
    for (int i = 0; i < K; ++i) EXPECT_EQ(data[i], values[i]) << i;

    const tables::Matrix A = tables::subdivisionMatrix(tables::interiorLayout(2));
    tables::Matrix inverse(K, K), J = tables::Matrix::Zero(K, K);
    for (int i = 0; i < K; ++i) {
        for (int j = 0; j < K; ++j) inverse(i, j) = data[K + K * i + j];
        J(i, i) = values[i];
    }
    J(4, 5) = 1;
    const tables::Matrix residual = inverse * A - J * inverse;
    EXPECT_LT(static_cast<double>(residual.cwiseAbs().maxCoeff()), 1e-14);
    // The chain is not an artefact: row 5 is far from zero.
    EXPECT_GT(static_cast<double>(inverse.row(5).cwiseAbs().maxCoeff()), 0.1);
}

}  // namespace
}  // namespace qelsubd
