// Nanoseconds per patch evaluation: a regular bicubic patch, interior
// extraordinary patches of valence 3, 5, 8 and 20, and boundary patches,
// each value-only (where a value-only form exists) and with derivatives,
// by the eigenbasis sum and by sub-patch nets (all nets of the patch built
// beforehand, as a record's cache holds them; the BuildNet cases time
// building one). Parameters cycle through 256 random (u, v), so every
// level and sub-patch is visited. The counter allocs/eval must stay 0.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "patch/EigenTables.h"
#include "patch/PatchEval.h"
#include "patch/SubPatchNet.h"
#include "support/CountingHeap.h"

namespace {

using qelsubd::Double2;
using qelsubd::Double3;
using qelsubd::Float2;
using qelsubd::Float3;

struct Param {
    double u, v;
};

// A function-local static fills the list once, on the first call, and every case then walks the
// same sequence. The fixed seed keeps that sequence the same from run to run, so timings of
// different evaluators compare like with like.
const std::vector<Param>& params() {
    static const std::vector<Param> list = [] {
        std::mt19937 rng(1);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        std::vector<Param> p(256);
        // Half uniform, half spread over the levels towards the corner.
        for (std::size_t i = 0; i < p.size(); ++i) {
            // Even entries keep scale 1 and cover the whole square. Odd entries shrink by a power
            // of two with an odd exponent, since i % 20 is odd whenever i is: i = 7 and i = 27
            // both give 2^-7, and the smallest scale is 2^-19.
            const double scale = i % 2 == 0 ? 1.0 : std::ldexp(1.0, -static_cast<int>(i % 20));
            // One scale multiplies both coordinates, so the point moves towards the corner (0, 0)
            // and not just towards an edge. For i = 7 it lies in the square of side 1/128. The
            // braces also fix the order of the two draws: u first, then v.
            p[i] = {scale * unit(rng), scale * unit(rng)};
        }
        return p;
    }();
    return list;
}

// Coefficients relative to the first point; evaluations leave the origin
// out, as a record's evaluation adds it once.
template <class Point>
void projectInterior(int N, const std::vector<Point>& points, std::vector<Point>& coeffs) {
    Point origin;
    qelsubd::projectInteriorPoints(N, points, coeffs, origin);
}

template <class Point>
void projectBoundary(int n, int k, const std::vector<Point>& points, std::vector<Point>& coeffs) {
    Point origin;
    qelsubd::projectBoundaryPoints(n, k, points, coeffs, origin);
}

// The seed is the count, so two cases that ask for equally many points get identical ones.
// BM_InteriorFirst and BM_InteriorNetFirst at N = 5 both use the same 18 points, and their times
// differ by method and not by data.
std::vector<Float3> points3(int count) {
    std::mt19937 rng(static_cast<unsigned>(count));
    std::uniform_real_distribution<float> coord(-1.0f, 1.0f);
    std::vector<Float3> p(static_cast<std::size_t>(count));
    for (Float3& q : p) q = {coord(rng), coord(rng), coord(rng)};
    return p;
}

// Dropping the third coordinate gives the Float2 cases the same x and y as the Float3 cases of
// equal size.
std::vector<Float2> points2(const std::vector<Float3>& p) {
    std::vector<Float2> q;
    for (const Float3& x : p) q.push_back({x[0], x[1]});
    return q;
}

// Runs body(u, v) per iteration and reports allocations per evaluation.
template <class Body>
void run(benchmark::State& state, const Body& body) {
    // Fetched before the allocation counter is read: the first call of params() allocates the
    // list, and that must not count as an allocation of the evaluator.
    const std::vector<Param>& p = params();
    std::size_t i = 0;
    // Whatever the case prepared before calling run (nets, coefficients, copies of points) is
    // already included here and drops out of the difference below.
    const long before = qelsubd::heap::allocations.load();
    for (auto _ : state) {
        body(p[i].u, p[i].v);
        // The mask wraps only because the list has 256 entries: 255 + 1 = 256, and 256 & 255 = 0.
        // With a shorter list the index would run past its end, with a longer one the tail would
        // never be used, so change both together.
        i = (i + 1) & 255;
    }
    // An average over the whole loop, so even a single allocation shows up: one in 1000 iterations
    // reports 0.001, not 0.
    state.counters["allocs/eval"] =
        benchmark::Counter(static_cast<double>(qelsubd::heap::allocations.load() - before) /
                           static_cast<double>(state.iterations()));
}

// The 16 points are the 4 x 4 control net of one bicubic patch. They are passed as they are,
// without the projection that the extraordinary patches need first.
void BM_RegularValue(benchmark::State& state) {
    const std::vector<Float3> net = points3(16);
    run(state, [&](double u, double v) {
        Double3 P;
        qelsubd::evalRegularPatchValue(net.data(), u, v, P);
        benchmark::DoNotOptimize(P);
    });
}

void BM_RegularFirst(benchmark::State& state) {
    const std::vector<Float3> net = points3(16);
    run(state, [&](double u, double v) {
        Double3 P, Pu, Pv;
        qelsubd::evalRegularPatch(net.data(), u, v, P, Pu, Pv);
        benchmark::DoNotOptimize(P);
        benchmark::DoNotOptimize(Pu);
        benchmark::DoNotOptimize(Pv);
    });
}

void BM_RegularSecond(benchmark::State& state) {
    const std::vector<Float3> net = points3(16);
    run(state, [&](double u, double v) {
        Double3 Puu, Pvv, Puv;
        qelsubd::evalRegularPatchSecond(net.data(), u, v, Puu, Pvv, Puv);
        benchmark::DoNotOptimize(Puu);
        benchmark::DoNotOptimize(Pvv);
        benchmark::DoNotOptimize(Puv);
    });
}

// runNets selects the sub-patch inside its timed body, so this case shows how much of the net
// timings goes into the selection alone.
void BM_SelectSubPatch(benchmark::State& state) {
    run(state, [&](double u, double v) {
        const qelsubd::SubPatch sub = qelsubd::selectSubPatch(u, v);
        benchmark::DoNotOptimize(sub);
    });
}

// An interior patch at a vertex of valence N has 2N + 8 control points: 14 for N = 3, 48 for N =
// 20, and for N = 4 the 16 of a regular patch. Projecting them happens before run and is not
// timed.
void BM_InteriorUVValue(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    std::vector<Float2> coeffs;
    projectInterior(N, points2(points3(2 * N + 8)), coeffs);
    run(state, [&](double u, double v) {
        Double2 P;
        qelsubd::evalInteriorPatchUVValue(N, coeffs.data(), u, v, P);
        benchmark::DoNotOptimize(P);
    });
}

void BM_InteriorFirst(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    std::vector<Float3> coeffs;
    projectInterior(N, points3(2 * N + 8), coeffs);
    run(state, [&](double u, double v) {
        Double3 P, Pu, Pv;
        qelsubd::evalInteriorPatch(N, coeffs.data(), u, v, P, Pu, Pv);
        benchmark::DoNotOptimize(P);
        benchmark::DoNotOptimize(Pu);
        benchmark::DoNotOptimize(Pv);
    });
}

void BM_InteriorSecond(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    std::vector<Float3> coeffs;
    projectInterior(N, points3(2 * N + 8), coeffs);
    run(state, [&](double u, double v) {
        Double3 Puu, Pvv, Puv;
        qelsubd::evalInteriorPatchSecond(N, coeffs.data(), u, v, Puu, Pvv, Puv);
        benchmark::DoNotOptimize(Puu);
        benchmark::DoNotOptimize(Pvv);
        benchmark::DoNotOptimize(Puv);
    });
}

// Number of control points of a boundary patch. n = 2 is tested first because the general rule
// would give 10 where 9 are needed. Otherwise (3, 0) gives 12, (5, 1) gives 17 and (20, 9) gives
// 47. The points generated, the coefficients and the K handed to the evaluator must all agree with
// it.
int boundaryK(int n, int k) { return n == 2 ? 9 : (k == 0 ? 2 * n + 6 : 2 * n + 7); }

void BM_BoundaryUVValue(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int k = static_cast<int>(state.range(1));
    const int K = boundaryK(n, k);
    std::vector<Float2> coeffs;
    projectBoundary(n, k, points2(points3(K)), coeffs);
    run(state, [&](double u, double v) {
        Double2 P;
        qelsubd::evalBoundaryPatchUVValue(n, k, coeffs.data(), K, u, v, P);
        benchmark::DoNotOptimize(P);
    });
}

void BM_BoundaryFirst(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int k = static_cast<int>(state.range(1));
    const int K = boundaryK(n, k);
    std::vector<Float3> coeffs;
    projectBoundary(n, k, points3(K), coeffs);
    run(state, [&](double u, double v) {
        Double3 P, Pu, Pv;
        qelsubd::evalBoundaryPatch(n, k, coeffs.data(), K, u, v, P, Pu, Pv);
        benchmark::DoNotOptimize(P);
        benchmark::DoNotOptimize(Pu);
        benchmark::DoNotOptimize(Pv);
    });
}

// Every (level, block) net of one patch, as a record's cache would hold
// them; build(level, block, net) builds one.
template <class Point, class Build>
std::vector<qelsubd::SubPatchNet<Point>> allNets(const Build& build) {
    std::vector<qelsubd::SubPatchNet<Point>> nets(qelsubd::kSubPatchSlots);
    for (int level = 0; level < qelsubd::kSubPatchLevels; ++level) {
        for (int block = 0; block < 3; ++block) {
            // A net that failed to build would be timed as if it were valid, so the whole program
            // stops instead. Unlike an assert, this check also holds in release builds.
            if (!build(level, block, nets[qelsubd::subPatchSlot(level, block)])) std::abort();
        }
    }
    return nets;
}

// Selecting the sub-patch, finding its net and evaluating it. The few
// points below the last level of the nets are evaluated on that level, as
// their derivatives are.
template <class Point, class Eval>
void runNets(benchmark::State& state, const std::vector<qelsubd::SubPatchNet<Point>>& nets,
             const Eval& eval) {
    run(state, [&](double u, double v) {
        // Keeps the level within those that have a net, and so the slot within the vector. Points
        // scaled by 2^-19 in params can fall deeper than that.
        const qelsubd::SubPatch sub = qelsubd::derivativeSubPatch(qelsubd::selectSubPatch(u, v));
        // The evaluator receives sub as well as the net, because sub carries the position inside
        // the sub-patch; u and v themselves are not passed on.
        eval(nets[qelsubd::subPatchSlot(sub.level, sub.block)], sub);
    });
}

std::vector<qelsubd::SubPatchNet<Float3>> interiorNets(int N, const std::vector<Float3>& coeffs) {
    return allNets<Float3>([&](int level, int block, qelsubd::SubPatchNet<Float3>& net) {
        return qelsubd::buildInteriorSubPatchNet(N, coeffs.data(), level, block, net);
    });
}

std::vector<qelsubd::SubPatchNet<Float3>> boundaryNets(int n, int k,
                                                       const std::vector<Float3>& coeffs) {
    // Taken from the projected vector and not from boundaryK, so the projection must leave one
    // coefficient per control point.
    const int K = static_cast<int>(coeffs.size());
    return allNets<Float3>([&](int level, int block, qelsubd::SubPatchNet<Float3>& net) {
        return qelsubd::buildBoundarySubPatchNet(n, k, coeffs.data(), K, level, block, net);
    });
}

// Serves interior and boundary cases alike: once built, a net has the same type and evaluation
// whichever patch it came from.
void evalFirst(const qelsubd::SubPatchNet<Float3>& net, const qelsubd::SubPatch& sub) {
    Double3 P, Pu, Pv;
    qelsubd::evalSubPatchNet(net, sub, P, Pu, Pv);
    benchmark::DoNotOptimize(P);
    benchmark::DoNotOptimize(Pu);
    benchmark::DoNotOptimize(Pv);
}

void BM_InteriorNetUVValue(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    std::vector<Float2> coeffs;
    projectInterior(N, points2(points3(2 * N + 8)), coeffs);
    // Float2 has to be spelled out, since Point appears only in the return type of allNets and
    // cannot be deduced from the lambda.
    const auto nets = allNets<Float2>([&](int level, int block, qelsubd::SubPatchNet<Float2>& net) {
        return qelsubd::buildInteriorSubPatchNet(N, coeffs.data(), level, block, net);
    });
    runNets(state, nets, [](const qelsubd::SubPatchNet<Float2>& net, const qelsubd::SubPatch& sub) {
        Double2 P;
        qelsubd::evalSubPatchNetUVValue(net, sub, P);
        benchmark::DoNotOptimize(P);
    });
}

void BM_InteriorNetFirst(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    std::vector<Float3> coeffs;
    projectInterior(N, points3(2 * N + 8), coeffs);
    // The nets are built while the arguments are evaluated, before timing starts. The temporary
    // vector lives until runNets returns, so the reference held there stays valid throughout the
    // loop.
    runNets(state, interiorNets(N, coeffs), evalFirst);
}

void BM_InteriorNetSecond(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    std::vector<Float3> coeffs;
    projectInterior(N, points3(2 * N + 8), coeffs);
    runNets(state, interiorNets(N, coeffs),
            [](const qelsubd::SubPatchNet<Float3>& net, const qelsubd::SubPatch& sub) {
                Double3 Puu, Pvv, Puv;
                qelsubd::evalSubPatchNetSecond(net, sub, Puu, Pvv, Puv);
                benchmark::DoNotOptimize(Puu);
                benchmark::DoNotOptimize(Pvv);
                benchmark::DoNotOptimize(Puv);
            });
}

void BM_BoundaryNetFirst(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int k = static_cast<int>(state.range(1));
    std::vector<Float3> coeffs;
    projectBoundary(n, k, points3(boundaryK(n, k)), coeffs);
    runNets(state, boundaryNets(n, k, coeffs), evalFirst);
}

// Building one net, cycling through the 60 (level, block) pairs.
template <class Build>
void runBuild(benchmark::State& state, const Build& build) {
    // One net is overwritten again and again, so its construction stays outside the loop.
    qelsubd::SubPatchNet<Float3> net;
    int slot = 0;
    const long before = qelsubd::heap::allocations.load();
    for (auto _ : state) {
        // Splits the slot into level and block, three blocks to a level: slot 7 is level 2, block
        // 1, and slot 59 is level 19, block 2, after which the cycle restarts.
        if (!build(slot / 3, slot % 3, net)) std::abort();
        benchmark::DoNotOptimize(net);
        slot = (slot + 1) % qelsubd::kSubPatchSlots;
    }
    // Here the count is per net built, although the counter keeps the name used for evaluations.
    state.counters["allocs/eval"] =
        benchmark::Counter(static_cast<double>(qelsubd::heap::allocations.load() - before) /
                           static_cast<double>(state.iterations()));
}

void BM_InteriorBuildNet(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    std::vector<Float3> coeffs;
    projectInterior(N, points3(2 * N + 8), coeffs);
    runBuild(state, [&](int level, int block, qelsubd::SubPatchNet<Float3>& net) {
        return qelsubd::buildInteriorSubPatchNet(N, coeffs.data(), level, block, net);
    });
}

void BM_BoundaryBuildNet(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int k = static_cast<int>(state.range(1));
    const int K = boundaryK(n, k);
    std::vector<Float3> coeffs;
    projectBoundary(n, k, points3(K), coeffs);
    runBuild(state, [&](int level, int block, qelsubd::SubPatchNet<Float3>& net) {
        return qelsubd::buildBoundarySubPatchNet(n, k, coeffs.data(), K, level, block, net);
    });
}

void BM_ProjectInterior(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    const std::vector<Float3> points = points3(2 * N + 8);
    // Declared outside the loop so that its storage can be reused; the timing is then of repeated
    // projections into the same vector. This loop does not go through run and reports no
    // allocation counter.
    std::vector<Float3> coeffs;
    for (auto _ : state) {
        projectInterior(N, points, coeffs);
        benchmark::DoNotOptimize(coeffs.data());
    }
}

}  // namespace

BENCHMARK(BM_RegularValue);
BENCHMARK(BM_RegularFirst);
BENCHMARK(BM_RegularSecond);
BENCHMARK(BM_SelectSubPatch);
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
// The same valences as the eigenbasis cases above, so that each row has its counterpart.
BENCHMARK(BM_InteriorNetUVValue)->Arg(3)->Arg(5)->Arg(8)->Arg(20);
BENCHMARK(BM_InteriorNetFirst)->Arg(3)->Arg(5)->Arg(8)->Arg(20);
BENCHMARK(BM_InteriorNetSecond)->Arg(3)->Arg(5)->Arg(8)->Arg(20);
BENCHMARK(BM_BoundaryNetFirst)
    ->Args({2, 0})
    ->Args({3, 0})
    ->Args({5, 1})
    ->Args({6, 2})
    ->Args({20, 9});
// Set against the time saved per evaluation between BM_InteriorFirst and BM_InteriorNetFirst,
// these times tell after how many evaluations a net has paid for itself.
BENCHMARK(BM_InteriorBuildNet)->Arg(3)->Arg(5)->Arg(8)->Arg(20);
BENCHMARK(BM_BoundaryBuildNet)->Args({2, 0})->Args({6, 2})->Args({20, 9});
BENCHMARK(BM_ProjectInterior)->Arg(5)->Arg(20);
