// Layout and eigenvalues of the two eigenstructure tables.
#include "patch/EigenTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace qelsubd::test {
namespace {

// Each valence owns five consecutive offsets, the first being that of its eigenvalues, so valence
// kMinInteriorValence + 2 starts at entry 10. N is not range-checked here; callers must stay
// inside the table.
const double* interiorEigenvalues(int N) {
    return interiorEigenData + interiorEigenOffsets[(N - kMinInteriorValence) * 5];
}

const double* boundaryEigenvalues(int n) {
    return boundaryEigenData + boundaryEigenIndex[n - 2].eigenvalues;
}

// This is 2n ring values plus 5, 6 or 7 outer ones, the largest K over the valence's k. With n = 3
// only k = 0 exists, which gives 2 * 3 + 6 = 12; from n = 4 on, k = 1 exists too and needs 2n + 7.
int boundaryEigenvalueCount(int n) { return n == 2 ? 9 : n == 3 ? 12 : 2 * n + 7; }

// Blocks as (offset, length in doubles) sized by the matrices that the
// projection and the patch sums read; sorted, they must follow each other
// from 0 to the end of the data.
using Block = std::pair<int32_t, int32_t>;

// The vector is taken by value because it is sorted here. Callers may therefore add blocks in any
// order.
void expectBlocksTile(std::vector<Block> blocks, int32_t size) {
    std::sort(blocks.begin(), blocks.end());
    int32_t end = 0;
    for (const Block& block : blocks) {
        EXPECT_EQ(block.first, end) << "gap or overlap before offset " << block.first;
        // The expected end restarts from this block's own offset, so one misplaced block is not
        // reported again at every later one. Blocks (0, 14) and (14, 196) move it to 14 and then
        // 210.
        end = block.first + block.second;
    }
    EXPECT_EQ(end, size);
}

TEST(EigenTables, InteriorBlocksTileTheData) {
    std::vector<Block> blocks;
    for (int N = kMinInteriorValence; N <= kMaxInteriorValence; ++N) {
        const int32_t K = 2 * N + 8;
        const int32_t* row = interiorEigenOffsets + (N - kMinInteriorValence) * 5;
        // For N = 3, K is 14, so the five blocks hold 14, 196 and three times 224 doubles, 882 in
        // all.
        const int32_t lengths[5] = {K, K * K, 16 * K, 16 * K, 16 * K};
        for (int part = 0; part < 5; ++part) blocks.emplace_back(row[part], lengths[part]);
    }
    expectBlocksTile(blocks, kInteriorEigenDataSize);
}

TEST(EigenTables, BoundaryBlocksTileTheData) {
    std::vector<Block> blocks;
    for (int n = 2; n <= kMaxBoundaryValence; ++n) {
        SCOPED_TRACE(testing::Message() << "n = " << n);
        const BoundaryEigenRecord& r = boundaryEigenIndex[n - 2];
        const int32_t ring = 2 * n;
        blocks.emplace_back(r.eigenvalues, boundaryEigenvalueCount(n));
        blocks.emplace_back(r.u, ring * ring);
        // The side of this square matrix is the number of outer values: 5 for n = 2 (9 - 4) and 6
        // otherwise. The 49 doubles of w7 are the 7 by 7 case, used when K is 2n + 7.
        blocks.emplace_back(r.w6, n == 2 ? 25 : 36);
        if (n >= 4) {
            blocks.emplace_back(r.w7, 49);
        } else {
            // Below n = 4 no k has seven outer points, so w7 shares the offset of w6. Adding it as
            // a block of its own would be counted as an overlap.
            EXPECT_EQ(r.w7, r.w6);
        }
        for (int k = 0; k < (n >> 1); ++k) {
            // K depends on k as well as n: for n = 4 it is 14 at k = 0 and 15 at k = 1, which
            // makes the e blocks 6 * 8 = 48 and 7 * 8 = 56 doubles.
            const int32_t K = n == 2 ? 9 : k == 0 ? 2 * n + 6 : 2 * n + 7;
            blocks.emplace_back(r.e[k], (K - ring) * ring);
            blocks.emplace_back(r.x0[k], 16 * K);
            blocks.emplace_back(r.x1[k], 16 * K);
            blocks.emplace_back(r.x2[k], 16 * K);
        }
    }
    expectBlocksTile(blocks, kBoundaryEigenDataSize);
}

TEST(EigenTables, PublishedEigenvalueRows) {
    struct Row {
        bool boundary;
        int valence;
        std::vector<double> values;
    };
    const Row rows[] = {
        {false,
         3,
         {1, 0.410097051, 0.410097051, 0.166666667, 0.152402949, 0.152402949, 0.125, 0.125, 0.0625,
          0.0625, 0.03125, 0.03125, 0.015625, 0}},
        {false,
         4,
         {1, 0.5, 0.5, 0.25, 0.25, 0.25, 0.125, 0.125, 0.125, 0.125, 0.0625, 0.0625, 0.0625,
          0.03125, 0.03125, 0.015625}},
        {true, 2, {1, 0.5, 0.25, 0.25, 1 / 64.0, 1 / 16.0, 1 / 8.0, 1 / 16.0, 1 / 8.0}},
        {true,
         3,
         {1, 0.5, 0.5, 0.25, 0.25, 0.125, 1 / 64.0, 1 / 8.0, 1 / 16.0, 1 / 32.0, 1 / 8.0,
          1 / 16.0}},
        {true,
         4,
         {1, 0.579682, 0.5, 0.410097, 0.25, 0.25, 0.152403, 0.107818, 1 / 64.0, 1 / 8.0, 1 / 16.0,
          1 / 32.0, 1 / 8.0, 1 / 16.0, 1 / 32.0}},
        {true,
         5,
         {1, 0.611117, 0.5, 0.5, 0.365712, 0.25, 0.25, 0.170899, 0.125, 0.102272, 1 / 64.0, 1 / 8.0,
          1 / 16.0, 1 / 32.0, 1 / 8.0, 1 / 16.0, 1 / 32.0}},
    };
    for (const Row& row : rows) {
        const double* values =
            row.boundary ? boundaryEigenvalues(row.valence) : interiorEigenvalues(row.valence);
        for (std::size_t i = 0; i < row.values.size(); ++i) {
            // The published rows carry six to nine digits.
            EXPECT_NEAR(values[i], row.values[i], 1e-6)
                << (row.boundary ? "n = " : "N = ") << row.valence << ", index " << i;
        }
    }
}

TEST(EigenTables, InteriorEigenvaluesDescendFromOne) {
    for (int N = 3; N <= 50; ++N) {
        const double* values = interiorEigenvalues(N);
        EXPECT_EQ(values[0], 1.0) << "N = " << N;
        for (int i = 1; i < 2 * N + 8; ++i) {
            // Equal neighbours must pass, since eigenvalues repeat: N = 3 holds 0.410097 twice.
            // Zero is allowed as well, because that row ends in 0.
            EXPECT_LE(values[i], values[i - 1]) << "N = " << N << ", index " << i;
            EXPECT_GE(values[i], 0.0) << "N = " << N << ", index " << i;
        }
        EXPECT_LT(values[1], 1.0) << "N = " << N;
    }
}

TEST(EigenTables, BoundaryEigenvaluesRingThenOuterBlock) {
    for (int n = 2; n <= 20; ++n) {
        const double* values = boundaryEigenvalues(n);
        EXPECT_EQ(values[0], 1.0) << "n = " << n;
        // Only the 2n ring values descend. The outer block starts afresh at 1/64 and then rises to
        // 1/8, so running this check over the whole row would fail.
        for (int i = 1; i < 2 * n; ++i) {
            EXPECT_LE(values[i], values[i - 1]) << "n = " << n << ", index " << i;
            EXPECT_GT(values[i], 0.0) << "n = " << n << ", index " << i;
        }
        EXPECT_LT(values[1], 1.0) << "n = " << n;
        const std::vector<double> outer =
            n == 2 ? std::vector<double>{1 / 64.0, 1 / 16.0, 1 / 8.0, 1 / 16.0, 1 / 8.0}
                   : std::vector<double>{1 / 64.0, 1 / 8.0,  1 / 16.0, 1 / 32.0,
                                         1 / 8.0,  1 / 16.0, 1 / 32.0};
        const int count = boundaryEigenvalueCount(n) - 2 * n;
        // For n = 3 the count is 12 - 6 = 6, so the last of the seven listed values is left out.
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(values[2 * n + i], outer[i]) << "n = " << n << ", outer " << i;
        }
    }
}

// The evaluator's Jordan term assumes the double eigenvalue at (m, m+1).
TEST(EigenTables, JordanPairsHoldTheDoubleEigenvalue) {
    for (int n = 2; n <= 20; ++n) {
        const JordanPair pair = boundaryJordanPair(n);
        // Valences 3, 7, 11, 15 and 19 have no pair. The loop must skip them, as index -1 would
        // read before the row. Otherwise n = 5 gives 6 % 4 = 2 and so 0.5, found at indices 2 and
        // 3, while n = 4 gives 0.25 at indices 4 and 5.
        if ((n + 1) % 4 == 0) {
            EXPECT_EQ(pair.index, -1) << "n = " << n;
            continue;
        }
        const double lambda = (n + 1) % 4 == 2 ? 0.5 : 0.25;
        EXPECT_EQ(pair.lambda, lambda) << "n = " << n;
        const double* values = boundaryEigenvalues(n);
        EXPECT_NEAR(values[pair.index], lambda, 1e-12) << "n = " << n;
        EXPECT_NEAR(values[pair.index + 1], lambda, 1e-12) << "n = " << n;
    }
}

// Eigenfunction 0 is the constant 1 on every sub-patch: the sub-patch nets
// keep its coefficient apart and add it as it is.
TEST(EigenTables, EigenfunctionZeroIsOne) {
    // The first 16 doubles of a block belong to eigenfunction 0, one for each control point of the
    // sub-patch. They are compared exactly, because a coefficient added without scaling leaves no
    // room for a rounded 1.
    auto expectOnes = [](const double* row, const char* what, int valence, int k, int b) {
        for (int j = 0; j < 16; ++j) {
            EXPECT_EQ(row[j], 1.0)
                << what << valence << ", k = " << k << ", x" << b << "[0][" << j << "]";
        }
    };
    for (int N = kMinInteriorValence; N <= kMaxInteriorValence; ++N) {
        const int32_t* row = interiorEigenOffsets + (N - kMinInteriorValence) * 5;
        // Entries 2 to 4 of the offset row are the three sub-patch blocks; 0 and 1 hold the
        // eigenvalues and the K by K matrix.
        for (int b = 0; b < 3; ++b) expectOnes(interiorEigenData + row[2 + b], "N = ", N, 0, b);
    }
    for (int n = 2; n <= kMaxBoundaryValence; ++n) {
        const BoundaryEigenRecord& r = boundaryEigenIndex[n - 2];
        for (int k = 0; k < (n >> 1); ++k) {
            const int32_t blocks[3] = {r.x0[k], r.x1[k], r.x2[k]};
            for (int b = 0; b < 3; ++b) expectOnes(boundaryEigenData + blocks[b], "n = ", n, k, b);
        }
    }
}

}  // namespace
}  // namespace qelsubd::test
