// The crease rules, once for every caller: refinement of the mesh and of
// local neighbourhoods in single precision, the one-rings of crease limits
// in double, and the cut mesh's choice of the points that stay put. Each
// rule keeps one order of operations, so a caller's results do not depend
// on which of them computes a point.
//
// A point's rule follows the sharpness at it: on two sharp edges it follows
// its crease, on three or more (or sharp itself) it is a corner and stays
// put, otherwise the smooth rule holds. On the boundary, whose edges are
// creases already, any sharpness beyond them makes a corner. A sharpness
// below 1 blends this level's rule with the next level's.
#ifndef QELSUBD_REFINE_CREASE_SCHEME_H
#define QELSUBD_REFINE_CREASE_SCHEME_H

#include <array>
#include <cstddef>

#include "refine/Creases.h"
#include "refine/SubdivisionRules.h"

namespace qelsubd {

/// Sharpness after one refinement step: one less, infinite stays.
template <class Real>
Real loweredSharpness(Real s) {
    return s >= Real(kInfiniteSharpness) ? s : s - Real(1);
}

enum class CreaseRule { Smooth, Crease, Corner };

/// The rule of a point on `sharpEdges` sharp edges that are no boundary
/// edges, sharp itself or not.
inline CreaseRule creaseRuleOf(int sharpEdges, bool sharpVertex, bool boundary) {
    if (sharpVertex || sharpEdges >= 3 || (boundary && sharpEdges >= 1)) return CreaseRule::Corner;
    return sharpEdges == 2 ? CreaseRule::Crease : CreaseRule::Smooth;
}

/// The rule of a point after `steps` (0 or 1) lowerings of its sharpness.
/// `forEachSharpness(f)` calls f(s, end) for each edge at the point that is
/// no boundary edge (end names its far end) and for the point's own
/// sharpness (end -1); the first two sharp edges' ends go to `creaseEnds`.
template <class Real, class ForEachSharpness>
CreaseRule chooseCreaseRule(ForEachSharpness forEachSharpness, bool boundary, int steps,
                            int* creaseEnds) {
    int sharpEdges = 0;
    bool sharpVertex = false;
    forEachSharpness([&](Real s, int end) {
        if ((steps ? loweredSharpness(s) : s) <= Real(0)) return;
        if (end < 0) {
            sharpVertex = true;
            return;
        }
        if (sharpEdges < 2) creaseEnds[sharpEdges] = end;
        ++sharpEdges;
    });
    return creaseRuleOf(sharpEdges, sharpVertex, boundary);
}

/// The weight of this level's rule where the step makes it give way to a
/// smoother one: the average sharpness of what the step makes smooth,
/// summed in the order given; 1 when nothing does.
template <class Real, class ForEachSharpness>
Real transitionWeight(ForEachSharpness forEachSharpness) {
    Real sum = Real(0);
    int transitions = 0;
    forEachSharpness([&](Real s, int) {
        if (s > Real(0) && loweredSharpness(s) <= Real(0)) {
            sum += s;
            ++transitions;
        }
    });
    return transitions ? sum / static_cast<Real>(transitions) : Real(1);
}

/// wa a + (1 - wa) b.
template <class Real, std::size_t D>
std::array<Real, D> blendPoints(const std::array<Real, D>& a, const std::array<Real, D>& b,
                                Real wa) {
    std::array<Real, D> r;
    for (std::size_t k = 0; k < D; ++k) r[k] = wa * a[k] + (Real(1) - wa) * b[k];
    return r;
}

/// Edge point of a sharp edge of sharpness s > 0: its midpoint, blended
/// with the smooth edge point below sharpness 1.
template <class Real, std::size_t D>
std::array<Real, D> creaseEdgePoint(const std::array<Real, D>& midpoint,
                                    const std::array<Real, D>& smooth, Real s) {
    return s >= Real(1) ? midpoint : blendPoints(midpoint, smooth, s);
}

/// The sum of a crease's two ends, a first.
template <class Real, std::size_t D>
std::array<Real, D> endSum(const std::array<Real, D>& a, const std::array<Real, D>& b) {
    std::array<Real, D> sum = a;
    addPoint(sum, b);
    return sum;
}

/// Vertex point of a crease or corner v; a crease's ends are a and b. A
/// crease takes the boundary rule along it: (6 v + a + b) / 8.
template <class Real, std::size_t D>
std::array<Real, D> sharpVertexPoint(CreaseRule rule, const std::array<Real, D>& v,
                                     const std::array<Real, D>& a, const std::array<Real, D>& b) {
    return rule == CreaseRule::Corner ? v : boundaryVertexRule(v, endSum(a, b));
}

/// The vertex point where this level's rule gives way to the next level's
/// (`child`, the smooth point where that is smooth) with `weight` of this
/// level's: 1 where the rule stays.
template <class Real, std::size_t D>
std::array<Real, D> transitionPoint(const std::array<Real, D>& parent,
                                    const std::array<Real, D>& child, Real weight) {
    return weight >= Real(1) ? parent : blendPoints(parent, child, weight);
}

/// Limit of a crease or corner v of infinite sharpness; a crease's ends
/// are a and b: the limit of its curve, (a + 4 v + b) / 6.
template <class Real, std::size_t D>
std::array<Real, D> sharpLimitPoint(CreaseRule rule, const std::array<Real, D>& v,
                                    const std::array<Real, D>& a, const std::array<Real, D>& b) {
    return rule == CreaseRule::Corner ? v : boundaryLimitRule(v, endSum(a, b));
}

}  // namespace qelsubd

#endif
