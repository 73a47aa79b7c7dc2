// Eigenstructures computed on demand, for valences beyond the committed
// tables: the same decomposition and checks as the tables, through the
// symmetry of the ring. A result that fails its checks comes back empty;
// std::bad_alloc escapes, since memory may be there on a later call.
#ifndef QELSUBD_EIGENBASIS_VALENCE_DATA_H
#define QELSUBD_EIGENBASIS_VALENCE_DATA_H

#include <vector>

namespace qelsubd {

/// Interior valence N >= 3 in the layout of one valence of the interior
/// table: eigenvalues, V^-1, x_0, x_1, x_2. Empty when a check fails.
std::vector<double> computeInteriorEigenData(int N);

/// Boundary valence n >= 2 in the layout of one valence of the boundary
/// table, offsets counted from its first eigenvalue. Empty when a check
/// fails.
std::vector<double> computeBoundaryEigenData(int n);

/// One configuration of a vertex that stays put or of a dart: K
/// eigenvalues (a complex pair as its modulus, twice), V^-1 (K x K), x_0,
/// x_1, x_2 (K x 16 each), the first index of its Jordan chain or -1, and
/// that of its complex pair's rotation block or -1, with the pair's angle.
struct CornerEigenData {
    std::vector<double> data;
    int K = 0;
    int jordan = -1;
    int rotation = -1;
    double rotationAngle = 0.0;
};

/// Interior valence N >= 2 whose vertex stays put. Empty data when a check
/// fails.
CornerEigenData computeInteriorCornerEigenData(int N);

/// Boundary valence n >= 3 whose vertex stays put, per face position
/// k < max(1, n >> 1). Empty when a check fails.
std::vector<CornerEigenData> computeBoundaryCornerEigenData(int n);

/// A dart of boundary valence n >= 3 (interior valence n-1 with one sharp
/// edge, cut open), per face position as above. Empty when a check fails.
std::vector<CornerEigenData> computeBoundaryDartEigenData(int n);

/// For tests: the next of the computations above throws std::bad_alloc
/// from inside, as an allocation that fails there would.
void failNextEigenAllocationForTesting();

}  // namespace qelsubd

#endif
