// The levels towards vertices beyond the eigenstructures: built on demand
// under a lock of their own, published by their count, and the lookup of
// the level and record that cover a point.
#include "eval/RefinedCorners.h"

#include <algorithm>

#include "base/Limits.h"
#include "base/Messages.h"
#include "eval/CreasedFaces.h"
#include "gather/QuadrantSlots.h"
#include "patch/QuadrantFrame.h"

namespace qelsubd {

namespace {

// The sub-face of level k spans a few float steps of the points' range.
constexpr double kFloatSteps = 1.0 / (1 << 20);

// The valence table depends on the vertex's rule. Cutting a dart open along its sharp edge counts
// that edge twice, so a boundary dart may show one edge more than its table's limit.
int limitOf(uint8_t rule, bool boundary) {
    if (rule == kCutStaysPut) return kMaxCornerValence;
    return rule == kCutDart && boundary ? kMaxDartValence + 1 : kMaxValence;
}

// A null fixedVertices means that no vertex has a special rule.
uint8_t ruleAt(const GatherMesh& g, int index) {
    return g.fixedVertices ? g.fixedVertices[index] : kCutMoves;
}

const double kCorners[4][2] = {{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}};

// (u, v) of the face to the sub-face of level k at corner q, which keeps
// the face's frame.
void toLevel(int q, int k, double u, double v, double& s, double& t) {
    // The shift is done in 64 bits because levels go up to 40. Corner q maps to itself at each
    // level: for q = 2 and k = 1, u = 0.75 gives 1 - 0.25 * 2 = 0.5. Points outside the sub-face
    // land outside [0, 1].
    const double scale = static_cast<double>(1ull << k);
    s = kCorners[q][0] + (u - kCorners[q][0]) * scale;
    t = kCorners[q][1] + (v - kCorners[q][1]) * scale;
}

}  // namespace

// The result is a bit mask, so wide corners 0 and 2 give 1 | 4 = 5. A face that is not a quad
// gives 0, whatever its valences.
int cornersBeyondTables(const GatherMesh& g, int face) {
    const MeshArrays& mesh = g.mesh;
    if (mesh.faceVertexCounts[face] != 4) return 0;
    int corners = 0;
    for (int q = 0; q < 4; ++q) {
        const int v = mesh.faceVertexIndices[mesh.faceOffsets[face] + q];
        const VertexInfo& info = g.topology.vertexInfos[static_cast<size_t>(v)];
        if (info.valence > limitOf(ruleAt(g, v), info.isBoundary != 0)) corners |= 1 << q;
    }
    return corners;
}

// Four corners are read without a look at the face's size, so the caller must pass a quad. A false
// result proves nothing beyond the smallest limit, since the rule of each vertex is not read here.
bool cornersWithinEveryTable(const GatherMesh& g, int face) {
    const MeshArrays& mesh = g.mesh;
    for (int q = 0; q < 4; ++q) {
        const int v = mesh.faceVertexIndices[mesh.faceOffsets[face] + q];
        if (g.topology.vertexInfos[static_cast<size_t>(v)].valence > kMaxCornerValence)
            return false;
    }
    return true;
}

// Takes faces of any size and stops at the first corner that is too wide, so at most one message
// is printed per call.
bool refuseWideCorner(const GatherMesh& g, int face, bool report) {
    const MeshArrays& mesh = g.mesh;
    for (int c = 0; c < mesh.faceVertexCounts[face]; ++c) {
        const int v = mesh.faceVertexIndices[mesh.faceOffsets[face] + c];
        const VertexInfo& info = g.topology.vertexInfos[static_cast<size_t>(v)];
        if (info.valence <= kMaxRingIds) continue;
        if (report) printValenceExceeded(info.valence, kMaxRingIds, info.isBoundary == 0);
        return true;
    }
    return false;
}

// The binary search relies on seeds_ being sorted by ensureLevel with this same comparison. The
// index found also selects the seed's entry in each level's geometry.faces.
int RefinedCorners::seedIndex(int cell, int corner) const {
    const auto at =
        std::lower_bound(seeds_.begin(), seeds_.end(), CornerSeed{cell, corner},
                         [](const CornerSeed& a, const CornerSeed& b) {
                             return a.face != b.face ? a.face < b.face : a.corner < b.corner;
                         });
    // lower_bound gives the first seed not less than the key, which may be a different corner, so
    // both fields are compared.
    if (at == seeds_.end() || at->face != cell || at->corner != corner) return -1;
    return static_cast<int>(at - seeds_.begin());
}

// Runs under mutex_ and fills the slot at built_ without raising the count; ensureLevel publishes
// the level afterwards.
void RefinedCorners::addLevel(std::unique_ptr<Level> level, const RecordSlots& budgetOwner) {
    level->records.shareBudgetOf(budgetOwner);
    level->records.resize(level->geometry.cut.mesh.faceCount());
    const int k = built_.load(std::memory_order_relaxed);
    // Once a level's extent is down to the resolution, it becomes the last one, which also ends
    // the loop in ensureLevel. Level 0 is exempt, as levelOf starts at level 1.
    if (k > 0 && level->geometry.extent <= resolution_) last_.store(k);
    levels_[static_cast<size_t>(k)] = std::move(level);
}

// Levels come in order, each from the one before; a reader sees a level
// only once the count that publishes it does.
bool RefinedCorners::ensureLevel(const CornerMesh& m,
                                 const std::function<std::vector<CornerSeed>()>& seeds, int level) {
    // The acquire pairs with the release stores below, so a level that is already published is
    // used without taking the lock.
    if (built_.load(std::memory_order_acquire) > level) return true;
    std::lock_guard<std::mutex> lock(mutex_);
    // Another thread may have built levels while this one waited, so the count is read again; the
    // mutex makes a relaxed read enough.
    int k = built_.load(std::memory_order_relaxed);
    if (k == 0) {
        seeds_ = seeds();
        std::sort(seeds_.begin(), seeds_.end(), [](const CornerSeed& a, const CornerSeed& b) {
            return a.face != b.face ? a.face < b.face : a.corner < b.corner;
        });
        // built_ stays 0 here, so the next call asks for the seeds again.
        if (seeds_.empty()) return false;
        auto first = std::make_unique<Level>();
        seedCornerLevels(m.mesh, m.creases, seeds_, first->geometry, origin_);
        // The resolution is the largest absolute coordinate of level 0 times 2^-20: a coordinate
        // of 1024 gives about 0.001.
        resolution_ = 0.0;
        for (const Float3& p : first->geometry.cut.mesh.positions)
            for (float c : p) resolution_ = std::max(resolution_, std::abs(double(c)));
        resolution_ *= kFloatSteps;
        addLevel(std::move(first), m.records);
        built_.store(++k, std::memory_order_release);
    }
    // last_ is read on each pass because addLevel may lower it. If level 3 turns out to be the
    // last while level 5 is wanted, the loop stops with built_ at 4 and the result is still true.
    for (; k <= level && k <= last_.load(); ++k) {
        auto next = std::make_unique<Level>();
        refineCornerLevel(levels_[static_cast<size_t>(k - 1)]->geometry, seeds_, next->geometry);
        // The limits are stored before level 1 is published, so a reader that sees that level sees
        // them too.
        if (k == 1) limits_ = cornerLimitsOf(next->geometry.cut, next->geometry.faces, seeds_);
        addLevel(std::move(next), m.records);
        built_.store(k + 1, std::memory_order_release);
    }
    return true;
}

// The first level whose sub-face holds the point outside its quadrant at
// the vertex, or the last one; -1 when none is built.
int RefinedCorners::levelOf(const CornerMesh& m,
                            const std::function<std::vector<CornerSeed>()>& seeds, int corner,
                            double u, double v, double& s, double& t) {
    if (!ensureLevel(m, seeds, 1)) return -1;
    int k = 1;
    for (;;) {
        toLevel(corner, k, u, v, s, t);
        // For (0.1, 0.1) at corner 0 the point moves to 0.2, 0.4 and then 0.8, which leaves the
        // corner's quadrant at level 3. While it stays in that quadrant, the next doubling keeps
        // it within [0, 1].
        if (quadrantOf(s, t) != corner || k >= last_.load()) return k;
        if (!ensureLevel(m, seeds, k + 1)) return -1;
        // ensureLevel also succeeds when last_ stops it short, so the count decides whether level
        // k + 1 may be used.
        if (builtLevels() <= k + 1) return k;
        ++k;
    }
}

// The level, sub-face and (s, t) there of (u, v) of quadrant `corner` of
// `cell`.
bool RefinedCorners::locate(const CornerMesh& m,
                            const std::function<std::vector<CornerSeed>()>& seeds, int cell,
                            int corner, double u, double v, Located& at) {
    at.s = u;
    at.t = v;
    at.level = levelOf(m, seeds, corner, u, v, at.s, at.t);
    // A corner that is not among the seeds has no sub-face, even when the levels exist.
    at.seed = at.level < 0 ? -1 : seedIndex(cell, corner);
    if (at.seed < 0) return false;
    at.face = levels_[static_cast<size_t>(at.level)]->geometry.faces[static_cast<size_t>(at.seed)];
    at.inCornerQuadrant = quadrantOf(at.s, at.t) == corner;
    return true;
}

EvalMesh RefinedCorners::evalMeshOf(int level) {
    Level& at = *levels_[static_cast<size_t>(level)];
    return {gatherMeshOf(at.geometry.cut), at.records};
}

bool RefinedCorners::fetch(const CornerMesh& m,
                           const std::function<std::vector<CornerSeed>()>& seeds, int cell,
                           int corner, double& u, double& v, PatchSource& source) {
    Located at;
    if (!locate(m, seeds, cell, corner, u, v, at)) return false;
    const EvalMesh local = evalMeshOf(at.level);
    // A point still in the corner's quadrant has reached the last level, where no ordinary patch
    // covers it.
    if (!(at.inCornerQuadrant ? lastQuadrant(local, at.face, at.seed, source)
                              : fetchPositionPatch(local, at.face, at.s, at.t, source)))
        return false;
    // u and v change only on success, so after a failure the caller still holds its own point.
    u = at.s;
    v = at.t;
    source.cell = cell;
    // One unit of the face's parameters is 2^level units of the sub-face's, for example 8 at level
    // 3.
    source.derivativeScale = static_cast<double>(1ull << at.level);
    source.origin = origin_;
    return true;
}

// The last quadrant's texture coordinates are bilinear between the
// vertex's point and the limits beside it: it spans a few float steps.
bool RefinedCorners::fetchUV(const CornerMesh& m,
                             const std::function<std::vector<CornerSeed>()>& seeds, int cell,
                             int corner, double u, double v, Double2& uv) {
    Located at;
    if (!locate(m, seeds, cell, corner, u, v, at)) return false;
    const EvalMesh local = evalMeshOf(at.level);
    if (!at.inCornerQuadrant) return evaluateUVOfCell(local, at.face, at.s, at.t, uv);
    const MeshArrays& mesh = local.gather.mesh;
    // Sub-faces keep the face's frame, so the vertex is at the same corner number on each level.
    const Float2& vertex = mesh.uvs[mesh.faceUVIndices[mesh.faceOffsets[at.face] + corner]];
    Double2 beside[3];
    for (int i = 0; i < 3; ++i) {
        double bu, bv;
        besideCorner(corner, i, bu, bv);
        if (!evaluateUVOfCell(local, at.face, bu, bv, beside[i])) return false;
    }
    double a, b;
    toQuadrantFrame(corner, at.s, at.t, a, b);
    // The weights add up to 1: a = b = 0 gives the vertex's own coordinate, and a = b = 0.5 takes
    // a quarter of each point.
    for (int d = 0; d < 2; ++d)
        uv[d] = (1 - a) * (1 - b) * vertex[d] + a * (1 - b) * beside[0][d] + a * b * beside[1][d] +
                (1 - a) * b * beside[2][d];
    return true;
}

void RefinedCorners::discard() {
    for (auto& level : levels_) level.reset();
    limits_.clear();
    seeds_.clear();
    built_.store(0);
    // Rebuilt geometry may reach its resolution at another depth, so the limit found for the old
    // levels is dropped.
    last_.store(kMaxDepth);
}

void RefinedCorners::shareBudgetOf(const RecordSlots& records) {
    const int built = built_.load();
    // Slots from built_ on are null, so the loop stops at the count.
    for (int k = 0; k < built; ++k) levels_[static_cast<size_t>(k)]->records.shareBudgetOf(records);
}

}  // namespace qelsubd
