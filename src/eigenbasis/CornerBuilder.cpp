#include "eigenbasis/CornerBuilder.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "eigenbasis/Eigenstructure.h"
#include "eigenbasis/SlotLayout.h"
#include "eigenbasis/Subdivision.h"
#include "eigenbasis/TableChecks.h"

namespace qelsubd::tables {

namespace {

// The point of slot 0 is left where it is.
Matrix fixedCentre(const SlotLayout& layout) {
    Matrix A = subdivisionMatrix(layout);
    A.row(0).setZero();
    A(0, 0) = 1;
    return A;
}

// The evaluator adds a Jordan term only where it expects one: at the 1/2
// of an odd boundary valence, nowhere else.
int jordanIndex(const Decomposition& d, bool expectChain, const std::string& name) {
    int chains = 0;
    int found = -1;
    for (int i = 0; i + 1 < static_cast<int>(d.J.rows()); ++i) {
        if (d.J(i, i + 1) == 0) continue;
        ++chains;
        found = i;
    }
    const bool expected = expectChain ? chains == 1 && d.values[found] == 0.5L : chains == 0;
    if (!expected) throw std::runtime_error("unexpected Jordan structure for " + name);
    return found;
}

CornerConfiguration configuration(const SlotLayout& layout, bool expectChain,
                                  const std::string& name, TableReport& report) {
    const Matrix A = fixedCentre(layout);
    const Decomposition d = decomposeWhole(A, realEigenvalues(A));
    CornerConfiguration c;
    c.K = layout.K;
    c.jordan = jordanIndex(d, expectChain, name);
    const Matrix storedVinv = roundedToDouble(d.Vinv);
    check(eigenResidual(A, d), productResidual(storedVinv, d.V), name, report);
    report.jordanChains += c.jordan >= 0 ? 1 : 0;
    append(c.data, d.values);
    append(c.data, storedVinv);
    appendBlocks(c.data, layout, A, d.V, RingMethod::General);
    return c;
}

}  // namespace

CornerConfiguration interiorCorner(int N, TableReport& report) {
    if (N < 2) throw std::logic_error("interior corner valence");
    return configuration(interiorLayout(N), false, "interior corner N = " + std::to_string(N),
                         report);
}

CornerConfiguration boundaryCorner(int n, int k, TableReport& report) {
    if (n < 3 || k < 0 || k >= std::max(1, n >> 1))
        throw std::logic_error("boundary corner configuration");
    return configuration(boundaryLayout(n, k), (n & 1) != 0,
                         "boundary corner n = " + std::to_string(n) + ", k = " + std::to_string(k),
                         report);
}

}  // namespace qelsubd::tables
