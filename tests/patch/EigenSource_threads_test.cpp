// Threads meeting a valence computed at run time at the same time: one
// computation, published to all of them, and its data read without a lock.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "patch/CornerEigenSource.h"
#include "patch/EigenSource.h"

namespace qelsubd {
namespace {

// A value inside one valence's published data, null where there is none.
using Lookup = std::function<const double*()>;

// Every thread, released together, calls every lookup (half of them in the
// other order) and reads what it got: the pointers per thread, in lookup
// order.
std::vector<std::vector<const double*>> raced(const std::vector<Lookup>& lookups) {
    constexpr int kThreads = 8;
    const int count = static_cast<int>(lookups.size());
    std::vector<std::vector<const double*>> got(kThreads, std::vector<const double*>(count));
    std::vector<double> sums(kThreads, 0.0);
    std::atomic<int> waiting{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            waiting.fetch_sub(1);
            while (waiting.load() > 0) std::this_thread::yield();
            for (int i = 0; i < count; ++i) {
                const int j = (t % 2 == 0) ? i : count - 1 - i;
                got[t][j] = lookups[j]();
            }
            for (const double* value : got[t])
                if (value) sums[t] += *value;
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(sums[t], sums[0]);
    return got;
}

void expectOneComputationEach(const std::vector<Lookup>& lookups) {
    const std::vector<std::vector<const double*>> got = raced(lookups);
    for (const std::vector<const double*>& thread : got) {
        for (std::size_t j = 0; j < lookups.size(); ++j) {
            ASSERT_NE(thread[j], nullptr) << "lookup " << j;
            EXPECT_EQ(thread[j], got[0][j]) << "lookup " << j;
        }
    }
}

// Valences no other test of this program computes.
TEST(EigenSource, ThreadsShareOneComputationPerValence) {
    auto interior = [](int N) -> Lookup {
        return [N] {
            const InteriorEigenView* view = interiorEigen(N);
            return view ? view->inverse : nullptr;
        };
    };
    auto boundary = [](int n) -> Lookup {
        return [n] {
            const BoundaryEigenView* view = boundaryEigen(n);
            return view ? view->faces.back().e : nullptr;
        };
    };
    expectOneComputationEach({interior(53), interior(57), boundary(23), boundary(27)});
    EXPECT_EQ(interiorEigen(53)->eigenvalues[0], 1.0);
    EXPECT_EQ(boundaryEigen(23)->eigenvalues[0], 1.0);
}

TEST(EigenSource, ThreadsShareOneComputationPerCornerValence) {
    auto inverseOf = [](const CornerEigenView* view) { return view ? view->inverse : nullptr; };
    expectOneComputationEach({
        [&] { return inverseOf(interiorCornerEigen(9)); },
        [&] { return inverseOf(boundaryCornerEigen(9, 0)); },
        [&] { return inverseOf(boundaryCornerEigen(9, 3)); },
    });
    EXPECT_EQ(boundaryCornerEigen(9, 3)->eigenvalues[0], 1.0);
}

}  // namespace
}  // namespace qelsubd
