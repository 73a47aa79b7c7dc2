// The procedural meshes of the evaluation tests.
#include "support/EvalMeshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

namespace qelsubd::test {

namespace {

// Builds control meshes as flat lists: points are appended first and the faces then name them by
// index. Texture coordinates have their own index per face corner, so a seam is two indices at one
// vertex, whatever their values. prismMesh passes a coarse polygon mesh through quadrangulate and
// then bendAndJitter, while seamTorus bends the torus it gets from torusMesh. The displacement is
// computed from position and vertex index alone, so renumbering vertices changes the shape.
// cylinderMesh and cylinderApex are tied by the order in which the faces are added.
constexpr double kPi = 3.14159265358979323846;

// Deterministic value in [-1, 1] from an index.
float hashUnit(unsigned i) {
    // Unsigned arithmetic wraps, so the mixing is the same on every run. Index 0 passes through
    // all steps as 0 and gives exactly -1; low bits of 65535 give 1.
    i ^= i >> 16;
    i *= 0x7feb352dU;
    i ^= i >> 15;
    i *= 0x846ca68bU;
    i ^= i >> 16;
    return static_cast<float>(i & 0xffffU) / 32767.5f - 1.0f;
}

// Returns the index of the tuple just added, counted in tuples and not in floats: with 12 floats
// in the list and 3 values the result is 4. The list must hold only tuples of that width, or the
// division gives a wrong index.
int addPoint(std::vector<float>& list, std::initializer_list<float> values) {
    const int index = static_cast<int>(list.size() / values.size());
    list.insert(list.end(), values);
    return index;
}

}  // namespace

// Moves positions only. Texture coordinates and indices stay, so faces that share a vertex stay
// joined, also across a seam, but two vertices at one place with different indices drift apart.
void bendAndJitter(MeshData& mesh, float amount) {
    for (int i = 0; i < mesh.numVertices(); ++i) {
        float* p = &mesh.positions[3 * static_cast<std::size_t>(i)];
        // Three consecutive hash inputs per vertex, so x, y and z move independently and no input
        // is used twice: vertex 2 takes 6, 7 and 8.
        const unsigned h = 3u * static_cast<unsigned>(i);
        // The bend reads x and y before the jitter changes them, so swapping the two steps would
        // give another mesh.
        p[2] += 0.25f * std::sin(0.9f * p[0] + 0.3f) * std::cos(0.7f * p[1]);
        for (int c = 0; c < 3; ++c) p[c] += amount * hashUnit(h + static_cast<unsigned>(c));
    }
}

MeshData fanMesh(int sectors, int m, bool closed, bool sectorCharts) {
    MeshData mesh;
    // An open fan has one more spoke than sectors, because its last sector does not end on the
    // first spoke.
    const int spokes = closed ? sectors : sectors + 1;
    // An open fan spreads over a half circle, except that a single sector takes a quarter, since a
    // half turn would put both of its spokes on one line.
    const double step = closed ? 2.0 * kPi / sectors : (sectors == 1 ? kPi / 2 : kPi / sectors);
    auto direction = [&](int spoke) {
        return std::array<double, 2>{std::cos(step * spoke), std::sin(step * spoke)};
    };
    // Vertex of sector i at lattice point (a, b): the centre, a spoke point
    // or an inner point of the sector.
    auto vertex = [&](int i, int a, int b) {
        // Numbering is the centre, then m points per spoke, then m * m inner points per sector.
        // The modulo joins a closed fan: with 4 sectors and m = 2, vertex(3, 0, 1) lands on spoke
        // 0 and gives 1, the same as vertex(0, 1, 0).
        if (a == 0 && b == 0) return 0;
        if (b == 0) return 1 + i * m + (a - 1);
        if (a == 0) return 1 + ((i + 1) % spokes) * m + (b - 1);
        return 1 + spokes * m + i * m * m + (a - 1) * m + (b - 1);
    };
    mesh.positions.resize(3 * static_cast<std::size_t>(1 + spokes * m + sectors * m * m));
    for (int i = 0; i < sectors; ++i) {
        const auto e0 = direction(i);
        const auto e1 = direction(i + 1);
        for (int a = 0; a <= m; ++a) {
            for (int b = 0; b <= m; ++b) {
                // Points on a spoke are written by both neighbouring sectors and the centre by
                // every sector. The values agree up to rounding, and the last write stays.
                float* p = &mesh.positions[3 * static_cast<std::size_t>(vertex(i, a, b))];
                p[0] = static_cast<float>(a * e0[0] + b * e1[0]);
                p[1] = static_cast<float>(a * e0[1] + b * e1[1]);
                p[2] = 0.0f;
            }
        }
    }
    // With shared coordinates there is one per vertex, added in vertex order. The small square
    // term in v keeps the mapping from being a plain scaling of x and y.
    std::vector<int> uvOfVertex(static_cast<std::size_t>(mesh.numVertices()));
    if (!sectorCharts) {
        for (int v = 0; v < mesh.numVertices(); ++v) {
            const float* p = &mesh.positions[3 * static_cast<std::size_t>(v)];
            uvOfVertex[static_cast<std::size_t>(v)] = addPoint(
                mesh.uvs, {0.5f + 0.08f * p[0], 0.5f + 0.08f * p[1] + 0.01f * p[0] * p[0]});
        }
    }
    for (int i = 0; i < sectors; ++i) {
        // First texture index of this sector's chart. Charts hold equal values under different
        // indices, and it is the indices that make the spokes seams.
        const int chart = mesh.numUVs();
        if (sectorCharts) {
            for (int a = 0; a <= m; ++a)
                for (int b = 0; b <= m; ++b)
                    addPoint(mesh.uvs, {static_cast<float>(a) / static_cast<float>(m) +
                                            0.02f * static_cast<float>(b),
                                        static_cast<float>(b) / static_cast<float>(m)});
        }
        for (int a = 0; a < m; ++a) {
            for (int b = 0; b < m; ++b) {
                // Counterclockwise from the corner nearest the centre, so the first edge runs
                // along spoke i and the last one along spoke i + 1.
                const int corners[4][2] = {{a, b}, {a + 1, b}, {a + 1, b + 1}, {a, b + 1}};
                std::array<int, 4> v{};
                std::array<int, 4> t{};
                for (int c = 0; c < 4; ++c) {
                    v[c] = vertex(i, corners[c][0], corners[c][1]);
                    // Must match the order in which the chart was filled, b running fastest: for m
                    // = 2 the corner (1, 2) is chart + 5.
                    t[c] = sectorCharts ? chart + corners[c][0] * (m + 1) + corners[c][1]
                                        : uvOfVertex[static_cast<std::size_t>(v[c])];
                }
                addFace(mesh, {v[0], v[1], v[2], v[3]}, {t[0], t[1], t[2], t[3]}, 0);
            }
        }
    }
    return mesh;
}

// Old vertices keep their indices; each face then adds its centroid and those midpoints that no
// earlier face made. A lone triangle 0, 1, 2 gets centroid 3 and midpoints 4, 5, 6, and becomes
// {0, 4, 3, 6}, {1, 5, 3, 4}, {2, 6, 3, 5}. Each face corner needs a texture index, as both index
// lists are read with the same offset.
MeshData quadrangulate(const MeshData& in) {
    MeshData out;
    out.positions = in.positions;
    out.uvs = in.uvs;
    std::map<std::pair<int, int>, int> edgeVertex;
    std::map<std::tuple<int, int, int, int>, int> edgeUV;
    int offset = 0;
    for (int f = 0; f < in.numFaces(); ++f) {
        const int n = in.faceVertexCounts[static_cast<std::size_t>(f)];
        const int* v = &in.faceVertexIndices[static_cast<std::size_t>(offset)];
        const int* t = &in.faceUVIndices[static_cast<std::size_t>(offset)];
        offset += n;
        float centre[3] = {0, 0, 0};
        float centreUV[2] = {0, 0};
        for (int i = 0; i < n; ++i) {
            const float count = static_cast<float>(n);
            for (int c = 0; c < 3; ++c) centre[c] += in.positions[3 * v[i] + c] / count;
            for (int c = 0; c < 2; ++c) centreUV[c] += in.uvs[2 * t[i] + c] / count;
        }
        const int fp = addPoint(out.positions, {centre[0], centre[1], centre[2]});
        const int ft = addPoint(out.uvs, {centreUV[0], centreUV[1]});
        // Midpoint of the edge from corner i to corner i+1, shared by the
        // faces of that edge; its texture coordinate is shared only where
        // both faces share the edge's texture coordinates.
        std::vector<int> ev(static_cast<std::size_t>(n));
        std::vector<int> et(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n;
            const bool ordered = v[i] < v[j];
            // Neighbouring faces usually run along an edge in opposite directions. Sorting the
            // ends by vertex index gives both the same key, and the texture indices follow that
            // order, so equal pairs match too.
            const int lo = ordered ? i : j;
            const int hi = ordered ? j : i;
            // The 0 is a placeholder, replaced below by the real index when the entry is new.
            auto [vit, newVertex] = edgeVertex.try_emplace({v[lo], v[hi]}, 0);
            if (newVertex) {
                vit->second = addPoint(
                    out.positions, {(in.positions[3 * v[i]] + in.positions[3 * v[j]]) / 2,
                                    (in.positions[3 * v[i] + 1] + in.positions[3 * v[j] + 1]) / 2,
                                    (in.positions[3 * v[i] + 2] + in.positions[3 * v[j] + 2]) / 2});
            }
            auto [tit, newUV] = edgeUV.try_emplace({v[lo], v[hi], t[lo], t[hi]}, 0);
            if (newUV) {
                tit->second =
                    addPoint(out.uvs, {(in.uvs[2 * t[i]] + in.uvs[2 * t[j]]) / 2,
                                       (in.uvs[2 * t[i] + 1] + in.uvs[2 * t[j] + 1]) / 2});
            }
            ev[static_cast<std::size_t>(i)] = vit->second;
            et[static_cast<std::size_t>(i)] = tit->second;
        }
        for (int i = 0; i < n; ++i) {
            const std::size_t prev = static_cast<std::size_t>((i + n - 1) % n);
            const std::size_t here = static_cast<std::size_t>(i);
            // Each quad starts at the old corner and goes by the midpoint ahead, the centroid and
            // the midpoint behind, which keeps the winding of the face.
            addFace(out, {v[i], ev[here], fp, ev[prev]}, {t[i], et[here], ft, et[prev]}, 0);
        }
    }
    return out;
}

MeshData prismMesh(int n, bool equatorSeam) {
    MeshData poly;
    // Rings 0 (bottom), 1 (middle), 2 (top) of n vertices each.
    for (int ring = 0; ring < 3; ++ring) {
        for (int i = 0; i < n; ++i) {
            const double a = 2.0 * kPi * i / n;
            addPoint(poly.positions,
                     {static_cast<float>(2.0 * std::cos(a)), static_cast<float>(2.0 * std::sin(a)),
                      static_cast<float>(1.2 * (ring - 1))});
        }
    }
    // Texture coordinates: one per vertex, plus a second copy of the middle
    // ring for the upper band when the equator is a seam.
    auto uvOf = [n](int ring, int i) {
        const double a = 2.0 * kPi * i / n;
        return std::array<float, 2>{static_cast<float>(0.5 + 0.3 * std::cos(a) * (1 + 0.2 * ring)),
                                    static_cast<float>(0.5 + 0.3 * std::sin(a) + 0.1 * ring)};
    };
    for (int ring = 0; ring < 3; ++ring)
        for (int i = 0; i < n; ++i) addPoint(poly.uvs, {uvOf(ring, i)[0], uvOf(ring, i)[1]});
    // First texture index of the middle ring as the upper band sees it. For n = 5 it is 15 with a
    // seam, the start of the copies, and 5 without, which is the middle ring itself.
    const int upperMiddle = equatorSeam ? 3 * n : n;
    if (equatorSeam)
        for (int i = 0; i < n; ++i)
            addPoint(poly.uvs, {uvOf(1, i)[0] + 0.05f, uvOf(1, i)[1] + 0.3f});

    auto at = [n](int ring, int i) { return ring * n + (i % n); };
    std::vector<int> bottom;
    std::vector<int> top;
    // The bottom cap runs backwards so that it faces down, outwards like the top cap and the
    // bands. The vertex lists serve as texture indices because the first 3n of both are numbered
    // alike.
    for (int i = n - 1; i >= 0; --i) bottom.push_back(at(0, i));
    for (int i = 0; i < n; ++i) top.push_back(at(2, i));
    addFace(poly, bottom, bottom, 0);
    addFace(poly, top, top, 0);
    for (int i = 0; i < n; ++i) {
        const std::vector<int> lower = {at(0, i), at(0, i + 1), at(1, i + 1), at(1, i)};
        addFace(poly, lower, lower, 0);
        const std::vector<int> upper = {at(1, i), at(1, i + 1), at(2, i + 1), at(2, i)};
        // Only the two middle corners may switch to the copies; the top ring is shared with the
        // cap, so the seam stays a closed loop around the equator.
        const std::vector<int> upperUV = {upperMiddle + i % n, upperMiddle + (i + 1) % n,
                                          at(2, i + 1), at(2, i)};
        addFace(poly, upper, upperUV, 0);
    }
    // Splitting comes first so that centroids and midpoints get a displacement of their own
    // instead of lying on the averages of moved corners. The result has 10n quads: n per cap and 4
    // for each of the 2n band faces.
    MeshData mesh = quadrangulate(poly);
    bendAndJitter(mesh, 0.06f);
    return mesh;
}

MeshData seamTorus(int nu, int nv) {
    Torus torus;
    torus.nu = nu;
    torus.nv = nv;
    torus.uvs = TorusUVs::SeamAlongU;
    MeshData mesh = torusMesh(torus);
    // Moves positions only, so the texture cut made by torusMesh is kept.
    bendAndJitter(mesh, 0.05f);
    return mesh;
}

// n must be at least 1, since the texture coordinates divide by it.
MeshData triangleGridMesh(int n) {
    MeshData mesh;
    for (int y = 0; y <= n; ++y) {
        for (int x = 0; x <= n; ++x) {
            addPoint(mesh.positions, {static_cast<float>(x), static_cast<float>(y), 0.0f});
            addPoint(mesh.uvs, {static_cast<float>(x) / static_cast<float>(n),
                                static_cast<float>(y) / static_cast<float>(n)});
        }
    }
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const int v = y * (n + 1) + x;
            // Both triangles use the diagonal from v to v + n + 2. For n = 2 and v = 1 they are
            // {1, 2, 5} and {1, 5, 4}.
            const std::vector<int> lower = {v, v + 1, v + n + 2};
            const std::vector<int> upper = {v, v + n + 2, v + n + 1};
            addFace(mesh, lower, lower, 0);
            addFace(mesh, upper, upper, 0);
        }
    }
    return mesh;
}

// Nothing is welded: vertices of a and b at the same place stay separate. Face ids are copied as
// they are and may repeat.
MeshData joinMeshes(const MeshData& a, const MeshData& b) {
    MeshData mesh = a;
    mesh.positions.insert(mesh.positions.end(), b.positions.begin(), b.positions.end());
    mesh.uvs.insert(mesh.uvs.end(), b.uvs.begin(), b.uvs.end());
    mesh.faceVertexCounts.insert(mesh.faceVertexCounts.end(), b.faceVertexCounts.begin(),
                                 b.faceVertexCounts.end());
    mesh.faceIds.insert(mesh.faceIds.end(), b.faceIds.begin(), b.faceIds.end());
    // The shift is taken from a, because mesh already holds b's points here. If a has 9 vertices,
    // b's vertex 0 becomes 9.
    for (int v : b.faceVertexIndices) mesh.faceVertexIndices.push_back(v + a.numVertices());
    for (int t : b.faceUVIndices) mesh.faceUVIndices.push_back(t + a.numUVs());
    return mesh;
}

MeshData cylinderMesh(int segments) {
    MeshData mesh;
    for (int ring = 0; ring < 2; ++ring) {
        for (int i = 0; i < segments; ++i) {
            const double angle = 2.0 * kPi * i / segments;
            mesh.positions.insert(mesh.positions.end(),
                                  {static_cast<float>(std::cos(angle)),
                                   static_cast<float>(std::sin(angle)), ring == 0 ? -1.0f : 1.0f});
        }
    }
    std::vector<int> top, bottom;
    for (int i = 0; i < segments; ++i) {
        const int j = (i + 1) % segments;
        addQuad(mesh, i, j, segments + j, segments + i);
        top.push_back(segments + i);
        // Reversed order, so that the bottom cap faces down.
        bottom.push_back(segments - 1 - i);
    }
    // cylinderApex relies on the top cap coming right after the band and before the bottom cap.
    // With 8 segments, 16 old vertices and 8 band face points precede its face point, which is 24
    // = 3 * 8.
    addFace(mesh, top, top, mesh.numFaces());
    addFace(mesh, bottom, bottom, mesh.numFaces());
    planarUVs(mesh);
    return mesh;
}

// Face points follow the old vertices in face order: the top cap's comes
// after those of the band.
int cylinderApex(int segments) { return 3 * segments; }

// A single vertex gives 0. Without vertices the start values remain, and their squared difference
// overflows to infinity.
double meshSize(const MeshData& mesh) {
    double lo[3] = {1e300, 1e300, 1e300};
    double hi[3] = {-1e300, -1e300, -1e300};
    for (int v = 0; v < mesh.numVertices(); ++v) {
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], double(mesh.positions[3 * static_cast<std::size_t>(v) + c]));
            hi[c] = std::max(hi[c], double(mesh.positions[3 * static_cast<std::size_t>(v) + c]));
        }
    }
    return std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                     (hi[2] - lo[2]) * (hi[2] - lo[2]));
}

}  // namespace qelsubd::test
