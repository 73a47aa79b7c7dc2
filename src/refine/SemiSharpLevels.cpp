// Local refinement of the faces beside finite sharpness. Each step keeps
// the faces still semi-sharp and the ring of faces around them: a child
// and its ring depend on nothing else, so the points of the kept faces'
// children are right wherever the next step looks.
#include "refine/SemiSharpLevels.h"

#include <algorithm>

#include "refine/LevelPoints.h"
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

// Keeps what the step's point rules read for `source`: the faces, their
// connectivity and sharpness, but neither points nor texture lists.
void keepStepSource(LocalMesh& local, LevelSource& source) {
    MeshArrays& mesh = local.mesh;
    source.parentPoints = std::move(local.pointsFrom);
    source.parent.faceVertexCounts = mesh.faceVertexCounts;
    source.parent.faceVertexIndices = mesh.faceVertexIndices;
    source.parent.faceOffsets = mesh.faceOffsets;
    buildTopology(mesh, source.topology);
    buildStepIncidence(mesh, source.topology, source.lists);
    source.sharp = local.creases.hasSharpness();
    if (source.sharp)
        source.sharpness = stepSharpnessOf(local.creases, source.topology.edges,
                                           static_cast<int>(mesh.positions.size()));
}

// Refines the kept mesh once, keeping what moving its points needs.
void refineOnce(LocalMesh& local, LevelSource& source) {
    keepStepSource(local, source);
    // The step consumes its connectivity; the points' rules need no
    // texture records nor edge hash.
    source.topology.edgeLookup.clear();
    Topology topology = source.topology;
    StepIncidence lists = source.lists;
    source.lists.uvs = CornerLists();
    std::vector<UVInfo>().swap(source.topology.uvInfos);
    // The build grows the edges past their count; they are kept long.
    source.topology.edges.shrink_to_fit();
    FirstStepRecords firstStep;
    LevelOneBase levelOneBase;
    RefinableMesh target{local.mesh, topology, firstStep, levelOneBase, &local.creases};
    refineStep(target, localRefineOptions(), false, false, lists);
    local.creases.markCreasedFaces(local.mesh);
}

// The refined points of `source` from the points of its parent, by the
// same rules and in the same order as refineOnce.
void refinePoints(LevelSource& source) {
    MeshArrays& parent = source.parent;
    PointBases bases;
    bases.facePointBase = static_cast<int>(parent.positions.size());
    bases.edgePointBase = bases.facePointBase + parent.faceCount();
    parent.positions.resize(static_cast<size_t>(bases.edgePointBase) +
                            source.topology.edges.size());
    refineLevelPositions(parent, source.topology, bases, localRefineOptions(), source.lists,
                         source.sharp ? &source.sharpness : nullptr);
}

// Still semi-sharp faces, in the kept mesh, with the faces of the mesh
// they come from.
struct Active {
    std::vector<int> faces;
    std::vector<int> roots;
};

std::vector<int> positionsIn(const std::vector<int>& sorted, const std::vector<int>& faces) {
    std::vector<int> at(faces.size());
    for (size_t k = 0; k < faces.size(); ++k)
        at[k] = static_cast<int>(std::lower_bound(sorted.begin(), sorted.end(), faces[k]) -
                                 sorted.begin());
    return at;
}

// `faces` of `from` and the ring around them, as a mesh of its own; the
// faces become their numbers in it.
void keepAround(const MeshArrays& mesh, const Creases& creases, std::vector<int>& faces,
                LocalMesh& kept) {
    const std::vector<int> around = facesAround(mesh, faces);
    faces = positionsIn(around, faces);
    extractLocalMesh(mesh, creases, around, kept);
}

// Returns the uncut mesh, which the next step reads.
const MeshArrays& buildLevelCut(LocalMesh& local, SharpCut& cut) {
    const MeshArrays& uncut = buildSharpCutOf(local.mesh, local.creases, cut);
    // Evaluation reads no edge by its ends.
    cut.topology.edgeLookup.clear();
    return uncut;
}

// Sorts the children of one step: those now free of finite sharpness
// evaluate in this step's cut, the others go on.
Active sortChildren(const std::vector<int>& children, const Active& active, SemiSharpLevel& level,
                    std::vector<CutFace>& verdict) {
    Active next;
    level.children.resize(children.size());
    for (size_t k = 0; k < children.size(); ++k) {
        const int root = active.roots[k / 4];
        const CutFace kind = level.cut.faces[children[k]];
        if (kind == CutFace::SemiSharp) {
            level.children[k] = -1 - static_cast<int>(next.faces.size());
            next.faces.push_back(children[k]);
            next.roots.push_back(root);
        } else {
            level.children[k] = children[k];
            verdict[root] = worseOf(verdict[root], kind);
        }
    }
    return next;
}

}  // namespace

// The smooth boundary rules that evaluation follows, whatever the options
// of the mesh's own refinement; grid order keeps every child quad in its
// parent's frame.
RefineOptions localRefineOptions() {
    RefineOptions options;
    options.gridCellOrder = true;
    options.hardBoundary = false;
    options.hardUVBoundary = false;
    return options;
}

Double3 moveToMean(std::vector<Float3>& points) {
    Double3 mean{};
    for (const Float3& p : points)
        for (int k = 0; k < 3; ++k) mean[k] += p[k];
    for (int k = 0; k < 3; ++k) mean[k] /= static_cast<double>(points.size());
    for (Float3& p : points)
        for (int k = 0; k < 3; ++k) p[k] = static_cast<float>(p[k] - mean[k]);
    return mean;
}

void buildSemiSharpLevels(const MeshArrays& mesh, const Creases& creases, const SharpCut& cut,
                          SemiSharpLevels& out) {
    out = SemiSharpLevels();
    out.rootFace.assign(static_cast<size_t>(mesh.faceCount()), -1);
    out.verdict.assign(static_cast<size_t>(mesh.faceCount()), CutFace::Exact);
    Active active;
    for (int f = 0; f < mesh.faceCount(); ++f) {
        // Only quads are evaluated; their children keep the quad's frame.
        if (cut.faces[f] != CutFace::SemiSharp || mesh.faceVertexCounts[f] != 4) continue;
        out.rootFace[f] = static_cast<int>(active.faces.size());
        active.faces.push_back(f);
        active.roots.push_back(f);
    }
    if (active.faces.empty()) return;
    LocalMesh local;
    keepAround(mesh, creases, active.faces, local);
    out.origin = moveToMean(local.mesh.positions);
    for (int step = 0; step < kMaxSteps && !active.faces.empty(); ++step) {
        if (local.mesh.faceVertexIndices.size() > kMaxStepFaces) break;
        const std::vector<int> firstChild = local.mesh.faceOffsets;
        out.levels.emplace_back();
        SemiSharpLevel& level = out.levels.back();
        refineOnce(local, level.source);
        std::vector<int> children;
        for (int f : active.faces)
            for (int q = 0; q < 4; ++q) children.push_back(firstChild[f] + q);
        LocalMesh around;
        keepAround(local.mesh, local.creases, children, around);
        level.source.keptPoints = std::move(around.pointsFrom);
        const MeshArrays& uncut = buildLevelCut(around, level.cut);
        active = sortChildren(children, active, level, out.verdict);
        if (!active.faces.empty()) keepAround(uncut, around.creases, active.faces, local);
    }
    for (int root : active.roots) out.verdict[root] = CutFace::SemiSharp;
}

void refreshSemiSharpPoints(const std::vector<Float3>& points, SemiSharpLevels& levels) {
    const std::vector<Float3>* from = &points;
    for (size_t l = 0; l < levels.levels.size(); ++l) {
        SemiSharpLevel& level = levels.levels[l];
        LevelSource& source = level.source;
        std::vector<Float3>& parentPoints = source.parent.positions;
        parentPoints.resize(source.parentPoints.size());
        for (size_t k = 0; k < parentPoints.size(); ++k)
            parentPoints[k] = (*from)[source.parentPoints[k]];
        if (l == 0) levels.origin = moveToMean(parentPoints);
        refinePoints(source);
        std::vector<Float3>& cutPoints = level.cut.mesh.positions;
        for (size_t k = 0; k < source.keptPoints.size(); ++k)
            cutPoints[k] = parentPoints[source.keptPoints[k]];
        refreshCutCopies(level.cut);
        std::vector<Float3>().swap(parentPoints);
        from = &cutPoints;
    }
}

}  // namespace qelsubd
