// The last quadrant at a vertex beyond the eigenstructures, which the
// levels never reach: a bicubic from the vertex's limit position and
// tangents and from the limits of the patches beside it. It spans a few
// float steps, so its shape matters only for the directions it gives.
#include <cmath>
#include <unordered_map>
#include <utility>

#include "base/CutPointRules.h"
#include "base/VectorMath.h"
#include "eval/CreasedFaces.h"
#include "eval/EvalThreadBuffers.h"
#include "eval/RefinedCorners.h"
#include "patch/QuadrantFrame.h"

namespace qelsubd {

namespace {

constexpr double kPi = 3.14159265358979323846;

Double3 toDouble(const Float3& p) { return {p[0], p[1], p[2]}; }

// The fan of quads around a vertex in walk order: e[i] the far end of edge
// i, d[i] the corner across face i, which lies between edges i and i + 1.
struct Fan {
    std::vector<Double3> e;
    std::vector<Double3> d;
    int seedAt = 0;  // the seed's face
    bool closed = false;
};

int cornerVertex(const MeshArrays& mesh, int face, int c) {
    return mesh.faceVertexIndices[mesh.faceOffsets[face] + (c & 3)];
}

Fan fanAround(const MeshArrays& mesh, int face, int corner) {
    const int vertex = cornerVertex(mesh, face, corner);
    // Faces at the vertex by the far end of their edge leaving it, and by
    // that of their edge coming in.
    std::unordered_map<int, std::pair<int, int>> byLeaving, byComing;
    for (int f = 0; f < mesh.faceCount(); ++f) {
        if (mesh.faceVertexCounts[f] != 4) continue;
        for (int c = 0; c < 4; ++c) {
            if (cornerVertex(mesh, f, c) != vertex) continue;
            byLeaving[cornerVertex(mesh, f, c + 1)] = {f, c};
            byComing[cornerVertex(mesh, f, c + 3)] = {f, c};
        }
    }
    // Back to the first face of an open fan.
    std::pair<int, int> at{face, corner};
    int back = 0;
    for (;;) {
        const auto prev = byComing.find(cornerVertex(mesh, at.first, at.second + 1));
        if (prev == byComing.end() || prev->second.first == face) break;
        if (++back > mesh.faceCount()) break;
        at = prev->second;
    }
    Fan fan;
    const int start = at.first;
    for (;;) {
        if (at.first == face) fan.seedAt = static_cast<int>(fan.d.size());
        fan.e.push_back(toDouble(mesh.positions[cornerVertex(mesh, at.first, at.second + 1)]));
        fan.d.push_back(toDouble(mesh.positions[cornerVertex(mesh, at.first, at.second + 2)]));
        const int next = cornerVertex(mesh, at.first, at.second + 3);
        const auto found = byLeaving.find(next);
        if (found == byLeaving.end() || fan.d.size() > byLeaving.size()) {
            fan.e.push_back(toDouble(mesh.positions[next]));
            return fan;
        }
        if (found->second.first == start) {
            fan.closed = true;
            return fan;
        }
        at = found->second;
    }
}

// The limit tangent along edge j of a closed fan of n quads, from the
// cosine masks of the subdominant eigenvectors.
Double3 fanTangent(const Fan& fan, int j) {
    const int n = static_cast<int>(fan.d.size());
    const double step = 2.0 * kPi / n;
    const double a =
        1.0 + std::cos(step) + std::cos(step / 2) * std::sqrt(2.0 * (9.0 + std::cos(step)));
    Double3 t{};
    for (int i = 0; i < n; ++i) {
        const double ce = std::cos(step * (i - j));
        const double cd = ce + std::cos(step * (i + 1 - j));
        for (int k = 0; k < 3; ++k) t[k] += a * ce * fan.e[i][k] + cd * fan.d[i][k];
    }
    return t;
}

Double3 interiorLimit(const Double3& v, const Fan& fan) {
    const double n = static_cast<double>(fan.d.size());
    Double3 p{};
    for (int k = 0; k < 3; ++k) {
        double e = 0.0, d = 0.0;
        for (size_t i = 0; i < fan.d.size(); ++i) {
            e += fan.e[i][k];
            d += fan.d[i][k];
        }
        p[k] = (n * n * v[k] + 4.0 * e + d) / (n * (n + 5.0));
    }
    return p;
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

CornerLimit cornerLimitOf(const SharpCut& level, int face, int corner) {
    const MeshArrays& mesh = level.mesh;
    const int vertex = cornerVertex(mesh, face, corner);
    const uint8_t rule = level.fixedVertices.empty() ? kCutMoves : level.fixedVertices[vertex];
    const Double3 v = toDouble(mesh.positions[vertex]);
    CornerLimit limit;
    limit.position = v;
    if (rule == kCutStaysPut) return limit;
    Fan fan = fanAround(mesh, face, corner);
    // A dart's fan is open only at its cut, whose two sides are one edge.
    if (!fan.closed && rule == kCutDart) {
        fan.e.pop_back();
        fan.closed = true;
    }
    if (!fan.closed) {
        // The boundary curve's tangent along the boundary edges.
        const Double3& first = fan.e.front();
        const Double3& last = fan.e.back();
        for (int k = 0; k < 3; ++k) {
            limit.position[k] = (first[k] + 4.0 * v[k] + last[k]) / 6.0;
            limit.alongS[k] = first[k] - last[k];
            limit.alongT[k] = last[k] - first[k];
        }
        limit.hasS = fan.seedAt == 0;
        limit.hasT = fan.seedAt + 1 == static_cast<int>(fan.d.size());
        return limit;
    }
    // A dart's sharp edge changes the eigenvectors the masks are made of.
    limit.atLastLevel = rule == kCutDart;
    if (limit.atLastLevel) return limit;
    limit.position = interiorLimit(v, fan);
    limit.alongS = fanTangent(fan, fan.seedAt);
    limit.alongT = fanTangent(fan, fan.seedAt + 1);
    limit.hasS = limit.hasT = true;
    return limit;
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

// The limits at (1, 0), (1, 1) and (0, 1) of quadrant q of `face`, each
// evaluated just inside the quadrant that owns it: halfway to corner q+1,
// the centre, and halfway to corner q+3.
bool limitsBeside(const EvalMesh& level, int face, int q, Double3 beside[3]) {
    static const double kCorners[4][2] = {{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}};
    const double* c = kCorners[q];
    for (int i = 0; i < 3; ++i) {
        const double* far = kCorners[(q + 1 + i) & 3];
        // Moved towards the owner's centre by far less than a float step.
        double u = 0.5 * (c[0] + far[0]);
        double v = 0.5 * (c[1] + far[1]);
        u += 1e-9 * (0.25 + 0.5 * far[0] - u);
        v += 1e-9 * (0.25 + 0.5 * far[1] - v);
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
