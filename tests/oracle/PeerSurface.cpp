/*
 * Runs OpenSubdiv on a ControlMesh and hands back plain arrays. Both entry points get their
 * topology from peerRefiner, which translates the mesh and its boundary options. peerRefined then
 * refines uniformly, carries positions and texture coordinates up level by level, and applies the
 * limit masks to the last level. PeerPatches leaves its refiner at the level of the given mesh and
 * prepares one Bfr surface per face, keeping patch points just for the regular ones. Those points
 * are what evaluate reads, so isRegular has to be asked first.
 */
#include "PeerSurface.h"

#include <opensubdiv/bfr/refinerSurfaceFactory.h>
#include <opensubdiv/bfr/surface.h>
#include <opensubdiv/far/primvarRefiner.h>
#include <opensubdiv/far/topologyDescriptor.h>

#include <cstddef>

namespace qelsubd::test {

namespace Bfr = OpenSubdiv::Bfr;
namespace Far = OpenSubdiv::Far;
namespace Sdc = OpenSubdiv::Sdc;

namespace {

/// A point as the primvar refiner combines them.
template <int N>
struct Point {
    // The refiner's templates require Clear and AddWithWeight by these names: a result is cleared,
    // then gathers its weighted sources.
    double x[N];

    void Clear(void* = nullptr) {
        for (double& c : x) c = 0.0;
    }
    void AddWithWeight(const Point& src, double weight) {
        for (int k = 0; k < N; ++k) x[k] += weight * src.x[k];
    }
};

// qelsubd keeps a corner of one face in place only when asked to
// (is3dBndHard, isUVBndHard); otherwise it follows its boundary curve. A
// texture seam is a boundary of its texture fans in both.
Sdc::Options schemeOptions(bool hardCorners, bool uvHardCorners) {
    Sdc::Options options;
    options.SetVtxBoundaryInterpolation(hardCorners ? Sdc::Options::VTX_BOUNDARY_EDGE_AND_CORNER
                                                    : Sdc::Options::VTX_BOUNDARY_EDGE_ONLY);
    options.SetFVarLinearInterpolation(uvHardCorners ? Sdc::Options::FVAR_LINEAR_CORNERS_ONLY
                                                     : Sdc::Options::FVAR_LINEAR_NONE);
    // Uniform creasing lowers a finite sharpness by one per level, without averaging along the
    // crease as Chaikin's rule does.
    options.SetCreasingMethod(Sdc::Options::CREASE_UNIFORM);
    // Triangles take the ordinary Catmull-Clark weights, not the special smooth-triangle ones.
    options.SetTriangleSubdivision(Sdc::Options::TRI_SUB_CATMARK);
    return options;
}

std::unique_ptr<Far::TopologyRefiner> peerRefiner(const ControlMesh& mesh, bool hardCorners,
                                                  bool uvHardCorners) {
    const MeshData& d = mesh.data;
    // The descriptor only points into `mesh` and `uvs`, so both must live until Create has
    // returned; the refiner keeps its own topology.
    Far::TopologyDescriptor descriptor;
    descriptor.numVertices = d.numVertices();
    descriptor.numFaces = d.numFaces();
    descriptor.numVertsPerFace = d.faceVertexCounts.data();
    descriptor.vertIndicesPerFace = d.faceVertexIndices.data();
    descriptor.numCreases = static_cast<int>(mesh.edgeSharpness.size());
    descriptor.creaseVertexIndexPairs = mesh.edgePairs.data();
    descriptor.creaseWeights = mesh.edgeSharpness.data();
    descriptor.numCorners = static_cast<int>(mesh.vertexSharpness.size());
    descriptor.cornerVertexIndices = mesh.sharpVertices.data();
    descriptor.cornerWeights = mesh.vertexSharpness.data();
    descriptor.numHoles = static_cast<int>(mesh.holes.size());
    descriptor.holeIndices = mesh.holes.data();
    Far::TopologyDescriptor::FVarChannel uvs;
    uvs.numValues = d.numUVs();
    uvs.valueIndices = d.faceUVIndices.data();
    // With no texture coordinates the channel count is 0 and the channel set below goes unread.
    // Callers must then not ask the refiner for face-varying values.
    descriptor.numFVarChannels = d.numUVs() > 0 ? 1 : 0;
    descriptor.fvarChannels = &uvs;
    using Factory = Far::TopologyRefinerFactory<Far::TopologyDescriptor>;
    return std::unique_ptr<Far::TopologyRefiner>(Factory::Create(
        descriptor,
        Factory::Options(Sdc::SCHEME_CATMARK, schemeOptions(hardCorners, uvHardCorners))));
}

template <int N>
std::vector<Point<N>> points(const std::vector<float>& values) {
    // The length must be a multiple of N. With N = 3, value 7 goes to point 2, coordinate 1.
    std::vector<Point<N>> out(values.size() / N);
    for (std::size_t i = 0; i < values.size(); ++i) out[i / N].x[i % N] = values[i];
    return out;
}

template <int N>
std::vector<double> flat(const std::vector<Point<N>>& values) {
    std::vector<double> out;
    for (const Point<N>& p : values) out.insert(out.end(), p.x, p.x + N);
    return out;
}

// Appends to `out`, whose topology lists must start empty.
void readTopology(const Far::TopologyLevel& level, bool withUVs, PeerLevel& out) {
    for (int f = 0; f < level.GetNumFaces(); ++f) {
        const Far::ConstIndexArray corners = level.GetFaceVertices(f);
        out.faceVertexCounts.push_back(corners.size());
        out.faceVertexIndices.insert(out.faceVertexIndices.end(), corners.begin(), corners.end());
        // Without texture coordinates the refiner has no channel 0 to read.
        if (!withUVs) continue;
        const Far::ConstIndexArray values = level.GetFaceFVarValues(f, 0);
        out.faceUVIndices.insert(out.faceUVIndices.end(), values.begin(), values.end());
    }
}

}  // namespace

PeerLevel peerRefined(const ControlMesh& mesh, bool hardCorners, bool uvHardCorners, int level) {
    std::unique_ptr<Far::TopologyRefiner> refiner = peerRefiner(mesh, hardCorners, uvHardCorners);
    Far::TopologyRefiner::UniformOptions options(level);
    options.fullTopologyInLastLevel = true;  // the limit masks need it
    // At level 0 the refiner keeps just its base level, the loop below does not run, and the
    // limits are those of the control points.
    if (level > 0) refiner->RefineUniform(options);
    const Far::PrimvarRefinerReal<double> primvars(*refiner);
    const bool withUVs = mesh.data.numUVs() > 0;
    std::vector<Point<3>> positions = points<3>(mesh.data.positions);
    std::vector<Point<2>> uvs = points<2>(mesh.data.uvs);
    for (int l = 1; l <= level; ++l) {
        std::vector<Point<3>> nextPositions(refiner->GetLevel(l).GetNumVertices());
        // Interpolate takes its destination by non-const reference, so the pointer needs a name; a
        // bare data() call would not bind.
        Point<3>* to = nextPositions.data();
        primvars.Interpolate(l, positions.data(), to);
        // Each step reads the points of level l - 1 and writes level l, so `positions` must hold
        // the new level before the next turn. The swap comes before the `continue`, which skips
        // texture work alone.
        positions.swap(nextPositions);
        if (!withUVs) continue;
        std::vector<Point<2>> nextUVs(refiner->GetLevel(l).GetNumFVarValues(0));
        Point<2>* uvsTo = nextUVs.data();
        primvars.InterpolateFaceVarying(l, uvs.data(), uvsTo, 0);
        uvs.swap(nextUVs);
    }
    // Limit reads points of the last level, which `positions` holds once the loop is done; the
    // masks give one limit point per vertex.
    std::vector<Point<3>> limits(positions.size());
    Point<3>* limitsTo = limits.data();
    primvars.Limit(positions.data(), limitsTo);
    PeerLevel out;
    readTopology(refiner->GetLevel(level), withUVs, out);
    out.positions = flat(positions);
    out.uvs = flat(uvs);
    out.limits = flat(limits);
    return out;
}

struct PeerPatches::State {
    std::unique_ptr<Far::TopologyRefiner> refiner;
    std::vector<Bfr::Surface<double>> surfaces;
    // One entry per face, 3 doubles per patch point; empty for a face that is not regular.
    std::vector<std::vector<double>> patchPoints;
};

PeerPatches::PeerPatches(const ControlMesh& mesh, bool hardCorners) : state_(new State) {
    // Only vertex surfaces are made from this refiner, so the texture option has no effect on
    // them.
    state_->refiner = peerRefiner(mesh, hardCorners, true);
    const Bfr::RefinerSurfaceFactory<> factory(*state_->refiner);
    const int faces = mesh.data.numFaces();
    state_->surfaces.resize(faces);
    state_->patchPoints.resize(faces);
    const std::vector<double> positions(mesh.data.positions.begin(), mesh.data.positions.end());
    const Bfr::Surface<double>::PointDescriptor desc(3);
    for (int f = 0; f < faces; ++f) {
        Bfr::Surface<double>& surface = state_->surfaces[f];
        // Initialising fails for a face without a limit surface, such as a hole. Its slot stays in
        // place, so both lists remain indexed by face number.
        if (!factory.InitVertexSurface(f, &surface) || !surface.IsRegular()) continue;
        state_->patchPoints[f].resize(3 * static_cast<std::size_t>(surface.GetNumPatchPoints()));
        // Gathers the face's control points into its own buffer, so `positions` can go away with
        // the constructor. Both descriptors say 3 tightly packed doubles per point; 16 patch
        // points fill 48.
        surface.PreparePatchPoints(positions.data(), desc, state_->patchPoints[f].data(), desc);
    }
}

// Defined here, where State is complete: unique_ptr needs the full type to delete it, and the
// header only declares it.
PeerPatches::~PeerPatches() = default;

bool PeerPatches::isRegular(int face) const {
    const Bfr::Surface<double>& surface = state_->surfaces[face];
    // Validity is tested first, as a face whose initialisation failed has no patch to ask about.
    return surface.IsValid() && surface.IsRegular();
}

void PeerPatches::evaluate(int face, double u, double v, double* position, double* du,
                           double* dv) const {
    // `face` must be one isRegular accepts, since other faces have no patch points. Each output
    // takes 3 doubles, matching the point size the patch points were prepared with.
    const double uv[2] = {u, v};
    state_->surfaces[face].Evaluate(uv, state_->patchPoints[face].data(),
                                    Bfr::Surface<double>::PointDescriptor(3), position, du, dv);
}

}  // namespace qelsubd::test
