#include "eigenbasis/ValenceData.h"

#include <stdexcept>
#include <utility>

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

namespace {

CornerEigenData dataOf(tables::CornerConfiguration&& c) {
    return {std::move(c.data), c.K, c.jordan, c.rotation, c.rotationAngle};
}

}  // namespace

CornerEigenData computeInteriorCornerEigenData(int N) {
    if (N < 2) return {};
    try {
        tables::TableReport report;
        return dataOf(tables::interiorCorner(N, report));
    } catch (const std::exception&) {
        return {};
    }
}

namespace {

template <class Build>
std::vector<CornerEigenData> boundaryFacesOf(int n, Build build) {
    if (n < 3) return {};
    std::vector<CornerEigenData> faces;
    try {
        tables::TableReport report;
        for (tables::CornerConfiguration& c : build(n, report))
            faces.push_back(dataOf(std::move(c)));
    } catch (const std::exception&) {
        return {};
    }
    return faces;
}

}  // namespace

std::vector<CornerEigenData> computeBoundaryCornerEigenData(int n) {
    return boundaryFacesOf(n, tables::boundaryCorners);
}

std::vector<CornerEigenData> computeBoundaryDartEigenData(int n) {
    return boundaryFacesOf(n, tables::boundaryDarts);
}

}  // namespace qelsubd
