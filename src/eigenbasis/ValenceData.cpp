/*
 * Runs the table builders for a single valence. An argument below the minimum returns empty at
 * once, and a std::exception from a builder, such as a residual that misses its limit, becomes an
 * empty result too, so callers must test for emptiness. The report a builder fills is local and
 * dropped.
 */
#include "eigenbasis/ValenceData.h"

#include <stdexcept>

#include "eigenbasis/CornerBuilder.h"
#include "eigenbasis/TableBuilder.h"

namespace qelsubd {

std::vector<double> computeInteriorEigenData(int N) {
    if (N < 2) return {};
    try {
        tables::TableReport report;
        return tables::interiorValence(N, tables::RingMethod::Symmetry, report);
    } catch (const std::exception&) {
        return {};
    }
}

std::vector<double> computeBoundaryEigenData(int n) {
    if (n < 2) return {};
    try {
        tables::TableReport report;
        return tables::boundaryValence(n, tables::RingMethod::Symmetry, report);
    } catch (const std::exception&) {
        return {};
    }
}

CornerEigenData computeInteriorCornerEigenData(int N) {
    if (N < 2) return {};
    try {
        tables::TableReport report;
        return tables::interiorCorner(N, report);
    } catch (const std::exception&) {
        return {};
    }
}

namespace {

// Build is the builder function itself, so corners and darts share one guard. A throw for one face
// position loses the whole vector, not just that position.
template <class Build>
std::vector<CornerEigenData> boundaryFacesOf(int n, Build build) {
    if (n < 3) return {};
    try {
        tables::TableReport report;
        return build(n, report);
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

std::vector<CornerEigenData> computeBoundaryCornerEigenData(int n) {
    return boundaryFacesOf(n, tables::boundaryCorners);
}

std::vector<CornerEigenData> computeBoundaryDartEigenData(int n) {
    return boundaryFacesOf(n, tables::boundaryDarts);
}

}  // namespace qelsubd
