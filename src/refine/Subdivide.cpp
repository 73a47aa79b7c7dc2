// Refinement to a level: every face of n corners becomes n quads per step.
#include <algorithm>
#include <climits>

#include "refine/ChildConnectivity.h"
#include "refine/ChildLayout.h"
#include "refine/LevelPoints.h"
#include "refine/ParallelArrays.h"
#include "refine/RefineStep.h"
#include "topology/IdMapping.h"
#include "topology/TopologyBuild.h"

namespace qelsubd {

namespace {

void recordBaseMesh(const MeshArrays& mesh, FirstStepRecords& records,
                    std::vector<Float3>& savedBasePositions) {
    const size_t corners = mesh.faceVertexIndices.size();
    records.baseVertexCount = static_cast<int>(mesh.positions.size());
    savedBasePositions = mesh.positions;
    records.baseFaceOffsets = mesh.faceOffsets;
    records.baseFaceOffsets.push_back(static_cast<int>(corners));
    records.baseFaceVertexIndices = mesh.faceVertexIndices;
    records.quadBaseFace.resize(corners, -1);
    records.quadLogicalFace.resize(corners, -1);
    const size_t logicalFaces = static_cast<size_t>(logicalFaceCount(mesh.faceVertexCounts));
    records.logicalFirstQuad.resize(logicalFaces, -1);
    records.logicalIsBaseQuad.resize(logicalFaces, false);
}

// Takes over the child's records; the flags that describe the mesh are set
// when they are published.
void adoptRecords(Topology& topology, Topology& child) {
    topology.vertexInfos.swap(child.vertexInfos);
    topology.uvInfos.swap(child.uvInfos);
    topology.edges.swap(child.edges);
    topology.cornerEdges.swap(child.cornerEdges);
    topology.seamEdgeCount = child.seamEdgeCount;
    topology.hasUVTopology = child.hasUVTopology;
}

// With connectivity that derives level after level the point counts of the
// last level are known: the point lists grow into their final storage
// instead of moving to a new one at every step.
void reserveFinalPoints(MeshArrays& mesh, const Topology& topology, int steps) {
    long long vertices = static_cast<long long>(mesh.positions.size());
    long long uvs = static_cast<long long>(mesh.uvs.size());
    long long faces = mesh.faceCount();
    long long edges = static_cast<long long>(topology.edges.size());
    long long seams = topology.seamEdgeCount;
    for (int step = 0; step < steps; ++step) {
        vertices += faces + edges;
        uvs += faces + edges + seams;
        edges = 2 * edges + 4 * faces;
        faces *= 4;
        seams *= 2;
    }
    if (vertices > INT_MAX || uvs > INT_MAX) return;
    mesh.positions.reserve(static_cast<size_t>(vertices));
    mesh.uvs.reserve(static_cast<size_t>(uvs));
}

}  // namespace

bool refineStep(const RefinableMesh& target, const RefineOptions& options, bool firstStep,
                bool deriveNext, StepIncidence& lists, bool childIsLast) {
    MeshArrays& mesh = target.mesh;
    Topology& topology = target.topology;
    buildTopology(mesh, topology);
    const bool needsUVLists =
        topology.hasUVTopology && lists.uvs.offsets.empty() && !uvsAllZero(mesh.uvs);
    if (!lists.ready || needsUVLists) buildStepIncidence(mesh, topology, lists);
    const bool record = firstStep && options.recordBaseFaces;
    if (record) recordBaseMesh(mesh, target.firstStep, target.levelOneBase.savedBasePositions);
    Creases* creases = target.creases;
    if (record && creases) target.levelOneBase.savedCreases = *creases;
    StepSharpness sharpness;
    if (creases && creases->hasSharpness())
        sharpness =
            stepSharpnessOf(*creases, topology.edges, static_cast<int>(mesh.positions.size()));
    const int faceCount = mesh.faceCount();
    const int edgeCount = static_cast<int>(topology.edges.size());
    PointBases bases;
    bases.facePointBase = static_cast<int>(mesh.positions.size());
    bases.uvFacePointBase = static_cast<int>(mesh.uvs.size());
    bases.edgePointBase = bases.facePointBase + faceCount;
    bases.uvEdgePointBase = bases.uvFacePointBase + faceCount;
    bases.uvSeamPointBase = bases.uvEdgePointBase + edgeCount;
    resizeFaultedInParallel(mesh.positions, static_cast<size_t>(bases.edgePointBase) + edgeCount);
    resizeFaultedInParallel(mesh.uvs,
                            static_cast<size_t>(bases.uvSeamPointBase) + topology.seamEdgeCount);
    refineLevelPoints(mesh, topology, bases, options, lists, creases, &sharpness);
    if (creases && !creases->empty())
        refineCreases(*creases, sharpness, topology.edges, bases.edgePointBase, mesh);
    // The edge hash is needed only while the topology is built; dropping it
    // before the new face lists exist lowers the peak of the step.
    topology.edgeLookup.clear();
    ParentLevel parent{mesh, topology, bases, options.gridCellOrder};
    const bool derive = deriveNext && childConnectivityDerivable(parent);
    // Texture coordinates that are all zero stay so, and the last step
    // reads their records only to move them.
    parent.childUVRecords = !(derive && childIsLast && uvsAllZero(mesh.uvs));
    Topology child;
    StepIncidence childLists;
    if (derive) {
        deriveChildConnectivity(parent, child);
        deriveStepIncidence(parent, lists, childLists);
    }
    // The child faces read only the corner edges and the edges: the rest
    // goes before they are allocated, which lowers the peak of the step.
    std::swap(lists, childLists);
    childLists.clear();
    std::vector<VertexInfo>().swap(topology.vertexInfos);
    std::vector<UVInfo>().swap(topology.uvInfos);
    writeChildFaces(mesh, topology, bases, record ? &target.firstStep : nullptr,
                    options.gridCellOrder);
    releaseInParallel(topology.edges);
    topology.release();
    if (!derive) return false;
    adoptRecords(topology, child);
    publishTopology(mesh, topology);
    return true;
}

void subdivideMesh(const RefinableMesh& target, const RefineOptions& options, int level) {
    MeshArrays& mesh = target.mesh;
    // They describe the mesh that is about to be replaced.
    std::vector<EdgeInfo>().swap(target.levelOneBase.savedEdges);
    std::vector<VertexInfo>().swap(target.levelOneBase.savedVertexInfos);
    target.levelOneBase.savedCreases = Creases();
    const bool startedAllQuads = std::all_of(
        mesh.faceVertexCounts.begin(), mesh.faceVertexCounts.end(), [](int n) { return n == 4; });
    // Each step hands the next the connectivity of its child mesh; the last
    // leaves the topology released.
    StepIncidence lists;
    for (int step = 0; step < level; ++step) {
        const bool derived =
            refineStep(target, options, step == 0, step + 1 < level, lists, step + 2 == level);
        if (step == 0 && derived) reserveFinalPoints(mesh, target.topology, level - 1);
    }
    // Every step leaves the offsets of the quads it wrote.
    if (level <= 0) mesh.rebuildFaceOffsets();
    // A face of other than four corners has no square block of cells.
    if (options.gridCellOrder && startedAllQuads) {
        reorderGridCells(mesh, level);
        if (target.creases)
            reorderHoles(*target.creases, mesh.faceCount(),
                         [level](MeshArrays& tags) { reorderGridCells(tags, level); });
    }
}

}  // namespace qelsubd
