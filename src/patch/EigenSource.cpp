// Table valences are views into the embedded data; the others are computed
// once per valence. A valence is published through an atomic pointer
// after its computation: readers need no lock, and a thread that meets
// a valence while another computes it waits for that computation.
#include "patch/EigenSource.h"

#include <array>
#include <memory>

#include "eigenbasis/ValenceData.h"
#include "patch/EigenBudget.h"
#include "patch/EigenTables.h"
#include "patch/PublishedValences.h"

namespace qelsubd {

namespace {

// Turns a valence into a view: pointers to eigenvalues, inverse matrices and coefficient blocks
// packed one after another in a single array of doubles. The same two layout functions serve the
// embedded tables and the arrays computed at run time, so both sources must keep one layout. For a
// computed valence the memory is reserved first, then data, power rows and view are built in that
// order, as the view points into the other two. The two public functions pick the source by range
// and turn a refused or failed computation into null.
constexpr int interiorCount(int N) { return 2 * N + 8; }
// Ring plus the widest outer block: 2n + 7 from n = 4 on. Valences 2 and 3 have only face position
// 0, hence 4 + 5 = 9 and 6 + 6 = 12.
constexpr int boundaryCount(int n) { return n == 2 ? 9 : n == 3 ? 12 : 2 * n + 7; }

std::vector<float> jordanRow(const JordanPair& pair) {
    if (pair.index < 0) return {};
    return jordanPowerRow(pair.lambda);
}

// `view` points into the vectors beside it, so a copy of this struct would still refer to the
// original's buffers.
struct ComputedInterior {
    std::vector<double> data;
    std::vector<float> powers;
    std::vector<float> jordan;
    InteriorEigenView view;
};

struct ComputedBoundary {
    std::vector<double> data;
    std::vector<float> powers;
    std::vector<float> jordan;
    BoundaryEigenView view;
};

InteriorEigenView interiorView(int N, const double* base) {
    const int K = interiorCount(N);
    InteriorEigenView view;
    view.eigenvalues = base;
    view.inverse = base + K;
    for (int b = 0; b < 3; ++b) view.blocks[b] = base + K + K * K + 16 * K * b;
    return view;
}

// Offsets of one boundary valence from its first eigenvalue, as the table
// index lays them out.
BoundaryEigenView boundaryView(int n, const double* base) {
    const int ring = 2 * n;
    BoundaryEigenView view;
    view.eigenvalues = base;
    const double* c = base + boundaryCount(n);
    view.u = c;
    c += ring * ring;
    view.w7 = c;
    // Below valence 4 no face position uses the 7 x 7 block, so none is stored and w7 shares w6's
    // address.
    if (n >= 4) c += 49;
    view.w6 = c;
    if (n < 4) view.w7 = c;
    c += n == 2 ? 25 : 36;
    // For n = 4 the faces start at 15 + 64 + 49 + 36 = 164. Position 0 takes 48 + 3 * 224 doubles
    // and ends at 884, position 1 takes 56 + 3 * 240 and ends at 1660.
    for (int k = 0; k < (n >> 1); ++k) {
        const int outer = n == 2 ? 5 : k == 0 ? 6 : 7;
        const int K = ring + outer;
        BoundaryFaceView face;
        face.e = c;
        c += outer * ring;
        for (int b = 0; b < 3; ++b) {
            face.blocks[b] = c;
            c += 16 * K;
        }
        view.faces.push_back(face);
    }
    return view;
}

// What a valence keeps, from the layouts above: weighed before it is
// computed. The data is kept at its exact size.
int boundaryDoubles(int n) {
    const int ring = 2 * n;
    int doubles = boundaryCount(n) + ring * ring + (n >= 4 ? 49 : 0) + (n == 2 ? 25 : 36);
    for (int k = 0; k < (n >> 1); ++k) {
        const int outer = n == 2 ? 5 : k == 0 ? 6 : 7;
        doubles += outer * ring + 48 * (ring + outer);
    }
    return doubles;
}

// The extra row of one float per level is the Jordan row, counted even for a valence without one.
std::size_t powerBytes(int count) { return sizeof(float) * (count + 1) * kSubPatchLevels; }

std::size_t interiorBytes(int N) {
    const std::size_t K = interiorCount(N);
    return sizeof(ComputedInterior) + sizeof(double) * (K + K * K + 48 * K) +
           powerBytes(static_cast<int>(K));
}

std::size_t boundaryBytes(int n) {
    return sizeof(ComputedBoundary) + sizeof(double) * boundaryDoubles(n) +
           powerBytes(boundaryCount(n)) + sizeof(BoundaryFaceView) * (n >> 1);
}

std::unique_ptr<ComputedInterior> computeInterior(int N, EigenRefusal* why) {
    EigenReservation bytes(interiorBytes(N));
    if (!bytes.granted(why)) return nullptr;
    auto out = std::make_unique<ComputedInterior>();
    out->data = computeInteriorEigenData(N);
    // An object with empty data records a decomposition that failed, as distinct from the null
    // returned when the budget refuses.
    if (out->data.empty()) return out;
    // This may move the buffer, so it has to come before any pointer into the data is stored.
    out->data.shrink_to_fit();
    out->powers = eigenPowerRows(out->data.data(), interiorCount(N));
    out->jordan = jordanRow(interiorJordanPair(N));
    out->view = interiorView(N, out->data.data());
    out->view.powers = {out->powers.data(), interiorCount(N),
                        out->jordan.empty() ? nullptr : out->jordan.data()};
    out->view.jordan = interiorJordanPair(N);
    bytes.keep();
    return out;
}

std::unique_ptr<ComputedBoundary> computeBoundary(int n, EigenRefusal* why) {
    EigenReservation bytes(boundaryBytes(n));
    if (!bytes.granted(why)) return nullptr;
    auto out = std::make_unique<ComputedBoundary>();
    out->data = computeBoundaryEigenData(n);
    if (out->data.empty()) return out;
    out->data.shrink_to_fit();
    out->powers = eigenPowerRows(out->data.data(), boundaryCount(n));
    out->jordan = jordanRow(boundaryJordanPair(n));
    out->view = boundaryView(n, out->data.data());
    out->view.powers = {out->powers.data(), boundaryCount(n),
                        out->jordan.empty() ? nullptr : out->jordan.data()};
    bytes.keep();
    return out;
}

struct TableViews {
    std::array<InteriorEigenView, kMaxInteriorValence + 1> interior;
    std::array<BoundaryEigenView, kMaxBoundaryValence + 1> boundary;

    TableViews() {
        for (int N = kMinInteriorValence; N <= kMaxInteriorValence; ++N) {
            // Five offsets per valence, the first being its eigenvalues: N = 4 reads entry 5,
            // which is 882. The other parts follow from that base.
            interior[N] = interiorView(N, interiorEigenData + interiorEigenOffsets[(N - 3) * 5]);
            interior[N].powers = interiorEigenPowers(N);
        }
        for (int n = 2; n <= kMaxBoundaryValence; ++n) {
            boundary[n] =
                boundaryView(n, boundaryEigenData + boundaryEigenIndex[n - 2].eigenvalues);
            boundary[n].powers = boundaryEigenPowers(n);
        }
    }
};

const TableViews& tableViews() {
    static const TableViews views;
    return views;
}

}  // namespace

const InteriorEigenView* interiorEigen(int N, EigenRefusal* why) {
    // Returns without touching `why`, which concerns the budget alone.
    if (N < 2 || N > kMaxValence) return nullptr;
    // Valence 2 lies below the table, so it is computed like those above the table's end.
    if (N >= kMinInteriorValence && N <= kMaxInteriorValence) return &tableViews().interior[N];
    static Published<ComputedInterior, kMaxValence> computed;
    const ComputedInterior* c = computed.get(N, [why](int v) { return computeInterior(v, why); });
    return !c || c->data.empty() ? nullptr : &c->view;
}

const BoundaryEigenView* boundaryEigen(int n, EigenRefusal* why) {
    if (n < 2 || n > kMaxValence) return nullptr;
    if (n <= kMaxBoundaryValence) return &tableViews().boundary[n];
    static Published<ComputedBoundary, kMaxValence> computed;
    const ComputedBoundary* c = computed.get(n, [why](int v) { return computeBoundary(v, why); });
    return !c || c->data.empty() ? nullptr : &c->view;
}

}  // namespace qelsubd
