// Builds the two tables in their stored layout.
//
// interiorEigenData, per valence N = 3..50 (K = 2N+8): K eigenvalues in
// descending order, V^-1 (K x K, row-major), x_0, x_1, x_2 (K x 16 each).
//
// boundaryEigenData, per boundary valence n = 2..20: the eigenvalues (ring
// block descending, then the outer block as 1/64, 1/8, 1/16, 1/32, 1/8,
// 1/16, 1/32; n = 2: 1/64, 1/16, 1/8, 1/16, 1/8), U (2n x 2n), W7 (n >= 4),
// W6 (W5 for n = 2), then per face position k: E_k, x_0, x_1, x_2.
// V^-1 = [[U, 0], [E_k, W]].
#ifndef QELSUBD_EIGENBASIS_TABLE_BUILDER_H
#define QELSUBD_EIGENBASIS_TABLE_BUILDER_H

#include <vector>

namespace qelsubd::tables {

/// What the decompositions of a table met, worst over its configurations.
struct TableReport {
    double eigen = 0.0;         // ||A V - V J|| / ||A||
    double inverse = 0.0;       // ||V^-1 V - I||, V^-1 as stored
    double imaginary = 0.0;     // largest imaginary part the solver returned
    int jordanChains = 0;       // valences with a 2 x 2 Jordan block
    int sharedEigenvalues = 0;  // ring eigenvectors at an outer eigenvalue
};

/// How the ring block is decomposed: by the general solver (the committed
/// tables), or through its symmetry (the same up to rounding, fast enough
/// for large valences).
enum class RingMethod { General, Symmetry };

/// One valence in its table layout (a boundary valence starts at its
/// eigenvalues, offsets as in the table from there). Throws
/// std::runtime_error when a check fails.
std::vector<double> interiorValence(int N, RingMethod method, TableReport& report);
std::vector<double> boundaryValence(int n, RingMethod method, TableReport& report);

std::vector<double> buildInteriorTable(TableReport& report);
std::vector<double> buildBoundaryTable(TableReport& report);

}  // namespace qelsubd::tables

#endif
