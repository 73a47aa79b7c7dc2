// Limit positions and tangents at the vertices a local refinement goes
// towards, from the fans of quads around them on its first level: the
// limit masks, and the cosine masks of the subdominant eigenvectors.
// Each fan is walked once, however many of its faces are seeds.
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "base/CutPointRules.h"
#include "eval/RefinedCorners.h"

namespace qelsubd {

namespace {

constexpr double kPi = 3.14159265358979323846;

Double3 toDouble(const Float3& p) { return {p[0], p[1], p[2]}; }

int cornerVertex(const MeshArrays& mesh, int face, int c) {
    return mesh.faceVertexIndices[mesh.faceOffsets[face] + (c & 3)];
}

// The faces at the seeds' vertices by (vertex, far end of their edge
// leaving it) and by (vertex, far end of their edge coming in).
struct FanLinks {
    std::unordered_map<uint64_t, std::pair<int, int>> leaving, coming;
    static uint64_t key(int vertex, int far) {
        return (uint64_t(uint32_t(vertex)) << 32) | uint32_t(far);
    }
};

FanLinks linksAt(const MeshArrays& mesh, const std::vector<uint8_t>& wanted) {
    FanLinks links;
    for (int f = 0; f < mesh.faceCount(); ++f) {
        if (mesh.faceVertexCounts[f] != 4) continue;
        for (int c = 0; c < 4; ++c) {
            const int v = cornerVertex(mesh, f, c);
            if (!wanted[static_cast<size_t>(v)]) continue;
            links.leaving[FanLinks::key(v, cornerVertex(mesh, f, c + 1))] = {f, c};
            links.coming[FanLinks::key(v, cornerVertex(mesh, f, c + 3))] = {f, c};
        }
    }
    return links;
}

// The fan of quads around a vertex in walk order: e[i] the far end of edge
// i, d[i] the corner across face i, which lies between edges i and i + 1.
struct Fan {
    std::vector<Double3> e;
    std::vector<Double3> d;
    std::unordered_map<int, int> positionOf;  // face -> i
    bool closed = false;
    Double3 a{}, b{};  // the cosine and sine sums of the tangent masks
};

Fan fanAround(const MeshArrays& mesh, const FanLinks& links, int face, int corner) {
    const int vertex = cornerVertex(mesh, face, corner);
    const int limit = mesh.faceCount();
    // Back to the first face of an open fan.
    std::pair<int, int> at{face, corner};
    for (int back = 0; back < limit; ++back) {
        const auto prev =
            links.coming.find(FanLinks::key(vertex, cornerVertex(mesh, at.first, at.second + 1)));
        if (prev == links.coming.end() || prev->second.first == face) break;
        at = prev->second;
    }
    Fan fan;
    const int start = at.first;
    for (int step = 0; step < limit; ++step) {
        fan.positionOf[at.first] = static_cast<int>(fan.d.size());
        fan.e.push_back(toDouble(mesh.positions[cornerVertex(mesh, at.first, at.second + 1)]));
        fan.d.push_back(toDouble(mesh.positions[cornerVertex(mesh, at.first, at.second + 2)]));
        const int next = cornerVertex(mesh, at.first, at.second + 3);
        const auto found = links.leaving.find(FanLinks::key(vertex, next));
        if (found == links.leaving.end()) {
            fan.e.push_back(toDouble(mesh.positions[next]));
            return fan;
        }
        if (found->second.first == start) {
            fan.closed = true;
            return fan;
        }
        at = found->second;
    }
    return fan;
}

// T(j) = cos(2 pi j / n) a + sin(2 pi j / n) b is the tangent along edge j.
void sumTangentMasks(Fan& fan) {
    const int n = static_cast<int>(fan.d.size());
    const double step = 2.0 * kPi / n;
    const double weight =
        1.0 + std::cos(step) + std::cos(step / 2) * std::sqrt(2.0 * (9.0 + std::cos(step)));
    for (int i = 0; i < n; ++i) {
        const double c0 = std::cos(step * i), s0 = std::sin(step * i);
        const double c1 = std::cos(step * (i + 1)), s1 = std::sin(step * (i + 1));
        for (int k = 0; k < 3; ++k) {
            fan.a[k] += weight * c0 * fan.e[i][k] + (c0 + c1) * fan.d[i][k];
            fan.b[k] += weight * s0 * fan.e[i][k] + (s0 + s1) * fan.d[i][k];
        }
    }
}

Double3 tangentAlong(const Fan& fan, int j) {
    const double angle = 2.0 * kPi * j / static_cast<double>(fan.d.size());
    const double c = std::cos(angle), s = std::sin(angle);
    return {c * fan.a[0] + s * fan.b[0], c * fan.a[1] + s * fan.b[1], c * fan.a[2] + s * fan.b[2]};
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

CornerLimit limitOnFan(const Fan& fan, const Double3& v, int at, uint8_t rule) {
    CornerLimit limit;
    limit.position = v;
    // A dart's sharp edge changes the eigenvectors the masks are made of.
    limit.atLastLevel = rule == kCutDart;
    if (rule == kCutStaysPut || limit.atLastLevel) return limit;
    if (!fan.closed) {
        // The boundary curve's tangent along the boundary edges.
        const Double3& first = fan.e.front();
        const Double3& last = fan.e.back();
        for (int k = 0; k < 3; ++k) {
            limit.position[k] = (first[k] + 4.0 * v[k] + last[k]) / 6.0;
            limit.alongS[k] = first[k] - last[k];
            limit.alongT[k] = last[k] - first[k];
        }
        limit.hasS = at == 0;
        limit.hasT = at + 1 == static_cast<int>(fan.d.size());
        return limit;
    }
    limit.position = interiorLimit(v, fan);
    limit.alongS = tangentAlong(fan, at);
    limit.alongT = tangentAlong(fan, at + 1);
    limit.hasS = limit.hasT = true;
    return limit;
}

}  // namespace

std::vector<CornerLimit> cornerLimitsOf(const SharpCut& level, const std::vector<int>& faces,
                                        const std::vector<CornerSeed>& seeds) {
    const MeshArrays& mesh = level.mesh;
    std::vector<uint8_t> wanted(mesh.positions.size(), 0);
    for (size_t e = 0; e < seeds.size(); ++e)
        wanted[static_cast<size_t>(cornerVertex(mesh, faces[e], seeds[e].corner))] = 1;
    const FanLinks links = linksAt(mesh, wanted);
    std::unordered_map<int, Fan> fans;
    std::vector<CornerLimit> limits(seeds.size());
    for (size_t e = 0; e < seeds.size(); ++e) {
        const int vertex = cornerVertex(mesh, faces[e], seeds[e].corner);
        const uint8_t rule = level.fixedVertices.empty() ? kCutMoves : level.fixedVertices[vertex];
        auto found = fans.find(vertex);
        if (found == fans.end()) {
            Fan fan = fanAround(mesh, links, faces[e], seeds[e].corner);
            // A dart's fan is open only at its cut, whose two sides are one
            // edge.
            if (!fan.closed && rule == kCutDart) {
                fan.e.pop_back();
                fan.closed = true;
            }
            if (fan.closed) sumTangentMasks(fan);
            found = fans.emplace(vertex, std::move(fan)).first;
        }
        const Fan& fan = found->second;
        limits[e] =
            limitOnFan(fan, toDouble(mesh.positions[vertex]), fan.positionOf.at(faces[e]), rule);
    }
    return limits;
}

}  // namespace qelsubd
