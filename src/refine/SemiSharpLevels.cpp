// Local refinement of the faces beside finite sharpness. Each step keeps
// the faces still semi-sharp and the ring of faces around them: a child
// and its ring depend on nothing else, so the points of the kept faces'
// children are right wherever the next step looks.
#include "refine/SemiSharpLevels.h"

#include "refine/LocalMesh.h"
#include "refine/RefineStep.h"
#include "topology/TopologyBuild.h"

namespace qelsubd {

namespace {

// Sharpness below 10 is gone after 10 steps; one more only guards the loop.
constexpr int kMaxSteps = 11;
// Long creases of sharpness near 10 would need billions of sub-faces; past
// this many in one step their faces are refused rather than run out of
// memory.
constexpr std::size_t kMaxStepFaces = std::size_t(1) << 22;

CutFace worse(CutFace a, CutFace b) {
    return static_cast<uint8_t>(b) > static_cast<uint8_t>(a) ? b : a;
}

// Refines the kept mesh once in grid order, so that every child quad runs
// in its parent's frame.
void refineOnce(LocalMesh& local) {
    Topology topology;
    FirstStepRecords firstStep;
    LevelOneBase levelOneBase;
    RefinableMesh target{local.mesh, topology, firstStep, levelOneBase, &local.creases};
    RefineOptions options;
    options.gridCellOrder = true;
    StepIncidence lists;
    refineStep(target, options, false, false, lists);
    local.creases.markCreasedFaces(local.mesh);
}

// Still semi-sharp faces with the cell they come from.
struct Active {
    std::vector<int> faces;  // of the current kept mesh
    std::vector<int> roots;  // faces of the mesh
};

}  // namespace

void buildSemiSharpLevels(const MeshArrays& mesh, const Creases& creases, const SharpCut& cut,
                          SemiSharpLevels& out) {
    out = SemiSharpLevels();
    out.rootFace.assign(static_cast<size_t>(mesh.faceCount()), -1);
    out.verdict.assign(static_cast<size_t>(mesh.faceCount()), CutFace::Exact);
    Active active;
    for (int f = 0; f < mesh.faceCount(); ++f) {
        // Only quads are evaluated; their children keep the quad's frame.
        if (cut.faces[f] != CutFace::SemiSharp || mesh.faceVertexCounts[f] != 4) continue;
        active.faces.push_back(f);
        active.roots.push_back(f);
    }
    if (active.faces.empty()) return;
    std::vector<int> kept = facesAround(mesh, active.faces);
    LocalMesh local;
    extractLocalMesh(mesh, creases, kept, local);
    // Faces of the kept mesh are numbered in the order of `kept`.
    std::vector<int> keptId(static_cast<size_t>(mesh.faceCount()), -1);
    for (size_t k = 0; k < kept.size(); ++k) keptId[kept[k]] = static_cast<int>(k);
    for (int& f : active.faces) {
        out.rootFace[f] = keptId[f];
        f = keptId[f];
    }
    for (int step = 0; step < kMaxSteps && !active.faces.empty(); ++step) {
        if (local.mesh.faceVertexIndices.size() > kMaxStepFaces) break;
        out.levels.emplace_back();
        SemiSharpLevel& level = out.levels.back();
        level.firstChild = local.mesh.faceOffsets;
        refineOnce(local);
        Topology topology;
        buildTopology(local.mesh, topology);
        buildSharpCut(local.mesh, topology, local.creases, level.cut);
        level.nextFace.assign(static_cast<size_t>(local.mesh.faceCount()), -1);
        Active next;
        for (size_t a = 0; a < active.faces.size(); ++a) {
            for (int q = 0; q < 4; ++q) {
                const int child = level.firstChild[active.faces[a]] + q;
                const CutFace kind = level.cut.faces[child];
                if (kind == CutFace::SemiSharp) {
                    next.faces.push_back(child);
                    next.roots.push_back(active.roots[a]);
                } else {
                    CutFace& verdict = out.verdict[active.roots[a]];
                    verdict = worse(verdict, kind);
                }
            }
        }
        active.roots.swap(next.roots);
        active.faces.clear();
        if (next.faces.empty()) break;
        kept = facesAround(local.mesh, next.faces);
        keptId.assign(static_cast<size_t>(local.mesh.faceCount()), -1);
        for (size_t k = 0; k < kept.size(); ++k) keptId[kept[k]] = static_cast<int>(k);
        for (int child : next.faces) {
            level.nextFace[child] = keptId[child];
            active.faces.push_back(keptId[child]);
        }
        LocalMesh smaller;
        extractLocalMesh(local.mesh, local.creases, kept, smaller);
        local = std::move(smaller);
    }
    for (int root : active.roots) out.verdict[root] = CutFace::SemiSharp;
}

bool locateSemiSharp(const SemiSharpLevels& levels, int face, double u, double v,
                     SemiSharpPoint& at) {
    if (static_cast<size_t>(face) >= levels.rootFace.size() || levels.rootFace[face] < 0)
        return false;
    int current = levels.rootFace[face];
    for (size_t l = 0; l < levels.levels.size(); ++l) {
        const SemiSharpLevel& level = levels.levels[l];
        const int column = u >= 0.5 ? 1 : 0;
        const int row = v >= 0.5 ? 1 : 0;
        const int quadrant = row ? 3 - column : column;
        u = 2.0 * u - column;
        v = 2.0 * v - row;
        const int child = level.firstChild[current] + quadrant;
        if (level.nextFace[child] < 0) {
            at = {static_cast<int>(l), child, u, v};
            return true;
        }
        current = level.nextFace[child];
    }
    return false;
}

}  // namespace qelsubd
