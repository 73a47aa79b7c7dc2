// The nets are keyed by everything they are built from (the table entry
// and the record's coefficients, compared whole), so a record whose points
// moved, or another record in its memory, can never read a stale net.
#include "patch/DerivativeNets.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "patch/KeptSplitRows.h"
#include "patch/SubPatchNet.h"

namespace qelsubd {

namespace {

// Enough for interior valence 12 and the boundary and corner records near
// it; higher valences are rare enough to sum the eigenbasis.
constexpr int kMaxKeptCoefficients = 32;
// The quadrant records of one face.
constexpr int kKeptRecords = 4;

struct KeptRecord {
    const double* eigenvalues = nullptr;
    const double* block0 = nullptr;
    int K = 0;
    uint64_t built = 0;  // a bit per sub-patch slot
    Float3 coeffs[kMaxKeptCoefficients];
    SubPatchNet<Double3> nets[kSubPatchSlots];

    bool holds(const EigenPatch<3>& patch) const {
        return K == patch.K && eigenvalues == patch.eigenvalues && block0 == patch.blocks[0] &&
               std::memcmp(coeffs, patch.coeffs, sizeof(Float3) * K) == 0;
    }
    void take(const EigenPatch<3>& patch) {
        eigenvalues = patch.eigenvalues;
        block0 = patch.blocks[0];
        K = patch.K;
        built = 0;
        std::memcpy(coeffs, patch.coeffs, sizeof(Float3) * K);
    }
};

static_assert(kSubPatchSlots <= 64, "a bit per slot");
static_assert(kMaxKeptCoefficients <= kMaxKeptSplitRows, "every kept record's rows are kept");

struct KeptNets {
    KeptRecord records[kKeptRecords];
    int last = 0;
    int next = 0;

    KeptRecord& recordOf(const EigenPatch<3>& patch) {
        if (records[last].holds(patch)) return records[last];
        for (int i = 0; i < kKeptRecords; ++i) {
            if (records[i].holds(patch)) return records[last = i];
        }
        last = next;
        next = (next + 1) % kKeptRecords;
        records[last].take(patch);
        return records[last];
    }
};

// On the heap: a thread that never meets an extraordinary record pays
// nothing, and the thread-local block stays small for the Python module.
KeptNets& keptNets() {
    thread_local std::unique_ptr<KeptNets> kept;
    if (!kept) {
        kept = std::make_unique<KeptNets>();
        keepSplitRows();
    }
    return *kept;
}

const SubPatchNet<Double3>* netOf(const EigenPatch<3>& patch, const SubPatch& sub) {
    if (patch.K > kMaxKeptCoefficients || patch.powers.row(sub.level) == nullptr) return nullptr;
    KeptNets& kept = keptNets();
    KeptRecord& record = kept.recordOf(patch);
    const int slot = subPatchSlot(sub.level, sub.block);
    const uint64_t bit = uint64_t{1} << slot;
    if (!(record.built & bit)) {
        const SplitRow* rows = keptSplitRows(patch.blocks, patch.K, sub.block);
        if (!rows || !buildSubPatchNet(patch, sub.level, sub.block, rows, record.nets[slot]))
            return nullptr;
        record.built |= bit;
    }
    return &record.nets[slot];
}

// The five derivatives in one pass over the net, in the patch frame.
struct FrameDerivatives {
    Double3 Pu, Pv, Puu, Pvv, Puv;
};

FrameDerivatives evaluate(const SubPatchNet<Double3>& net, const SubPatch& sub) {
    double Bs[4], Ds[4], Es[4], Bt[4], Dt[4], Et[4];
    cubicBSplineWeightsDD(sub.s, Bs, Ds, Es);
    cubicBSplineWeightsDD(sub.t, Bt, Dt, Et);
    Double3 Ps{}, Pt{}, Pss{}, Ptt{}, Pst{};
    for (int r = 0; r < 4; ++r) {
        Double3 value{}, slope{}, bend{};
        for (int c = 0; c < 4; ++c) {
            const Double3& p = net.net[4 * r + c];
            for (int d = 0; d < 3; ++d) {
                value[d] += Bs[c] * p[d];
                slope[d] += Ds[c] * p[d];
                bend[d] += Es[c] * p[d];
            }
        }
        for (int d = 0; d < 3; ++d) {
            Ps[d] += Bt[r] * slope[d];
            Pt[d] += Dt[r] * value[d];
            Pss[d] += Bt[r] * bend[d];
            Ptt[d] += Et[r] * value[d];
            Pst[d] += Dt[r] * slope[d];
        }
    }
    // d/du = 2^(n'+1) d/ds; the affine part has no second derivatives.
    const double first = powerOfTwo(sub.level + 1);
    const double second = powerOfTwo(2 * (sub.level + 1));
    FrameDerivatives out;
    for (int d = 0; d < 3; ++d) {
        out.Pu[d] = (Ps[d] + net.affine[1][d]) * first;
        out.Pv[d] = (Pt[d] + net.affine[2][d]) * first;
        out.Puu[d] = Pss[d] * second;
        out.Pvv[d] = Ptt[d] * second;
        out.Puv[d] = Pst[d] * second;
    }
    return out;
}

}  // namespace

bool derivativesFromNet(const EigenPatch<3>& patch, double U, double V, bool transposed,
                        PatchDerivatives& d) {
    const SubPatch sub = selectSubPatch(U, V);
    if (sub.corner) return false;
    const SubPatchNet<Double3>* net = netOf(patch, sub);
    if (!net) return false;
    const FrameDerivatives f = evaluate(*net, sub);
    d.Pst = f.Puv;
    if (transposed) {
        d.Ps = f.Pv;
        d.Pt = f.Pu;
        d.Pss = f.Pvv;
        d.Ptt = f.Puu;
    } else {
        d.Ps = f.Pu;
        d.Pt = f.Pv;
        d.Pss = f.Puu;
        d.Ptt = f.Pvv;
    }
    return true;
}

}  // namespace qelsubd
