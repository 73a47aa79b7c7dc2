#include "eigenbasis/ValenceData.h"

#include <stdexcept>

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

}  // namespace qelsubd
