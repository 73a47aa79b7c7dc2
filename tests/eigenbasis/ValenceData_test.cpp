// Eigenstructures computed through the ring's symmetry against the
// committed tables, which the general solver made.
#include "eigenbasis/ValenceData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "patch/EigenTables.h"

namespace qelsubd {
namespace {

// Largest difference relative to max(1, |table value|).
double largestDifference(const std::vector<double>& computed, const double* table) {
    double worst = 0.0;
    for (std::size_t i = 0; i < computed.size(); ++i) {
        const double error = std::abs(computed[i] - table[i]) / std::max(1.0, std::abs(table[i]));
        worst = std::max(worst, error);
    }
    return worst;
}

int interiorValenceSize(int N) {
    const int next =
        N == kMaxInteriorValence ? kInteriorEigenDataSize : interiorEigenOffsets[(N - 2) * 5];
    return next - interiorEigenOffsets[(N - 3) * 5];
}

int boundaryValenceSize(int n) {
    const int next =
        n == kMaxBoundaryValence ? kBoundaryEigenDataSize : boundaryEigenIndex[n - 1].eigenvalues;
    return next - boundaryEigenIndex[n - 2].eigenvalues;
}

TEST(ValenceData, InteriorMatchesTheTables) {
    for (int N : {3, 4, 5, 6, 7, 8, 13, 20, 32, 50}) {
        const std::vector<double> computed = computeInteriorEigenData(N);
        ASSERT_EQ(static_cast<int>(computed.size()), interiorValenceSize(N)) << "N = " << N;
        const double* table = interiorEigenData + interiorEigenOffsets[(N - 3) * 5];
        EXPECT_LT(largestDifference(computed, table), 1e-12) << "N = " << N;
    }
}

// Every class of Jordan structure: none (n = 3 mod 4), at 1/2 (n = 1 mod
// 4), at 1/4 (even n), and the corner.
TEST(ValenceData, BoundaryMatchesTheTables) {
    for (int n : {2, 3, 4, 5, 6, 7, 8, 9, 11, 16, 17, 20}) {
        const std::vector<double> computed = computeBoundaryEigenData(n);
        ASSERT_EQ(static_cast<int>(computed.size()), boundaryValenceSize(n)) << "n = " << n;
        const double* table = boundaryEigenData + boundaryEigenIndex[n - 2].eigenvalues;
        EXPECT_LT(largestDifference(computed, table), 1e-12) << "n = " << n;
    }
}

TEST(ValenceData, RefusesValencesWithoutAPatch) {
    EXPECT_TRUE(computeInteriorEigenData(1).empty());
    EXPECT_TRUE(computeBoundaryEigenData(1).empty());
}

}  // namespace
}  // namespace qelsubd
