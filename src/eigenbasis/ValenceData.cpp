#include "eigenbasis/ValenceData.h"

#include <atomic>
#include <new>
#include <stdexcept>

#include "eigenbasis/CornerBuilder.h"
#include "eigenbasis/TableBuilder.h"

namespace qelsubd {

namespace {

std::atomic<bool> allocationFailureAhead{false};

// A check that fails is the valence's answer for good, and is given as an
// empty result. A failed allocation is no answer: it escapes, so that the
// caller stores nothing and a later call computes again.
template <class Result, class Compute>
Result checked(Compute compute) {
    try {
        if (allocationFailureAhead.exchange(false)) throw std::bad_alloc();
        return compute();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

void failNextEigenAllocationForTesting() { allocationFailureAhead.store(true); }

std::vector<double> computeInteriorEigenData(int N) {
    if (N < 2) return {};
    return checked<std::vector<double>>([N] {
        tables::TableReport report;
        return tables::interiorValence(N, tables::RingMethod::Symmetry, report);
    });
}

std::vector<double> computeBoundaryEigenData(int n) {
    if (n < 2) return {};
    return checked<std::vector<double>>([n] {
        tables::TableReport report;
        return tables::boundaryValence(n, tables::RingMethod::Symmetry, report);
    });
}

CornerEigenData computeInteriorCornerEigenData(int N) {
    if (N < 2) return {};
    return checked<CornerEigenData>([N] {
        tables::TableReport report;
        return tables::interiorCorner(N, report);
    });
}

namespace {

template <class Build>
std::vector<CornerEigenData> boundaryFacesOf(int n, Build build) {
    if (n < 3) return {};
    return checked<std::vector<CornerEigenData>>([n, build] {
        tables::TableReport report;
        return build(n, report);
    });
}

}  // namespace

std::vector<CornerEigenData> computeBoundaryCornerEigenData(int n) {
    return boundaryFacesOf(n, tables::boundaryCorners);
}

std::vector<CornerEigenData> computeBoundaryDartEigenData(int n) {
    return boundaryFacesOf(n, tables::boundaryDarts);
}

}  // namespace qelsubd
