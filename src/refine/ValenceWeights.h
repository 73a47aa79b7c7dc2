// Weights of the Catmull-Clark vertex rule and of the limit rule by valence.
#ifndef QELSUBD_REFINE_VALENCE_WEIGHTS_H
#define QELSUBD_REFINE_VALENCE_WEIGHTS_H

#include <array>

namespace qelsubd {

/// Five double weights of valence n (all zero for n < 2):
/// w0 = (n-2)/n and w1 = 1/n^2 for the vertex point,
/// w2 = (n-1)/(n+5), w3 = 2/(n(n+5)) and w4 = 4/(n(n+5)) for the limit.
struct ValenceWeights {
    double w0;
    double w1;
    double w2;
    double w3;
    double w4;
};

constexpr ValenceWeights valenceWeights(int n) {
    if (n < 2) return {0.0, 0.0, 0.0, 0.0, 0.0};
    const double d = n;
    return {(d - 2.0) / d, 1.0 / (d * d), (d - 1.0) / (d + 5.0), 2.0 / (d * (d + 5.0)),
            4.0 / (d * (d + 5.0))};
}

constexpr int kMaxStoredValence = 20;

namespace detail {

constexpr std::array<ValenceWeights, kMaxStoredValence + 1> storedValenceWeights() {
    std::array<ValenceWeights, kMaxStoredValence + 1> table{};
    for (int n = 0; n <= kMaxStoredValence; ++n) table[n] = valenceWeights(n);
    return table;
}

inline constexpr std::array<ValenceWeights, kMaxStoredValence + 1> kStoredValenceWeights =
    storedValenceWeights();

}  // namespace detail

/// Weights of valence n: valences up to 20 from a constant table, higher
/// ones computed into `scratch`, which is returned.
inline const ValenceWeights& getValenceWeights(int n, ValenceWeights& scratch) {
    if (n < 2) return detail::kStoredValenceWeights[0];
    if (n <= kMaxStoredValence) return detail::kStoredValenceWeights[n];
    scratch = valenceWeights(n);
    return scratch;
}

}  // namespace qelsubd

#endif
