// Time and peak memory to a welded, indexed triangle mesh of the limit
// surface: qelsubd's tessellate beside OpenSubdiv's Bfr::Tessellation with
// Bfr::Surface::Evaluate, each shared corner and edge point evaluated once
// by the first face that uses it. Each measurement runs in a process of its
// own so that its peak resident size is its own.
//   tessellate_compare [quads]   (default 100000)
#include <opensubdiv/bfr/refinerSurfaceFactory.h>
#include <opensubdiv/bfr/surface.h>
#include <opensubdiv/bfr/tessellation.h>
#include <opensubdiv/far/topologyDescriptor.h>
#include <tbb/blocked_range.h>
#include <tbb/info.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/EvalMeshes.h"
#include "support/LargeMeshes.h"
#include "support/TestMeshes.h"

namespace {

using namespace OpenSubdiv;
using qelsubd::test::MeshData;

// Copies the mesh into plain arrays, so that both libraries start from the same positions and
// faces and neither gains from topology the source object may hold. Texture coordinates are left
// behind.
MeshData openMesh(int quads) {
    std::unique_ptr<QelSubd> source = qelsubd::test::openQuadMesh(quads);
    MeshData m;
    for (int v = 0; v < source->getNumVertices(false); ++v) {
        const float* p = source->getVertexPosition(static_cast<unsigned>(v));
        m.positions.insert(m.positions.end(), p, p + 3);
    }
    for (int f = 0; f < source->getNumFaces(false); ++f) {
        const int* c = source->getFaceVertexIndices(f);
        // The count is fixed because openQuadMesh makes quads only; peer relies on this too when
        // it finds a face's corners at 4 * f.
        m.faceVertexCounts.push_back(4);
        m.faceVertexIndices.insert(m.faceVertexIndices.end(), c, c + 4);
    }
    return m;
}

MeshData denseMesh(int quads) {
    // Each grid square gives two triangles and each triangle three quads, so n squares a side make
    // 6 n^2 quads. For 100000, sqrt(16666.7) is about 129.1, so n = 129 and the mesh has 99846
    // quads.
    const int n = std::max(2, static_cast<int>(std::lround(std::sqrt(quads / 6.0))));
    MeshData data = qelsubd::test::quadrangulate(qelsubd::test::triangleGridMesh(n));
    qelsubd::test::bendAndJitter(data, 0.05f);
    return data;
}

// Reads the highest resident size the process has reached so far, which Linux reports in kB.
// Returns 0 where the file or the line is absent.
long long peakBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atoll(line.c_str() + 6) * 1024;
    return 0;
}

double seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// qelsubd: build, tessellate, nothing else: float positions and triangles,
// what the peer's side below makes.
std::size_t ours(const MeshData& m, int rate) {
    // The mesh is freed when this function returns, inside the timed span, just as the peer's
    // refiner and factory are.
    std::unique_ptr<QelSubd> mesh(QelSubd::build(m.numVertices(), m.positions.data(), m.numFaces(),
                                                 m.faceVertexCounts.data(),
                                                 m.faceVertexIndices.data(), false, false));
    QelSubd::TessellationOptions o;
    o.rate = rate;
    o.uvs = false;
    o.normals = false;
    o.floatPositions = true;
    o.doublePositions = false;
    o.vertexParameters = false;
    o.primitiveFaces = false;
    QelSubd::Tessellation t;
    mesh->tessellate(o, t);
    return t.triangles.size() / 3;
}

using Factory = Bfr::RefinerSurfaceFactory<>;

// The peer: refiner, factory, then per face its surface, its tessellation
// and its points, shared points by the first face that uses them.
std::size_t peer(const MeshData& m, int rate) {
    // The descriptor only points into m's arrays, so m has to stay alive and unchanged until the
    // refiner is created.
    Far::TopologyDescriptor d;
    d.numVertices = m.numVertices();
    d.numFaces = m.numFaces();
    d.numVertsPerFace = m.faceVertexCounts.data();
    d.vertIndicesPerFace = m.faceVertexIndices.data();
    using RefinerFactory = Far::TopologyRefinerFactory<Far::TopologyDescriptor>;
    Sdc::Options sdc;
    // With the default, no boundary interpolation, faces along the border have no limit surface
    // and would be skipped below.
    sdc.SetVtxBoundaryInterpolation(Sdc::Options::VTX_BOUNDARY_EDGE_ONLY);
    std::unique_ptr<Far::TopologyRefiner> refiner(
        RefinerFactory::Create(d, RefinerFactory::Options(Sdc::SCHEME_CATMARK, sdc)));
    // The factory keeps a reference to the refiner, which is declared first and so destroyed last.
    Factory factory(*refiner);
    const int F = m.numFaces();
    const int V = m.numVertices();
    const int N = rate;
    // Edge ids and owners, and the output index of every shared point.
    std::map<std::pair<int, int>, int> edgeOf;
    std::vector<int> cornerEdge(m.faceVertexIndices.size());
    std::vector<int> vertexOwner(static_cast<std::size_t>(V), -1), edgeOwner;
    // This pass is serial and runs in face order, so the owner of a shared point is the lowest
    // face that uses it, settled before any thread starts.
    for (int f = 0; f < F; ++f)
        for (int c = 0; c < 4; ++c) {
            const int a = m.faceVertexIndices[4 * f + c];
            const int b = m.faceVertexIndices[4 * f + (c + 1) % 4];
            // The smaller vertex comes first in the key, so faces on both sides of an edge find
            // the same entry. The new id is the map's size before insertion, which keeps edgeOwner
            // indexed by edge id.
            auto [it, added] = edgeOf.try_emplace({std::min(a, b), std::max(a, b)},
                                                  static_cast<int>(edgeOf.size()));
            if (added) edgeOwner.push_back(f);
            cornerEdge[4 * f + c] = it->second;
            if (vertexOwner[a] < 0) vertexOwner[a] = f;
        }
    const int E = static_cast<int>(edgeOf.size());
    const int interior = (N - 1) * (N - 1);
    // Output order is the V control vertices, then N - 1 points per edge, then (N - 1)^2 per face.
    // At rate 4 that is 3 per edge and 9 per face. The casts come first so the products are formed
    // in size_t.
    const std::size_t total = std::size_t(V) + std::size_t(E) * (N - 1) + std::size_t(F) * interior;
    std::vector<float> positions(3 * total);
    // Each face has a fixed slice of 2 N^2 triangles, 32 at rate 4, so threads can write their
    // slices without locking.
    std::vector<int> triangles(std::size_t(F) * 2 * N * N * 3);
    // The surface and vectors belong to one chunk of faces and are reused from face to face.
    // Threads share only the two output arrays, where ownership and the slices give each element a
    // single writer.
    tbb::parallel_for(tbb::blocked_range<int>(0, F, 16), [&](const tbb::blocked_range<int>& r) {
        Bfr::Surface<float> surface;
        std::vector<float> coords, points, patch;
        std::vector<int> facets, global;
        for (int f = r.begin(); f != r.end(); ++f) {
            // If no surface can be set up, the face is passed over and its slice keeps its initial
            // zeros.
            if (!factory.InitVertexSurface(f, &surface)) continue;
            Bfr::Tessellation tess(surface.GetParameterization(), N,
                                   Bfr::Tessellation::Options().SetFacetSize(3));
            const int count = tess.GetNumCoords();
            coords.resize(2 * std::size_t(count));
            tess.GetCoords(coords.data());
            patch.resize(3 * std::size_t(surface.GetNumPatchPoints()));
            // Done once per face; every Evaluate below then reads the same prepared points.
            surface.PreparePatchPoints(m.positions.data(), 3, patch.data(), 3);
            global.resize(std::size_t(count));
            // Boundary coordinates first, N per side from corner 0, then the interior.
            for (int i = 0; i < count; ++i) {
                bool owned = true;
                if (i < 4 * N) {
                    // At rate 4, point 6 gives c = 1 and k = 2: the middle of the side from corner
                    // 1 to corner 2.
                    const int c = i / N, k = i % N;
                    const int a = m.faceVertexIndices[4 * f + c];
                    if (k == 0) {
                        global[i] = a;
                        owned = vertexOwner[a] == f;
                    } else {
                        const int e = cornerEdge[4 * f + c];
                        const int b = m.faceVertexIndices[4 * f + (c + 1) % 4];
                        // Steps are counted from the edge's smaller vertex, so neighbours that
                        // walk it in opposite directions agree. At rate 4, a face going from 9 to
                        // 5 has k = 1 and step 3; its neighbour going from 5 to 9 reaches the same
                        // point at k = 3, also step 3.
                        const int step = a < b ? k : N - k;
                        global[i] = V + e * (N - 1) + step - 1;
                        owned = edgeOwner[e] == f;
                    }
                } else {
                    // Interior points belong to one face, so owned stays true.
                    global[i] = V + E * (N - 1) + f * interior + (i - 4 * N);
                }
                // A point owned elsewhere isn't evaluated, but its index is already in global,
                // which the triangles need.
                if (owned)
                    surface.Evaluate(&coords[2 * i], patch.data(), 3, &positions[3 * global[i]]);
            }
            facets.resize(3 * std::size_t(tess.GetNumFacets()));
            tess.GetFacets(facets.data());
            int* out = &triangles[std::size_t(f) * 2 * N * N * 3];
            // Turns the tessellation's numbering within the face into indices of the welded
            // output.
            for (std::size_t k = 0; k < facets.size(); ++k) out[k] = global[facets[k]];
        }
    });
    return triangles.size() / 3;
}

// One measurement, in a process of its own: TBB's workers do not survive
// a fork, so the parent runs this program again for each.
int measureOne(const char* mesh, const char* library, int rate, int threads, int quads) {
    // Any name but "open" means the dense mesh, and below any library but "bfr" means qelsubd. The
    // input is built outside the timed span.
    const MeshData m = std::strcmp(mesh, "open") == 0 ? openMesh(quads) : denseMesh(quads);
    // Parallel loops started inside execute run in this arena, which caps them at the given number
    // of threads.
    tbb::task_arena arena(threads);
    double elapsed = 0.0;
    long long peak = 0;
    std::size_t triangles = 0;
    arena.execute([&] {
        // The peak can only rise and already includes building the input, so the difference is the
        // growth beyond that: 80 MB before and 200 MB after reports 120.
        const long long before = peakBytes();
        const auto start = std::chrono::steady_clock::now();
        triangles = std::strcmp(library, "bfr") == 0 ? peer(m, rate) : ours(m, rate);
        elapsed = seconds(start);
        peak = peakBytes() - before;
    });
    std::printf("%-6s %-8s rate %2d threads %2d  %8.3f s  %8.1f MB peak  %9zu triangles\n", mesh,
                library, rate, threads, elapsed, static_cast<double>(peak) / 1e6, triangles);
    return 0;
}

}  // namespace

// Without --one it starts itself once per combination, 24 runs in all. The seven arguments of the
// child form must keep the order in which the command below writes them.
int main(int argc, char** argv) {
    if (argc == 7 && std::strcmp(argv[1], "--one") == 0)
        return measureOne(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]),
                          std::atoi(argv[6]));
    const int quads = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int all = tbb::info::default_concurrency();
    for (const char* mesh : {"open", "dense"})
        for (int rate : {4, 8, 16})
            for (int threads : {1, all})
                for (const char* library : {"qelsubd", "bfr"}) {
                    // The program path is quoted because it may contain spaces.
                    const std::string command = std::string("\"") + argv[0] + "\" --one " + mesh +
                                                " " + library + " " + std::to_string(rate) + " " +
                                                std::to_string(threads) + " " +
                                                std::to_string(quads);
                    std::fflush(stdout);
                    // The first child that fails ends the whole comparison.
                    if (std::system(command.c_str()) != 0) return 1;
                }
    return 0;
}
