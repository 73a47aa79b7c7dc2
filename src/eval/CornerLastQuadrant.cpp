// The last quadrant at a vertex beyond the eigenstructures, which the
// levels never reach: a bicubic from the vertex's limit position and
// tangents and from the limits of the patches beside it. It spans a few
// float steps, so its shape matters only for the directions it gives.
#include <cmath>

#include "base/VectorMath.h"
#include "eval/CreasedFaces.h"
#include "eval/EvalThreadBuffers.h"
#include "eval/RefinedCorners.h"
#include "patch/QuadrantFrame.h"

namespace qelsubd {

namespace {

Double3 toDouble(const Float3& p) { return {p[0], p[1], p[2]}; }

int cornerVertex(const MeshArrays& mesh, int face, int c) {
    return mesh.faceVertexIndices[mesh.faceOffsets[face] + (c & 3)];
}

// A cubic's Bezier points to the B-spline points of the same curve.
template <class Get, class Set>
void bezierToSpline(Get b, Set out) {
    for (int k = 0; k < 3; ++k) {
        const double p1 = 2.0 * b(1)[k] - b(2)[k];
        const double p2 = 2.0 * b(2)[k] - b(1)[k];
        out(0)[k] = 6.0 * b(0)[k] - 4.0 * p1 - p2;
        out(1)[k] = p1;
        out(2)[k] = p2;
        out(3)[k] = 6.0 * b(3)[k] - p1 - 4.0 * p2;
    }
}

}  // namespace

void besideCorner(int q, int i, double& u, double& v) {
    static const double kCorners[4][2] = {{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}};
    const double* c = kCorners[q];
    const double* far = kCorners[(q + 1 + i) & 3];
    // Moved towards the owner's centre by far less than a float step.
    u = 0.5 * (c[0] + far[0]);
    v = 0.5 * (c[1] + far[1]);
    u += 1e-9 * (0.25 + 0.5 * far[0] - u);
    v += 1e-9 * (0.25 + 0.5 * far[1] - v);
}

std::vector<Float3> lastQuadrantNet(const CornerLimit& limit, const Double3 beside[3]) {
    // Bezier points b[i][j], i along s: bilinear between the four corners,
    // the first inner points along each edge from the vertex turned to its
    // tangents.
    Double3 b[4][4];
    const Double3& p00 = limit.position;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const double s = i / 3.0, t = j / 3.0;
            for (int k = 0; k < 3; ++k)
                b[i][j][k] = (1 - s) * (1 - t) * p00[k] + s * (1 - t) * beside[0][k] +
                             s * t * beside[1][k] + (1 - s) * t * beside[2][k];
        }
    auto turn = [&](const Double3& tangent, const Double3& end, Double3& point) {
        const double length = std::sqrt(dot(tangent, tangent));
        if (length == 0.0) return;
        double chord = 0.0;
        for (int k = 0; k < 3; ++k) chord += (end[k] - p00[k]) * (end[k] - p00[k]);
        const double f = std::sqrt(chord) / (3.0 * length);
        for (int k = 0; k < 3; ++k) point[k] = p00[k] + f * tangent[k];
    };
    turn(limit.alongS, beside[0], b[1][0]);
    turn(limit.alongT, beside[2], b[0][1]);
    Double3 rows[4][4];
    for (int j = 0; j < 4; ++j)
        bezierToSpline([&](int i) -> const Double3& { return b[i][j]; },
                       [&](int i) -> Double3& { return rows[i][j]; });
    std::vector<Float3> net(16);
    for (int i = 0; i < 4; ++i) {
        Double3 column[4];
        bezierToSpline([&](int j) -> const Double3& { return rows[i][j]; },
                       [&](int j) -> Double3& { return column[j]; });
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 3; ++k) net[4 * j + i][k] = static_cast<float>(column[j][k]);
    }
    return net;
}

namespace {

// The limits at (1, 0), (1, 1) and (0, 1) of quadrant q of `face`.
bool limitsBeside(const EvalMesh& level, int face, int q, Double3 beside[3]) {
    for (int i = 0; i < 3; ++i) {
        double u, v;
        besideCorner(q, i, u, v);
        PatchSource at;
        Double3 Pu, Pv;
        if (!fetchPositionPatch(level, face, u, v, at)) return false;
        evaluatePositionSource(at, u, v, false, beside[i], Pu, Pv);
    }
    return true;
}

}  // namespace

// Without tangent masks (a boundary but along it, a corner that stays put,
// a dart) the edges' directions are chords at a level where they stand
// well clear of the float steps that the last level's chords are made of.
bool RefinedCorners::edgeDirections(int seed, CornerLimit& limit) {
    const int last = last_.load();
    int k = 1;
    while (k < last && levels_[static_cast<size_t>(k)]->geometry.extent > resolution_ * 1024) ++k;
    Level& level = *levels_[static_cast<size_t>(k)];
    const EvalMesh mesh{gatherMeshOf(level.geometry.cut), level.records};
    Double3 beside[3];
    if (!limitsBeside(mesh, level.geometry.faces[static_cast<size_t>(seed)],
                      seeds_[static_cast<size_t>(seed)].corner, beside))
        return false;
    for (int d = 0; d < 3; ++d) {
        if (!limit.hasS) limit.alongS[d] = beside[0][d] - limit.position[d];
        if (!limit.hasT) limit.alongT[d] = beside[2][d] - limit.position[d];
    }
    return true;
}

bool RefinedCorners::lastQuadrant(const EvalMesh& level, int face, int seed, PatchSource& source) {
    const int q = seeds_[static_cast<size_t>(seed)].corner;
    source = PatchSource{};
    source.slots = &level.records;
    source.quadrantPatch = level.records.findQuadrantPatch<Float3>(face, q);
    if (source.quadrantPatch.points) return true;
    Double3 beside[3];
    CornerLimit limit = limits_[static_cast<size_t>(seed)];
    if (limit.atLastLevel) {
        const MeshArrays& mesh = level.gather.mesh;
        limit.position = toDouble(mesh.positions[cornerVertex(mesh, face, q)]);
    }
    const bool masks = limit.hasS && limit.hasT;
    if (!limitsBeside(level, face, q, beside) || (!masks && !edgeDirections(seed, limit)))
        return false;
    const std::vector<Float3> net = lastQuadrantNet(limit, beside);
    source.quadrantPatch =
        level.records.storeQuadrantPatch<Float3>(face, q, RegularPatch, 4, 0, false, net);
    source.fresh = true;
    if (source.quadrantPatch.points) return true;
    QuadrantPatchRecord<Float3>& own = threadRecords<Float3>().quadrant;
    own.kind = RegularPatch;
    own.valence = 4;
    own.k = 0;
    own.transposed = false;
    own.points = net;
    own.origin = {};
    source.quadrantPatch = viewOf(own);
    return true;
}

}  // namespace qelsubd
