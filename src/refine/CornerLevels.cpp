// Local refinement towards the vertices beyond the eigenstructures. As
// for the faces beside finite sharpness, a child and its ring depend only
// on its parent and the parent's ring, so each level keeps no more.
#include "refine/CornerLevels.h"

#include <algorithm>
#include <cmath>

#include "refine/RefineStep.h"
#include "refine/SemiSharpLevels.h"
#include "topology/TopologyBuild.h"

namespace qelsubd {

namespace {

void refineLocalOnce(LocalMesh& local) {
    Topology topology;
    buildTopology(local.mesh, topology);
    StepIncidence lists;
    buildStepIncidence(local.mesh, topology, lists);
    FirstStepRecords firstStep;
    LevelOneBase levelOneBase;
    RefinableMesh target{local.mesh, topology, firstStep, levelOneBase, &local.creases};
    refineStep(target, localRefineOptions(), false, false, lists);
    local.creases.markCreasedFaces(local.mesh);
}

// `faces` of `mesh` and their ring as the level's source; the faces become
// their numbers in it.
void keepAround(const MeshArrays& mesh, const Creases& creases, std::vector<int>& faces,
                CornerLevel& level) {
    const std::vector<int> around = facesAround(mesh, faces);
    for (int& f : faces)
        f = static_cast<int>(std::lower_bound(around.begin(), around.end(), f) - around.begin());
    extractLocalMesh(mesh, creases, around, level.source);
}

double distance(const Float3& a, const Float3& b) {
    double sum = 0.0;
    for (int k = 0; k < 3; ++k) sum += (double(a[k]) - b[k]) * (double(a[k]) - b[k]);
    return std::sqrt(sum);
}

// The cut that evaluates, from a copy: the source stays whole for the next
// level.
void finishLevel(const std::vector<CornerSeed>& seeds, CornerLevel& level) {
    const MeshArrays& mesh = level.source.mesh;
    level.extent = 0.0;
    for (size_t e = 0; e < seeds.size(); ++e) {
        const int* corners = &mesh.faceVertexIndices[mesh.faceOffsets[level.faces[e]]];
        const Float3& vertex = mesh.positions[corners[seeds[e].corner]];
        for (int c = 0; c < 4; ++c)
            level.extent = std::max(level.extent, distance(vertex, mesh.positions[corners[c]]));
    }
    // Without sharp edges the cut is the mesh itself: kept once, there.
    Creases creases = level.source.creases;
    if (creases.edges.empty()) {
        buildSharpCutOf(level.source.mesh, creases, level.cut);
    } else {
        MeshArrays copy = mesh;
        buildSharpCutOf(copy, creases, level.cut);
    }
    level.cut.topology.edgeLookup.clear();
}

}  // namespace

void seedCornerLevels(const MeshArrays& mesh, const Creases& creases,
                      const std::vector<CornerSeed>& seeds, CornerLevel& level, Double3& origin) {
    level = CornerLevel();
    level.faces.reserve(seeds.size());
    for (const CornerSeed& seed : seeds) level.faces.push_back(seed.face);
    keepAround(mesh, creases, level.faces, level);
    origin = moveToMean(level.source.mesh.positions);
    finishLevel(seeds, level);
}

void refineCornerLevel(const CornerLevel& from, const std::vector<CornerSeed>& seeds,
                       CornerLevel& to) {
    LocalMesh refined = from.source;
    if (from.source.creases.edges.empty()) refined.mesh = from.cut.mesh;
    const std::vector<int> firstChild = refined.mesh.faceOffsets;
    refineLocalOnce(refined);
    to = CornerLevel();
    to.faces.reserve(seeds.size());
    for (size_t e = 0; e < seeds.size(); ++e)
        to.faces.push_back(firstChild[from.faces[e]] + seeds[e].corner);
    keepAround(refined.mesh, refined.creases, to.faces, to);
    finishLevel(seeds, to);
}

}  // namespace qelsubd
