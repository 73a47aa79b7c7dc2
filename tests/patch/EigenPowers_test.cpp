// The eigenvalue power table holds what std::pow gives, so the eigenbasis
// sum gives the same bits with it as without it.
#include "patch/EigenPowers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "patch/EigenPatchSum.h"
#include "patch/EigenPatchViews.h"
#include "patch/EigenTables.h"
#include "patch/PatchFixtures.h"

namespace qelsubd::test {
namespace {

// Mismatches of a valence's rows against std::pow, counted so that a
// broken table reports one line per valence.
int mismatches(const EigenPowerRows& rows, const double* eigenvalues) {
    int bad = 0;
    for (int level = 0; level < kSubPatchLevels; ++level) {
        for (int i = 0; i < rows.count; ++i) {
            const float expected = static_cast<float>(std::pow(eigenvalues[i], level));
            if (std::memcmp(&rows.row(level)[i], &expected, sizeof expected) != 0) ++bad;
        }
    }
    return bad;
}

TEST(EigenPowers, EveryEntryIsTheRoundedPower) {
    for (int N = kMinInteriorValence; N <= kMaxInteriorValence; ++N) {
        const EigenPowerRows rows = interiorEigenPowers(N);
        ASSERT_EQ(rows.count, 2 * N + 8) << "N = " << N;
        EXPECT_EQ(rows.jordan, nullptr) << "N = " << N;
        const double* values = interiorEigenData + interiorEigenOffsets[(N - 3) * 5];
        EXPECT_EQ(mismatches(rows, values), 0) << "N = " << N;
    }
    for (int n = 2; n <= kMaxBoundaryValence; ++n) {
        const EigenPowerRows rows = boundaryEigenPowers(n);
        // Enough for the widest face position of n.
        ASSERT_EQ(rows.count, n == 2 ? 9 : (n == 3 ? 2 * n + 6 : 2 * n + 7)) << "n = " << n;
        const double* values = boundaryEigenData + boundaryEigenIndex[n - 2].eigenvalues;
        EXPECT_EQ(mismatches(rows, values), 0) << "n = " << n;
        const JordanPair pair = boundaryJordanPair(n);
        ASSERT_EQ(rows.jordan != nullptr, pair.index >= 0) << "n = " << n;
        if (rows.jordan == nullptr) continue;
        for (int level = 1; level < kSubPatchLevels; ++level) {
            const float expected =
                static_cast<float>(std::pow(static_cast<double>(pair.lambda), level - 1) * level);
            EXPECT_EQ(rows.jordan[level], expected) << "n = " << n << ", level " << level;
        }
    }
}

TEST(EigenPowers, RowsOnlyInsideTheTable) {
    EXPECT_EQ(interiorEigenPowers(kMinInteriorValence - 1).row(0), nullptr);
    EXPECT_EQ(interiorEigenPowers(kMaxInteriorValence + 1).row(0), nullptr);
    EXPECT_EQ(boundaryEigenPowers(1).row(0), nullptr);
    EXPECT_EQ(boundaryEigenPowers(kMaxBoundaryValence + 1).row(0), nullptr);
    const EigenPowerRows rows = interiorEigenPowers(5);
    EXPECT_EQ(rows.row(-1), nullptr);
    EXPECT_EQ(rows.row(kSubPatchLevels), nullptr);
    EXPECT_NE(rows.row(kSubPatchLevels - 1), nullptr);
    // The corner's derivatives are taken at the table's last level; points
    // below it, at their own level, take std::pow.
    EXPECT_EQ(derivativeSubPatch(selectSubPatch(0.0, 0.0)).level, kSubPatchLevels - 1);
    EXPECT_EQ(derivativeSubPatch(selectSubPatch(1e-9, 2e-9)).level, 28);
    EXPECT_EQ(selectSubPatch(1.0, 1.0).level, 0);
}

// A view without the table falls back to std::pow; the two sums must agree
// bit for bit at every level, the Jordan terms included.
TEST(EigenPowers, TheSumIsUnchangedByTheTable) {
    std::vector<std::pair<double, double>> params;
    for (int level = 0; level <= kSubPatchLevels + 2; ++level) {
        const double L = std::ldexp(1.0, -level);
        params.push_back({0.7 * L, 0.2 * L});
        params.push_back({0.3 * L, 0.9 * L});
        params.push_back({L, L});
    }
    params.push_back({0.0, 0.0});
    for (const Configuration& c : everyConfiguration()) {
        SCOPED_TRACE(c.name());
        const EigenPatchCase patch(c, randomPoints(c.K, 11 * c.valence + c.k));
        const EigenPatch<3> table =
            c.boundary ? boundaryEigenPatch(c.valence, c.k, patch.coeffs.data(), c.K)
                       : interiorEigenPatch(c.valence, patch.coeffs.data());
        ASSERT_NE(table.powers.data, nullptr);
        EigenPatch<3> plain = table;
        plain.powers = {};
        for (const auto& [u, v] : params) {
            for (DerivativeOrder order : {DerivativeOrder::First, DerivativeOrder::Second}) {
                Double3 a[3], b[3];
                Double3* outA[3] = {&a[0], &a[1], &a[2]};
                Double3* outB[3] = {&b[0], &b[1], &b[2]};
                sumEigenPatch(table, order, u, v, outA);
                sumEigenPatch(plain, order, u, v, outB);
                EXPECT_EQ(std::memcmp(a, b, sizeof a), 0) << "(u, v) = (" << u << ", " << v << ")";
            }
        }
    }
}

}  // namespace
}  // namespace qelsubd::test
