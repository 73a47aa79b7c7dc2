// Faces at vertices beyond the eigenstructures: quadrants at such a vertex
// are evaluated on a local refinement, built one level at a time as deeper
// points ask for it. At level k the sub-face at the vertex is 2^k times
// smaller than the face; its three other quadrants are ordinary patches of
// that level. The last level's quadrant at the vertex is a bicubic that
// meets the limit position and tangents at the vertex and the patches
// beside it at its other corners.
#ifndef QELSUBD_EVAL_REFINED_CORNERS_H
#define QELSUBD_EVAL_REFINED_CORNERS_H

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "eval/Evaluation.h"
#include "refine/CornerLevels.h"

namespace qelsubd {

/// Corners of a quad face (bit q for corner q) whose vertex, by its rule in
/// `g`, lies beyond the eigenstructures.
int cornersBeyondTables(const GatherMesh& g, int face);
/// True when every corner of the quad `face` is within the smallest of
/// the tables: then it has no corner beyond them and none too wide to
/// walk, which most faces show from their four valences alone.
bool cornersWithinEveryTable(const GatherMesh& g, int face);
/// A corner of the face has more edges than a walk around it holds: the
/// face is not evaluated at all; prints the message then when `report`.
bool refuseWideCorner(const GatherMesh& g, int face, bool report);

/// The limit at a vertex of the first level, and its tangents along the two
/// edges of the seed's sub-face there, in that level's frame.
struct CornerLimit {
    Double3 position{};
    Double3 alongS{};   // along edge q of the sub-face
    Double3 alongT{};   // along edge q-1
    bool hasS = false;  // whether a mask gave them
    bool hasT = false;
    // No mask gives the limit (a dart, whose sharp edge moves it off the
    // smooth one): the last level's point, within its float steps.
    bool atLastLevel = false;
};

/// The limit at each seed's corner of its face `faces[e]` of a cut level
/// mesh, all of whose faces at those corners are quads.
std::vector<CornerLimit> cornerLimitsOf(const SharpCut& level, const std::vector<int>& faces,
                                        const std::vector<CornerSeed>& seeds);

/// (u, v) of the face just inside the quadrant that owns corner i = 0, 1, 2
/// of quadrant q's frame, (1, 0), (1, 1) and (0, 1): halfway to corner
/// q+1, the centre, halfway to corner q+3.
void besideCorner(int q, int i, double& u, double& v);

/// The bicubic of the last quadrant at the vertex: its corner (0, 0) at the
/// limit, (1, 0), (1, 1) and (0, 1) at `beside` (limits of the patches next
/// to it), as a 16-point net in the quadrant's lattice order.
std::vector<Float3> lastQuadrantNet(const CornerLimit& limit, const Double3 beside[3]);

/// The mesh whose corners are refined towards, with the creases its
/// refinement follows and the records whose budget the levels share.
struct CornerMesh {
    const MeshArrays& mesh;
    const Creases& creases;
    const RecordSlots& records;
};

class RefinedCorners {
public:
    /// Deepest level: past it the sub-face spans a few float steps.
    static constexpr int kMaxDepth = 40;

    /// The position record at (u, v) of quadrant `corner` of `cell`, on the
    /// level whose sub-face holds the point outside its own quadrant at the
    /// vertex; (u, v) become the record's own. `seeds` lists every corner
    /// to refine towards, read on first need.
    bool fetch(const CornerMesh& m, const std::function<std::vector<CornerSeed>()>& seeds, int cell,
               int corner, double& u, double& v, PatchSource& source);

    /// The limit texture coordinate at (u, v) of quadrant `corner` of
    /// `cell`, on the same levels.
    bool fetchUV(const CornerMesh& m, const std::function<std::vector<CornerSeed>()>& seeds,
                 int cell, int corner, double u, double v, Double2& uv);

    /// Levels deeper than this are built.
    int builtLevels() const { return built_.load(std::memory_order_acquire); }
    /// Everything is built again on next need. The caller excludes every
    /// other use.
    void discard();
    /// Records take the budget of `records`, empty. The caller excludes
    /// every other use.
    void shareBudgetOf(const RecordSlots& records);

private:
    struct Level {
        CornerLevel geometry;
        RecordSlots records;
    };
    int seedIndex(int cell, int corner) const;
    struct Located {
        int level = 0;
        int seed = 0;
        int face = 0;  // of that level
        double s = 0.0, t = 0.0;
        bool inCornerQuadrant = false;
    };
    bool locate(const CornerMesh& m, const std::function<std::vector<CornerSeed>()>& seeds,
                int cell, int corner, double u, double v, Located& at);
    EvalMesh evalMeshOf(int level);
    int levelOf(const CornerMesh& m, const std::function<std::vector<CornerSeed>()>& seeds,
                int corner, double u, double v, double& s, double& t);
    bool ensureLevel(const CornerMesh& m, const std::function<std::vector<CornerSeed>()>& seeds,
                     int level);
    void addLevel(std::unique_ptr<Level> level, const RecordSlots& budgetOwner);
    bool lastQuadrant(const EvalMesh& level, int face, int seed, PatchSource& source);
    bool edgeDirections(int seed, CornerLimit& limit);

    std::mutex mutex_;
    std::vector<CornerSeed> seeds_;  // sorted by (face, corner)
    Double3 origin_{};
    double resolution_ = 0.0;
    std::array<std::unique_ptr<Level>, kMaxDepth + 1> levels_;
    std::vector<CornerLimit> limits_;  // per seed, from level 1
    std::atomic<int> built_{0};
    std::atomic<int> last_{kMaxDepth};
};

}  // namespace qelsubd

#endif
