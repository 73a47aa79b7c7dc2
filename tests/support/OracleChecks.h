// The main correctness oracle of evaluation: the limit surface does not
// change when the mesh is refined first. An original mesh and a copy that
// was built with gridCellOrder and subdivided must agree everywhere.
#ifndef QELSUBD_TESTS_SUPPORT_ORACLE_CHECKS_H
#define QELSUBD_TESTS_SUPPORT_ORACLE_CHECKS_H

#include <string>

#include "QelSubd.h"

namespace qelsubd::test {

/// Largest disagreement found, and where.
struct OracleResult {
    double worst = 0.0;
    std::string where;
    // Kept apart: limit positions of extraordinary vertices, where the
    // evaluator stands at (1e-6, 1e-6) instead of the vertex itself.
    double worstAtExtraordinary = 0.0;
    std::string whereExtraordinary;
    int compared = 0;
    int failed = 0;  // evaluations that returned false
};

/// For every vertex of every cell of `refined` (all-quad base, grid order,
/// subdivided to `level`), getLimitPosition against evaluatePosition of
/// `original` at the vertex's base-face (u, v). Corner vertices, which
/// keep their control position, are skipped unless they are sharp.
OracleResult compareVertexLimits(QelSubd& original, QelSubd& refined, int level);

/// At `samples` random (base face, u, v): evaluatePosition of `refined` in
/// cage-face mode against `original`, derivatives scaled by 2^-level. The
/// worst error is the larger of the position error and the derivative
/// error times `derivativeWeight`.
OracleResult compareCagePositions(QelSubd& original, QelSubd& refined, int level, int samples,
                                  unsigned seed, double derivativeWeight);

/// The same for evaluateUV.
OracleResult compareCageUVs(QelSubd& original, QelSubd& refined, int samples, unsigned seed);

}  // namespace qelsubd::test

#endif
