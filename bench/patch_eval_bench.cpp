// Nanoseconds per patch evaluation: a regular bicubic patch, interior
// extraordinary patches of valence 3, 5, 8 and 20, and boundary patches,
// each value-only (where a value-only form exists) and with derivatives.
// Parameters cycle through 256 random (u, v), so every level and sub-patch
// is visited. The counter allocs/eval must stay 0.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "patch/EigenTables.h"
#include "patch/PatchEval.h"
#include "support/CountingHeap.h"

namespace {

using qelsubd::Float2;
using qelsubd::Float3;

struct Param {
    double u, v;
};

const std::vector<Param>& params() {
    static const std::vector<Param> list = [] {
        std::mt19937 rng(1);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        std::vector<Param> p(256);
        // Half uniform, half spread over the levels towards the corner.
        for (std::size_t i = 0; i < p.size(); ++i) {
            const double scale = i % 2 == 0 ? 1.0 : std::ldexp(1.0, -static_cast<int>(i % 20));
            p[i] = {scale * unit(rng), scale * unit(rng)};
        }
        return p;
    }();
    return list;
}

std::vector<Float3> points3(int count) {
    std::mt19937 rng(static_cast<unsigned>(count));
    std::uniform_real_distribution<float> coord(-1.0f, 1.0f);
    std::vector<Float3> p(static_cast<std::size_t>(count));
    for (Float3& q : p) q = {coord(rng), coord(rng), coord(rng)};
    return p;
}

std::vector<Float2> points2(const std::vector<Float3>& p) {
    std::vector<Float2> q;
    for (const Float3& x : p) q.push_back({x[0], x[1]});
    return q;
}

// Runs body(u, v) per iteration and reports allocations per evaluation.
template <class Body>
void run(benchmark::State& state, const Body& body) {
    const std::vector<Param>& p = params();
    std::size_t i = 0;
    const long before = qelsubd::heap::allocations.load();
    for (auto _ : state) {
        body(p[i].u, p[i].v);
        i = (i + 1) & 255;
    }
    state.counters["allocs/eval"] =
        benchmark::Counter(static_cast<double>(qelsubd::heap::allocations.load() - before) /
                           static_cast<double>(state.iterations()));
}

void BM_RegularValue(benchmark::State& state) {
    const std::vector<Float3> net = points3(16);
    run(state, [&](double u, double v) {
        Float3 P;
        qelsubd::evalRegularPatchValue(net.data(), u, v, P);
        benchmark::DoNotOptimize(P);
    });
}

void BM_RegularFirst(benchmark::State& state) {
    const std::vector<Float3> net = points3(16);
    run(state, [&](double u, double v) {
        Float3 P, Pu, Pv;
        qelsubd::evalRegularPatch(net.data(), u, v, P, Pu, Pv);
        benchmark::DoNotOptimize(P);
        benchmark::DoNotOptimize(Pu);
        benchmark::DoNotOptimize(Pv);
    });
}

void BM_InteriorUVValue(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    std::vector<Float2> coeffs;
    qelsubd::projectInteriorPoints(N, points2(points3(2 * N + 8)), coeffs);
    run(state, [&](double u, double v) {
        Float2 P;
        qelsubd::evalInteriorPatchUVValue(N, coeffs.data(), u, v, P);
        benchmark::DoNotOptimize(P);
    });
}

void BM_InteriorFirst(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    std::vector<Float3> coeffs;
    qelsubd::projectInteriorPoints(N, points3(2 * N + 8), coeffs);
    run(state, [&](double u, double v) {
        Float3 P, Pu, Pv;
        qelsubd::evalInteriorPatch(N, coeffs.data(), u, v, P, Pu, Pv);
        benchmark::DoNotOptimize(P);
        benchmark::DoNotOptimize(Pu);
        benchmark::DoNotOptimize(Pv);
    });
}

void BM_InteriorSecond(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    std::vector<Float3> coeffs;
    qelsubd::projectInteriorPoints(N, points3(2 * N + 8), coeffs);
    run(state, [&](double u, double v) {
        Float3 Puu, Pvv, Puv;
        qelsubd::evalInteriorPatchSecond(N, coeffs.data(), u, v, Puu, Pvv, Puv);
        benchmark::DoNotOptimize(Puu);
        benchmark::DoNotOptimize(Pvv);
        benchmark::DoNotOptimize(Puv);
    });
}

int boundaryK(int n, int k) { return n == 2 ? 9 : (k == 0 ? 2 * n + 6 : 2 * n + 7); }

void BM_BoundaryUVValue(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int k = static_cast<int>(state.range(1));
    const int K = boundaryK(n, k);
    std::vector<Float2> coeffs;
    qelsubd::projectBoundaryPoints(n, k, points2(points3(K)), coeffs);
    run(state, [&](double u, double v) {
        Float2 P;
        qelsubd::evalBoundaryPatchUVValue(n, k, coeffs.data(), K, u, v, P);
        benchmark::DoNotOptimize(P);
    });
}

void BM_BoundaryFirst(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int k = static_cast<int>(state.range(1));
    const int K = boundaryK(n, k);
    std::vector<Float3> coeffs;
    qelsubd::projectBoundaryPoints(n, k, points3(K), coeffs);
    run(state, [&](double u, double v) {
        Float3 P, Pu, Pv;
        qelsubd::evalBoundaryPatch(n, k, coeffs.data(), K, u, v, P, Pu, Pv);
        benchmark::DoNotOptimize(P);
        benchmark::DoNotOptimize(Pu);
        benchmark::DoNotOptimize(Pv);
    });
}

void BM_ProjectInterior(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    const std::vector<Float3> points = points3(2 * N + 8);
    std::vector<Float3> coeffs;
    for (auto _ : state) {
        qelsubd::projectInteriorPoints(N, points, coeffs);
        benchmark::DoNotOptimize(coeffs.data());
    }
}

}  // namespace

BENCHMARK(BM_RegularValue);
BENCHMARK(BM_RegularFirst);
BENCHMARK(BM_InteriorUVValue)->Arg(3)->Arg(5)->Arg(8)->Arg(20);
BENCHMARK(BM_InteriorFirst)->Arg(3)->Arg(5)->Arg(8)->Arg(20);
BENCHMARK(BM_InteriorSecond)->Arg(3)->Arg(5)->Arg(8)->Arg(20);
// n = 2 corner, n = 3 (no Jordan block), n = 5 and 6 (Jordan), n = 20.
BENCHMARK(BM_BoundaryUVValue)
    ->Args({2, 0})
    ->Args({3, 0})
    ->Args({5, 1})
    ->Args({6, 2})
    ->Args({20, 9});
BENCHMARK(BM_BoundaryFirst)->Args({2, 0})->Args({3, 0})->Args({5, 1})->Args({6, 2})->Args({20, 9});
BENCHMARK(BM_ProjectInterior)->Arg(5)->Arg(20);
