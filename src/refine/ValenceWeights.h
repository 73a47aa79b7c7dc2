// Weights of the Catmull-Clark vertex rule and of the limit rule by valence.
#ifndef QELSUBD_REFINE_VALENCE_WEIGHTS_H
#define QELSUBD_REFINE_VALENCE_WEIGHTS_H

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

constexpr int kMaxStoredValence = 20;

/// Weights of valence n. Valences 2..20 come from a table filled once per
/// process; higher ones are computed into `scratch`, which is returned.
/// Safe from any number of threads.
const ValenceWeights& getValenceWeights(int n, ValenceWeights& scratch);

}  // namespace qelsubd

#endif
