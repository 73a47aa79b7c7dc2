// Derivatives of extraordinary records for curvature, read from the double
// nets a thread keeps, against the eigenbasis sum at the same points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "patch/CornerPatch.h"
#include "patch/Curvature.h"
#include "patch/PatchFixtures.h"

namespace qelsubd::test {
namespace {

struct RecordCase {
    int kind;
    int valence;
    int k;
    bool transposed;
};

std::string nameOf(const RecordCase& c) {
    return "kind " + std::to_string(c.kind) + ", valence " + std::to_string(c.valence) + ", k " +
           std::to_string(c.k) + (c.transposed ? ", transposed" : "");
}

int countOf(const RecordCase& c) {
    switch (c.kind) {
        case InteriorPatch: return 2 * c.valence + 8;
        case BoundaryPatch:
            return c.valence == 2 ? 9 : c.k == 0 ? 2 * c.valence + 6 : 2 * c.valence + 7;
        default: return cornerEigenOf(c.kind, c.valence, c.k)->K;
    }
}

// The eigenbasis sum in the frame (s, t), the record's own frame swapped
// back for a transposed record.
PatchDerivatives summed(const RecordCase& c, const std::vector<Float3>& coeffs, double s,
                        double t) {
    const double U = c.transposed ? t : s;
    const double V = c.transposed ? s : t;
    Double3 P, PU, PV, PUU, PVV, PUV;
    const int K = static_cast<int>(coeffs.size());
    if (c.kind == InteriorPatch) {
        evalInteriorPatch(c.valence, coeffs.data(), U, V, P, PU, PV);
        evalInteriorPatchSecond(c.valence, coeffs.data(), U, V, PUU, PVV, PUV);
    } else if (c.kind == BoundaryPatch) {
        evalBoundaryPatch(c.valence, c.k, coeffs.data(), K, U, V, P, PU, PV);
        evalBoundaryPatchSecond(c.valence, c.k, coeffs.data(), K, U, V, PUU, PVV, PUV);
    } else {
        const CornerEigenView& view = *cornerEigenOf(c.kind, c.valence, c.k);
        evalCornerPatch(view, coeffs.data(), U, V, P, PU, PV);
        evalCornerPatchSecond(view, coeffs.data(), U, V, PUU, PVV, PUV);
    }
    if (c.transposed) return {PV, PU, PVV, PUU, PUV};
    return {PU, PV, PUU, PVV, PUV};
}

PatchDerivatives fromRecord(const RecordCase& c, const std::vector<Float3>& coeffs, double s,
                            double t) {
    QuadrantPatchView<Float3> record;
    record.kind = c.kind;
    record.valence = c.valence;
    record.k = c.k;
    record.transposed = c.transposed;
    record.count = static_cast<int32_t>(coeffs.size());
    record.points = coeffs.data();
    PatchDerivatives d{};
    bool ok = true;
    switch (c.kind) {
        case InteriorPatch: ok = interiorPatchDerivatives(record, s, t, d); break;
        case BoundaryPatch: boundaryPatchDerivatives(record, s, t, d); break;
        default: ok = cornerPatchDerivatives(record, s, t, d); break;
    }
    EXPECT_TRUE(ok) << nameOf(c) << " at " << s << ", " << t;
    return d;
}

// Inner points of both outer blocks and the inner one at every level, the
// edges next to the vertex, and points past the last level of the nets.
std::vector<std::pair<double, double>> samplePoints() {
    std::vector<std::pair<double, double>> points;
    for (int level = 0; level <= 23; ++level) {
        const double h = std::ldexp(1.0, -(level + 1));
        for (auto st : {std::pair{1.3, 0.4}, std::pair{1.7, 1.2}, std::pair{0.6, 1.9}})
            points.push_back({h * st.first, h * st.second});
        points.push_back({h * 1.5, 0.0});
        points.push_back({0.0, h * 1.25});
    }
    points.push_back({1.0, 1.0});
    return points;
}

double largest(std::initializer_list<const Double3*> vectors) {
    double m = 0.0;
    for (const Double3* p : vectors) m = std::max(m, maxAbs(*p));
    return m;
}

// Both sums round at the size of their terms. Those of a second derivative
// at level n' are 2^(n'+1) times those of a first one: near a vertex they
// are far larger than the second derivative they leave.
void expectAgreement(const RecordCase& c, const PatchDerivatives& a, const PatchDerivatives& b,
                     double s, double t) {
    const double first = largest({&b.Ps, &b.Pt});
    const SubPatch sub = selectSubPatch(c.transposed ? t : s, c.transposed ? s : t);
    const double second = std::max(largest({&b.Pss, &b.Ptt, &b.Pst}),
                                   std::ldexp(first, sub.corner ? 20 : sub.level + 1));
    const double tolerance = 1e-13;
    EXPECT_LE(maxDiff(a.Ps, b.Ps), tolerance * first) << nameOf(c) << " at " << s << ", " << t;
    EXPECT_LE(maxDiff(a.Pt, b.Pt), tolerance * first) << nameOf(c) << " at " << s << ", " << t;
    for (auto pair :
         {std::pair{&a.Pss, &b.Pss}, std::pair{&a.Ptt, &b.Ptt}, std::pair{&a.Pst, &b.Pst}})
        EXPECT_LE(maxDiff(*pair.first, *pair.second), tolerance * second)
            << nameOf(c) << " at " << s << ", " << t;
}

TEST(CurvatureDerivatives, RecordsAgreeWithTheEigenbasisSum) {
    // Interior valence 13 has more coefficients than a thread keeps nets
    // for, and is summed as before.
    const RecordCase cases[] = {
        {InteriorPatch, 3, 0, false},      {InteriorPatch, 5, 0, false},
        {InteriorPatch, 8, 0, false},      {InteriorPatch, 12, 0, false},
        {InteriorPatch, 13, 0, false},     {BoundaryPatch, 2, 0, false},
        {BoundaryPatch, 3, 0, true},       {BoundaryPatch, 5, 1, true},
        {BoundaryPatch, 6, 2, false},      {InteriorCornerPatch, 3, 0, false},
        {BoundaryCornerPatch, 4, 1, true}, {BoundaryDartPatch, 4, 0, false},
        {BoundaryDartPatch, 5, 1, true},
    };
    unsigned seed = 1;
    for (const RecordCase& c : cases) {
        const std::vector<Float3> coeffs = randomPoints(countOf(c), seed++);
        for (const auto& [s, t] : samplePoints())
            expectAgreement(c, fromRecord(c, coeffs, s, t), summed(c, coeffs, s, t), s, t);
    }
}

TEST(CurvatureDerivatives, NetsFollowTheCoefficientsAndTheRecords) {
    // Six records of one valence in turn, more than a thread keeps, then
    // each with its coefficients doubled in place: doubling is exact, so a
    // net kept from before would show as a factor of 1.
    const RecordCase c{InteriorPatch, 5, 0, false};
    std::vector<std::vector<Float3>> records;
    for (unsigned r = 0; r < 6; ++r) records.push_back(randomPoints(countOf(c), 40 + r));
    const auto points = samplePoints();
    std::vector<PatchDerivatives> before;
    for (const auto& [s, t] : points) {
        for (const auto& coeffs : records) {
            before.push_back(fromRecord(c, coeffs, s, t));
            expectAgreement(c, before.back(), summed(c, coeffs, s, t), s, t);
        }
    }
    for (auto& coeffs : records)
        for (Float3& p : coeffs)
            for (float& x : p) x *= 2.0f;
    std::size_t i = 0;
    for (const auto& [s, t] : points) {
        for (const auto& coeffs : records) {
            const PatchDerivatives d = fromRecord(c, coeffs, s, t);
            const PatchDerivatives& old = before[i++];
            for (int j = 0; j < 3; ++j) {
                ASSERT_EQ(d.Ps[j], 2.0 * old.Ps[j]) << s << ", " << t;
                ASSERT_EQ(d.Pss[j], 2.0 * old.Pss[j]) << s << ", " << t;
                ASSERT_EQ(d.Pst[j], 2.0 * old.Pst[j]) << s << ", " << t;
            }
        }
    }
}

}  // namespace
}  // namespace qelsubd::test
