// qelsubd and OpenSubdiv 3.5 timed side by side on the same meshes and points, as ratios.
#include <malloc.h>
#include <opensubdiv/bfr/refinerSurfaceFactory.h>
#include <opensubdiv/bfr/surface.h>
#include <opensubdiv/bfr/surfaceFactoryCache.h>
#include <opensubdiv/far/patchMap.h>
#include <opensubdiv/far/patchTable.h>
#include <opensubdiv/far/patchTableFactory.h>
#include <opensubdiv/far/primvarRefiner.h>
#include <opensubdiv/far/topologyDescriptor.h>
#include <opensubdiv/osd/cpuEvaluator.h>
#include <opensubdiv/osd/cpuPatchTable.h>
#include <tbb/blocked_range.h>
#include <tbb/info.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>
#include <tbb/task_arena.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <shared_mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/EvalMeshes.h"
#include "support/Internal.h"
#include "support/LargeMeshes.h"

namespace {

namespace Osd = OpenSubdiv::Osd;
namespace Far = OpenSubdiv::Far;
namespace Bfr = OpenSubdiv::Bfr;
namespace Sdc = OpenSubdiv::Sdc;

// ---- configuration ----------------------------------------------------------

struct Config {
    // With the default 3 repetitions each median is the middle one of three runs, and the printed
    // minimum and maximum are the other two. Every case of a mesh takes the same count, so its
    // ratios can be formed repetition by repetition.
    int reps = 3;
    int randomPoints = 500000;
    int targetQuads = 100000;
    // Cleared by --no-memory and also by --cases, --setup and --subdivide, so the child processes
    // run only when the full set of cases does.
    bool withMemory = true;
    bool setupOnly = false;
    bool subdivideOnly = false;
    // main copies this into the global peerLevel before any peer object is made. bfrFactory and
    // farTableOptions read the global, not this field.
    int peerLevel = 2;
    std::vector<int> threads;        // empty: 1, 2, 4, 8 and all cores
    std::vector<std::string> cases;  // empty: every case
    std::vector<std::string> meshes{"open", "dense"};
};

// The peer's approximation near irregular features: Bfr's smooth level and
// Far's isolation level. Both default to 2 (Bfr's own default).
int peerLevel = 2;

// Printed when parseConfig refuses the command line, after which main returns 2. The --memory-case
// form is not listed: measureMemory composes that command itself, and main handles it before
// parseConfig sees the arguments.
void printUsage() {
    std::printf(
        "usage: peer_compare [--long] [--reps N] [--points N] [--quads N] [--no-memory]\n"
        "                    [--peer-level N] [--setup] [--subdivide] [--threads LIST]\n"
        "                    [--cases LIST] [--mesh open|dense]\n"
        "  --long       7 repetitions and 4,000,000 random points\n"
        "  --reps N     repetitions of every case (default 3, at least 1)\n"
        "  --points N   random (face, u, v) points (default 500,000)\n"
        "  --quads N    quads of each mesh (default 100,000)\n"
        "  --no-memory  skip the child processes that measure memory\n"
        "  --peer-level N\n"
        "               OpenSubdiv's refinement near irregular features (default 2)\n"
        "  --setup      only the cases that make something from the lists: build,\n"
        "               first evaluation, prepare, subdivide; no memory\n"
        "  --subdivide  only subdivide to level 2, and drop the result, at 1, 2, 4, 8\n"
        "               and all threads; no memory\n"
        "  --threads LIST\n"
        "               thread counts, comma-separated (default 1,2,4,8 and all cores)\n"
        "  --cases LIST timed cases, comma-separated, of: single, sweep, batch,\n"
        "               batch-sweep, build, prepare, other (default all); no agreement\n"
        "               check or memory unless all\n"
        "  --mesh NAME  only this mesh\n");
}

std::vector<std::string> splitList(const std::string& list) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= list.size()) {
        // find returns npos when no comma is left. Clamping that to the size ends the last item at
        // the end of the string, and start then becomes size + 1, which stops the loop. Empty
        // items are dropped: "1,,4," yields "1" and "4", and an empty string yields no items.
        const std::size_t end = std::min(list.find(',', start), list.size());
        if (end > start) items.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

// Appends to `threads`, so two --threads options add up. atoi returns 0 for text that does not
// begin with a number, so such an item fails the test below along with zero and negative counts.
// The vector may already hold earlier items by then; parseConfig gives up at once in that case, so
// they are not used.
bool parseThreads(const std::string& list, std::vector<int>& threads) {
    for (const std::string& item : splitList(list)) {
        const int t = std::atoi(item.c_str());
        if (t < 1) return false;
        threads.push_back(t);
    }
    return !threads.empty();
}

// Options take effect from left to right and a later one overrides an earlier one: "--long --reps
// 3" gives 3 repetitions of 4,000,000 points, "--reps 3 --long" gives 7. An option that needs a
// value but stands last matches no branch with hasValue and ends in the final else, which refuses
// the command line.
bool parseConfig(int argc, char** argv, Config& config) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--long") {
            config.reps = 7;
            config.randomPoints = 4000000;
        } else if (arg == "--reps" && hasValue) {
            // At least one repetition, because spreadOf reads the middle, first and last sample
            // and so needs a list that is not empty.
            config.reps = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--points" && hasValue) {
            // At least one point, because both first-evaluation functions read element 0 of the
            // points without a check.
            config.randomPoints = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--quads" && hasValue) {
            config.targetQuads = std::max(100, std::atoi(argv[++i]));
        } else if (arg == "--peer-level" && hasValue) {
            // A level below 1 never gets through: farTableOptions converts the level to unsigned,
            // where a negative number would turn into a huge one.
            config.peerLevel = std::clamp(std::atoi(argv[++i]), 1, 10);
        } else if (arg == "--threads" && hasValue) {
            if (!parseThreads(argv[++i], config.threads)) return false;
        } else if (arg == "--cases" && hasValue) {
            // The names are compared as exact strings by wanted(). A list that is empty after
            // splitting leaves config.cases empty, which selects every case, though memory stays
            // off.
            config.cases = splitList(argv[++i]);
            config.withMemory = false;
        } else if (arg == "--mesh" && hasValue) {
            // Replaces the default pair of meshes. The name has to be checked here because
            // makeMesh builds the dense mesh for every name other than "open".
            config.meshes = {argv[++i]};
            if (config.meshes[0] != "open" && config.meshes[0] != "dense") return false;
        } else if (arg == "--no-memory") {
            config.withMemory = false;
        } else if (arg == "--setup") {
            config.setupOnly = true;
            config.withMemory = false;
        } else if (arg == "--subdivide") {
            config.subdivideOnly = true;
            config.withMemory = false;
        } else {
            return false;
        }
    }
    return true;
}

// ---- meshes -----------------------------------------------------------------

/// Face lists that both libraries are built from: positions only, so that
/// neither gathers texture coordinates.
struct Mesh {
    // `positions` holds x, y, z per vertex. `indices` holds the corners of all faces one after
    // another without offsets, so a reader walks it with a running start that grows by counts[f];
    // its length is the sum of `counts`.
    std::string name;
    std::vector<float> positions;
    std::vector<int> counts;
    std::vector<int> indices;

    int vertexCount() const { return static_cast<int>(positions.size() / 3); }
    int faceCount() const { return static_cast<int>(counts.size()); }
};

// Copies everything out of `source`, so the lists stay valid after the object is destroyed, as
// happens when openMesh returns. The corners of faces are appended in face order, which keeps face
// f of the lists equal to face f of the source.
Mesh listsOf(QelSubd& source, const std::string& name) {
    Mesh mesh{name, {}, {}, {}};
    const int vertices = source.getNumVertices(false);
    for (int v = 0; v < vertices; ++v) {
        const float* p = source.getVertexPosition(static_cast<unsigned>(v));
        mesh.positions.insert(mesh.positions.end(), p, p + 3);
    }
    const int faces = source.getNumFaces(false);
    const int* counts = source.getFaceVertexCounts();
    for (int f = 0; f < faces; ++f) {
        const int* corners = source.getFaceVertexIndices(f);
        mesh.counts.push_back(counts[f]);
        mesh.indices.insert(mesh.indices.end(), corners, corners + counts[f]);
    }
    return mesh;
}

Mesh openMesh(int targetQuads) {
    std::unique_ptr<QelSubd> source = qelsubd::test::openQuadMesh(targetQuads);
    return listsOf(*source, "open");
}

/// A triangle grid split into quads: every quad has a valence-6 vertex and
/// a valence-3 vertex at opposite corners.
Mesh denseMesh(int targetQuads) {
    // The formula reckons with 6 n² quads for a grid of side n. For 100,000 quads it takes the
    // root of 16,666.7, about 129.1, so n = 129 and 6 x 16,641 = 99,846 quads. The result is only
    // near the target, and code that needs the number of faces must ask faceCount().
    const int n = std::max(2, static_cast<int>(std::lround(std::sqrt(targetQuads / 6.0))));
    qelsubd::test::MeshData data = qelsubd::test::quadrangulate(qelsubd::test::triangleGridMesh(n));
    qelsubd::test::bendAndJitter(data, 0.05f);
    return Mesh{"dense", data.positions, data.faceVertexCounts, data.faceVertexIndices};
}

// A memory child calls this with the parent's mesh name and target quad count, since it gets the
// recipe for the mesh and not its lists. Anything else that influences the mesh would have to
// travel on the child's command line too.
Mesh makeMesh(const std::string& name, int targetQuads) {
    return name == "open" ? openMesh(targetQuads) : denseMesh(targetQuads);
}

// Filled by statsOf. `corners` is a subset of boundaryExtraordinary, so the two must not be added.
// `meanEdge` is more than a printed figure: checkAgreement uses it as the unit of length for its
// bounds.
struct MeshStats {
    int quads = 0;
    int otherFaces = 0;
    int interiorExtraordinary = 0;
    int boundaryExtraordinary = 0;  // corners included
    int corners = 0;
    int maxFacesAtVertex = 0;
    int facesWithExtraordinary = 0;
    double meanEdge = 0;
};

/// Both ends of every corner's edge, smaller index first, sorted: an edge
/// listed once lies on the boundary.
std::vector<std::pair<int, int>> sortedEdges(const Mesh& mesh) {
    std::vector<std::pair<int, int>> edges;
    std::size_t first = 0;
    for (int n : mesh.counts) {
        for (int c = 0; c < n; ++c) {
            const int a = mesh.indices[first + c];
            const int b = mesh.indices[first + (c + 1) % n];
            // Two neighbouring faces usually run along their common edge in opposite directions,
            // one from a to b and the other from b to a. Ordering the ends makes both entries
            // equal, so that sorting puts them side by side: faces 0 1 2 3 and 1 0 4 5 both
            // contribute (0, 1).
            edges.emplace_back(std::min(a, b), std::max(a, b));
        }
        first += static_cast<std::size_t>(n);
    }
    std::sort(edges.begin(), edges.end());
    return edges;
}

double edgeLength(const Mesh& mesh, int a, int b) {
    double sum = 0;
    for (int k = 0; k < 3; ++k) {
        const double d = mesh.positions[3 * a + k] - mesh.positions[3 * b + k];
        sum += d * d;
    }
    return std::sqrt(sum);
}

// Works in three passes: faces per vertex, then runs of equal edges for the boundary flags and the
// mean length, then the classification of vertices, from which the last loop counts the faces that
// touch an extraordinary one. The classification needs both the face counts and the boundary flags
// complete.
MeshStats statsOf(const Mesh& mesh) {
    MeshStats stats;
    std::vector<int> facesAt(static_cast<std::size_t>(mesh.vertexCount()), 0);
    std::vector<bool> onBoundary(facesAt.size(), false);
    for (int v : mesh.indices) ++facesAt[v];
    const std::vector<std::pair<int, int>> edges = sortedEdges(mesh);
    double lengths = 0;
    int unique = 0;
    // Each round handles one distinct edge: j moves past all entries equal to entry i, so j - i is
    // the number of faces on the edge, and i then jumps to the next distinct edge. A run of one
    // marks both ends as boundary vertices.
    for (std::size_t i = 0; i < edges.size();) {
        std::size_t j = i;
        while (j < edges.size() && edges[j] == edges[i]) ++j;
        if (j - i == 1) onBoundary[edges[i].first] = onBoundary[edges[i].second] = true;
        lengths += edgeLength(mesh, edges[i].first, edges[i].second);
        ++unique;
        i = j;
    }
    // The mean is over distinct edges: an edge between two faces counts once, not twice. The mesh
    // must have at least one edge for the division to have a meaning.
    stats.meanEdge = lengths / unique;
    std::vector<bool> extraordinary(facesAt.size(), false);
    for (std::size_t v = 0; v < facesAt.size(); ++v) {
        // A vertex that no face uses has count 0, which would otherwise differ from 4 and be
        // counted as an interior extraordinary vertex.
        if (facesAt[v] == 0) continue;
        stats.maxFacesAtVertex = std::max(stats.maxFacesAtVertex, facesAt[v]);
        // Regular means 4 faces around an interior vertex and 2 at a boundary vertex. So an
        // interior vertex with 3 or 6 faces is extraordinary, and so is a boundary vertex with 1
        // face, which the lines below also count as a corner.
        extraordinary[v] = facesAt[v] != (onBoundary[v] ? 2 : 4);
        if (!extraordinary[v]) continue;
        ++(onBoundary[v] ? stats.boundaryExtraordinary : stats.interiorExtraordinary);
        if (onBoundary[v] && facesAt[v] == 1) ++stats.corners;
    }
    std::size_t first = 0;
    for (int n : mesh.counts) {
        ++(n == 4 ? stats.quads : stats.otherFaces);
        bool any = false;
        // A face counts once however many of its corners are extraordinary. In the dense mesh,
        // where two opposite corners can be, it still adds 1.
        for (int c = 0; c < n; ++c) any = any || extraordinary[mesh.indices[first + c]];
        stats.facesWithExtraordinary += any ? 1 : 0;
        first += static_cast<std::size_t>(n);
    }
    return stats;
}

void printStats(const Mesh& mesh, const MeshStats& s) {
    std::printf(
        "mesh %-5s  %d vertices, %d faces (%d quads, %d other), extraordinary vertices: %d "
        "interior, %d on the boundary (%d corners); up to %d faces at a vertex; %d faces touch "
        "one; mean edge %.4f\n",
        mesh.name.c_str(), mesh.vertexCount(), mesh.faceCount(), s.quads, s.otherFaces,
        s.interiorExtraordinary, s.boundaryExtraordinary, s.corners, s.maxFacesAtVertex,
        s.facesWithExtraordinary, s.meanEdge);
}

// ---- points -----------------------------------------------------------------

/// (face, u, v) with u and v exact in single precision, so that both
/// libraries see the same numbers.
struct Points {
    // Parallel arrays: entry i of all three describes one point. size() looks at `faces` alone, so
    // whoever fills them must push to all three together.
    std::vector<int> faces;
    std::vector<double> u, v;

    int size() const { return static_cast<int>(faces.size()); }
};

Points randomPoints(int faceCount, int count) {
    // The constant seed makes every run of the program, and every contestant within a run, see the
    // same points, so that results from two runs with the same point count and mesh can be
    // compared.
    std::mt19937_64 random(20240611);
    std::uniform_int_distribution<int> face(0, faceCount - 1);
    // Drawn as float and stored as double. The conversion back to float in the peer's evaluation
    // then gives the same number, so no part of a measured distance comes from rounding the
    // parameters.
    std::uniform_real_distribution<float> param(0.0f, 1.0f);
    Points points;
    for (int i = 0; i < count; ++i) {
        points.faces.push_back(face(random));
        points.u.push_back(param(random));
        points.v.push_back(param(random));
    }
    return points;
}

constexpr int kSweepSide = 8;

// Centres of eight equal cells: i = 0 gives 0.0625 and i = 7 gives 0.9375. These are odd multiples
// of 1/16, exact in single precision, and they never lie on an edge or corner of the face, so the
// sweep does not meet an extraordinary vertex itself.
double sweepParam(int i) { return (i + 0.5) / kSweepSide; }

/// Outputs of one evaluation path: position, dP/du, dP/dv, 3 per point.
struct Results {
    std::vector<double> P, Du, Dv;

    // Du and Dv take their size from P, which works because members are initialised in the order
    // of their declaration and P is declared first. Reordering the declaration would read a vector
    // that does not exist yet.
    explicit Results(int count)
        : P(3 * static_cast<std::size_t>(count)), Du(P.size()), Dv(P.size()) {}
};

template <class T>
void store(const T* from, std::vector<double>& to, int i) {
    // Accepts float or double sources, so both libraries' results end up in the same type for the
    // comparison. Point i owns elements 3i to 3i + 2 and nothing else, which lets parallel tasks
    // store different points without a lock.
    for (int k = 0; k < 3; ++k) to[3 * static_cast<std::size_t>(i) + k] = from[k];
}

// ---- qelsubd ----------------------------------------------------------------

std::unique_ptr<QelSubd> buildQelsubd(const Mesh& mesh) {
    // The pointer that build returns is owned by the unique_ptr from here on. prepare() is not
    // called, so timeBuild can time the lists-to-object step alone and preparedQelsubd can add the
    // rest.
    return std::unique_ptr<QelSubd>(QelSubd::build(mesh.vertexCount(), mesh.positions.data(),
                                                   mesh.faceCount(), mesh.counts.data(),
                                                   mesh.indices.data(), false, false));
}

/// Built and prepared; prepare runs in the arena of the caller.
std::unique_ptr<QelSubd> preparedQelsubd(const Mesh& mesh) {
    std::unique_ptr<QelSubd> subd = buildQelsubd(mesh);
    subd->prepare();
    return subd;
}

// Sums one component of each output so that all three results are used; the callers ignore the
// total. A grain of 64 faces makes 4,096 evaluations per chunk, large against the cost of
// scheduling. sweepPeer has the same loop order, grain and sum, and the two must stay alike for
// the ratio to compare evaluation only.
double sweepQelsubd(QelSubd& subd) {
    return tbb::parallel_reduce(
        tbb::blocked_range<int>(0, subd.getNumFaces(false), 64), 0.0,
        [&](const tbb::blocked_range<int>& r, double sum) {
            double P[3], Du[3], Dv[3];
            for (int f = r.begin(); f != r.end(); ++f) {
                for (int j = 0; j < kSweepSide; ++j) {
                    for (int i = 0; i < kSweepSide; ++i) {
                        subd.evaluatePosition(f, sweepParam(i), sweepParam(j), P, Du, Dv);
                        sum += P[0] + Du[1] + Dv[2];
                    }
                }
            }
            return sum;
        },
        std::plus<double>());
}

void singleQelsubd(QelSubd& subd, const Points& points, Results& out) {
    // Each chunk has its own P, Du and Dv and writes to the elements of its own points, so the
    // tasks share only `subd` and the inputs. The grain of 1,024 points is the same for both
    // peers' single calls.
    tbb::parallel_for(
        tbb::blocked_range<int>(0, points.size(), 1024), [&](const tbb::blocked_range<int>& r) {
            double P[3], Du[3], Dv[3];
            for (int i = r.begin(); i != r.end(); ++i) {
                subd.evaluatePosition(points.faces[i], points.u[i], points.v[i], P, Du, Dv);
                store(P, out.P, i);
                store(Du, out.Du, i);
                store(Dv, out.Dv, i);
            }
        });
}

int batchQelsubd(QelSubd& subd, const Points& points, Results& out) {
    // The return value is taken as the number of points evaluated: checkAgreement requires it to
    // equal the number of points. The timed runs ignore it. The three null arguments leave
    // optional outputs out, so the call yields position and first derivatives like the peer's
    // batch.
    return subd.evaluateMany(points.size(), points.faces.data(), points.u.data(), points.v.data(),
                             out.P.data(), out.Du.data(), out.Dv.data(), nullptr, nullptr, nullptr);
}

/// Built, one point evaluated; `ok` tells whether it was.
std::unique_ptr<QelSubd> firstEvaluationQelsubd(const Mesh& mesh, const Points& points, bool& ok) {
    // Starts from the face lists, so the time covers the build as well as whatever the first
    // evaluation sets up. The object is handed back instead of dropped here, because
    // makeMilliseconds stops the clock before it destroys the result.
    std::unique_ptr<QelSubd> subd = buildQelsubd(mesh);
    double P[3], Du[3], Dv[3];
    ok = subd->evaluatePosition(points.faces[0], points.u[0], points.v[0], P, Du, Dv);
    return subd;
}

// Includes the build from the face lists, as subdividedPeer includes making its refiner, so both
// sides of the ratio start from the same input.
std::unique_ptr<QelSubd> subdividedQelsubd(const Mesh& mesh, int level) {
    std::unique_ptr<QelSubd> subd = buildQelsubd(mesh);
    subd->subdivide(level);
    return subd;
}

/// The same after one evaluation, which builds the refined connectivity.
std::unique_ptr<QelSubd> evaluatedSubdivision(const Mesh& mesh, int level) {
    std::unique_ptr<QelSubd> subd = subdividedQelsubd(mesh, level);
    double P[3], Du[3], Dv[3];
    // The result of the evaluation is not needed; the call is made for what it leaves in the
    // object. timeSubdivideThreads uses this object only to time its destruction, against that of
    // an object that was never evaluated.
    subd->evaluatePosition(0, 0.5, 0.5, P, Du, Dv);
    return subd;
}

/// Bytes of the patch records and of the slot array, per face.
double recordBytesPerFace(QelSubd& subd) {
    const qelsubd::RecordSlots& records = qelsubd::test::implOf(subd).records;
    const int faces = subd.getNumFaces(false);
    // bytesUsed() is a total and is divided by the number of faces, while bytesPerFaceOfSlots() is
    // already per face and is added as it is.
    return static_cast<double>(records.bytesUsed()) / faces +
           static_cast<double>(records.bytesPerFaceOfSlots());
}

// ---- OpenSubdiv ---------------------------------------------------------------

/// qelsubd's defaults: boundary edges interpolate the boundary curve, and a
/// corner (one face) follows the smooth boundary rule, not kept in place.
Sdc::Options peerSchemeOptions() {
    // Every peer refiner gets these options through peerRefiner. A different boundary rule here
    // would move the surface near the boundary, and the agreement check would then compare two
    // different surfaces.
    Sdc::Options options;
    options.SetVtxBoundaryInterpolation(Sdc::Options::VTX_BOUNDARY_EDGE_ONLY);
    options.SetCreasingMethod(Sdc::Options::CREASE_UNIFORM);
    options.SetTriangleSubdivision(Sdc::Options::TRI_SUB_CATMARK);
    return options;
}

// The descriptor only points into the mesh's vectors; the factory builds its own topology from
// them, so the mesh need not outlive the refiner on its account. Each use makes a new refiner:
// prepareFar refines its own adaptively, subdividedPeer its own uniformly, and Bfr works on one
// that stays at the base level.
std::unique_ptr<Far::TopologyRefiner> peerRefiner(const Mesh& mesh) {
    Far::TopologyDescriptor descriptor;
    descriptor.numVertices = mesh.vertexCount();
    descriptor.numFaces = mesh.faceCount();
    descriptor.numVertsPerFace = mesh.counts.data();
    descriptor.vertIndicesPerFace = mesh.indices.data();
    using Factory = Far::TopologyRefinerFactory<Far::TopologyDescriptor>;
    return std::unique_ptr<Far::TopologyRefiner>(
        Factory::Create(descriptor, Factory::Options(Sdc::SCHEME_CATMARK, peerSchemeOptions())));
}

/// A position as the primvar refiner and the patch table combine them.
struct PeerPoint {
    // Must remain exactly three floats. asPeerPoints, refineFarPoints and subdividedPeer view
    // plain float arrays as arrays of this type, so another member or a virtual function would
    // change the stride and shift every point after the first. Clear and AddWithWeight are the two
    // operations that OpenSubdiv's refiner and patch table require of a value type.
    float p[3];

    void Clear(void* = nullptr) { p[0] = p[1] = p[2] = 0.0f; }
    void AddWithWeight(const PeerPoint& src, float weight) {
        for (int k = 0; k < 3; ++k) p[k] += weight * src.p[k];
    }
};

const PeerPoint* asPeerPoints(const std::vector<float>& positions) {
    // A view, not a copy: the pointer is good only while the vector lives and is not resized. The
    // vector's length must be a multiple of 3.
    return reinterpret_cast<const PeerPoint*>(positions.data());
}

using BfrCache =
    Bfr::SurfaceFactoryCacheThreaded<std::shared_mutex, std::shared_lock<std::shared_mutex>,
                                     std::unique_lock<std::shared_mutex>>;
using BfrFactory = Bfr::RefinerSurfaceFactory<BfrCache>;
using BfrSurface = Bfr::Surface<float>;

/// Bfr surfaces of every face, kept with their patch points: the peer's
/// counterpart of qelsubd's prepared records.
struct BfrPrepared {
    // Declared before the factory, which refers to it, so that it is destroyed after the factory.
    // Swapping the two members would leave the factory with a dead refiner during destruction.
    std::unique_ptr<Far::TopologyRefiner> refiner;
    std::unique_ptr<BfrFactory> factory;
    std::vector<BfrSurface> surfaces;
    // Has one entry more than there are faces: face f owns the floats from firstPoint[f] up to
    // firstPoint[f + 1], and the last entry is the total. A face without a valid surface has an
    // empty range.
    std::vector<std::size_t> firstPoint;  // per face, into points (in floats)
    std::vector<float> points;
    // The number of faces for which Bfr made no valid surface. checkAgreement fails unless it is
    // 0, since evaluateBfr does not test the surface it uses.
    int invalid = 0;
};

std::unique_ptr<BfrFactory> bfrFactory(const Far::TopologyRefiner& refiner) {
    BfrFactory::Options options;
    options.SetApproxLevelSmooth(peerLevel);
    return std::make_unique<BfrFactory>(refiner, options);
}

void initBfrSurfaces(BfrPrepared& bfr) {
    const int faces = static_cast<int>(bfr.surfaces.size());
    // `surfaces` must have its final size before this runs. All tasks share one factory and its
    // cache, which the shared_mutex in BfrCache is there for, and each writes only the surfaces of
    // its own faces.
    tbb::parallel_for(tbb::blocked_range<int>(0, faces, 64), [&](const tbb::blocked_range<int>& r) {
        for (int f = r.begin(); f != r.end(); ++f)
            bfr.factory->InitVertexSurface(f, &bfr.surfaces[f]);
    });
}

// Needs the surfaces initialised. Offsets are summed serially first, because each depends on the
// one before; once they are known and the array has its final size, every face can fill its own
// range in parallel without moving anybody else's data.
void prepareBfrPoints(BfrPrepared& bfr, const Mesh& mesh) {
    const int faces = static_cast<int>(bfr.surfaces.size());
    bfr.firstPoint.assign(static_cast<std::size_t>(faces) + 1, 0);
    for (int f = 0; f < faces; ++f) {
        const bool valid = bfr.surfaces[f].IsValid();
        bfr.invalid += valid ? 0 : 1;
        const int count = valid ? bfr.surfaces[f].GetNumPatchPoints() : 0;
        // Counted in floats, three per patch point: a surface with 16 points at offset 480 puts
        // the next face at 528. An invalid surface adds 0, so the next face starts at the same
        // offset.
        bfr.firstPoint[f + 1] = bfr.firstPoint[f] + 3 * static_cast<std::size_t>(count);
    }
    bfr.points.resize(bfr.firstPoint.back());
    const BfrSurface::PointDescriptor desc(3);
    tbb::parallel_for(tbb::blocked_range<int>(0, faces, 64), [&](const tbb::blocked_range<int>& r) {
        for (int f = r.begin(); f != r.end(); ++f) {
            // An invalid surface has no points to prepare, and its offset may equal the size of
            // the array, where there is no element to take the address of.
            if (!bfr.surfaces[f].IsValid()) continue;
            bfr.surfaces[f].PreparePatchPoints(mesh.positions.data(), desc,
                                               &bfr.points[bfr.firstPoint[f]], desc);
        }
    });
}

/// From the face lists: refiner, factory, every surface and its points.
std::unique_ptr<BfrPrepared> prepareBfr(const Mesh& mesh) {
    // The steps depend on each other in this order: the factory refers to the refiner, the
    // surfaces come from the factory, and the number of points per face comes from the surfaces.
    // Only the surfaces and the points are computed in parallel, in the arena of the caller.
    auto bfr = std::make_unique<BfrPrepared>();
    bfr->refiner = peerRefiner(mesh);
    bfr->factory = bfrFactory(*bfr->refiner);
    bfr->surfaces.resize(static_cast<std::size_t>(mesh.faceCount()));
    initBfrSurfaces(*bfr);
    prepareBfrPoints(*bfr, mesh);
    return bfr;
}

void evaluateBfr(const BfrPrepared& bfr, int face, double u, double v, float* P, float* Du,
                 float* Dv) {
    // Loses nothing for the random points, the sweep's sixteenths and the corner points, which are
    // all exact in single precision. The face must have a valid surface whose points
    // prepareBfrPoints has filled.
    const float uv[2] = {static_cast<float>(u), static_cast<float>(v)};
    bfr.surfaces[face].Evaluate(uv, &bfr.points[bfr.firstPoint[face]],
                                BfrSurface::PointDescriptor(3), P, Du, Dv);
}

/// The 8x8 sweep of every face through a peer's evaluate(face, u, v, P,
/// Du, Dv).
template <class Evaluate>
double sweepPeer(int faces, Evaluate evaluate) {
    // The evaluator is a template parameter, not a std::function, so the inner loop carries no
    // indirect call that qelsubd's own sweep does not have.
    return tbb::parallel_reduce(
        tbb::blocked_range<int>(0, faces, 64), 0.0,
        [&](const tbb::blocked_range<int>& r, double sum) {
            float P[3], Du[3], Dv[3];
            for (int f = r.begin(); f != r.end(); ++f) {
                for (int j = 0; j < kSweepSide; ++j) {
                    for (int i = 0; i < kSweepSide; ++i) {
                        evaluate(f, sweepParam(i), sweepParam(j), P, Du, Dv);
                        sum += P[0] + Du[1] + Dv[2];
                    }
                }
            }
            return sum;
        },
        std::plus<double>());
}

double sweepBfr(const BfrPrepared& bfr) {
    return sweepPeer(static_cast<int>(bfr.surfaces.size()),
                     [&](int f, double u, double v, float* P, float* Du, float* Dv) {
                         evaluateBfr(bfr, f, u, v, P, Du, Dv);
                     });
}

void singleBfr(const BfrPrepared& bfr, const Points& points, Results& out) {
    tbb::parallel_for(
        tbb::blocked_range<int>(0, points.size(), 1024), [&](const tbb::blocked_range<int>& r) {
            float P[3], Du[3], Dv[3];
            for (int i = r.begin(); i != r.end(); ++i) {
                evaluateBfr(bfr, points.faces[i], points.u[i], points.v[i], P, Du, Dv);
                store(P, out.P, i);
                store(Du, out.Du, i);
                store(Dv, out.Dv, i);
            }
        });
}

/// The lazy path: refiner, factory, the surface of one face, one point.
std::unique_ptr<BfrPrepared> firstEvaluationBfr(const Mesh& mesh, const Points& points, bool& ok) {
    auto bfr = std::make_unique<BfrPrepared>();
    bfr->refiner = peerRefiner(mesh);
    bfr->factory = bfrFactory(*bfr->refiner);
    // The surface is local and goes when the function returns, before the clock stops. Refiner,
    // factory and patch points stay in the returned object, so their destruction counts as drop
    // time.
    BfrSurface surface;
    ok = bfr->factory->InitVertexSurface(points.faces[0], &surface);
    const BfrSurface::PointDescriptor desc(3);
    bfr->points.resize(3 * static_cast<std::size_t>(surface.GetNumPatchPoints()));
    surface.PreparePatchPoints(mesh.positions.data(), desc, bfr->points.data(), desc);
    const float uv[2] = {static_cast<float>(points.u[0]), static_cast<float>(points.v[0])};
    float P[3], Du[3], Dv[3];
    surface.Evaluate(uv, bfr->points.data(), desc, P, Du, Dv);
    return bfr;
}

/// A patch table with its points and its lookup, standing alone: the
/// refiner that made them is gone.
struct FarPrepared {
    // evaluateFar uses the map and this table; batchOsdSlice uses the map and the Osd table, and
    // both read the same `points`. The indices stored in the tables count through that array, so
    // its order cannot change on its own.
    std::unique_ptr<Far::PatchTable> table;
    std::unique_ptr<Far::PatchMap> map;
    std::unique_ptr<Osd::CpuPatchTable> osdTable;
    std::vector<float> points;  // refined vertices of every level, then local points
};

// Left to its own options the factory would also make tables for varying data, which no case here
// evaluates; they would add to the peer's time and memory.
Far::PatchTableFactory::Options farTableOptions() {
    // Adaptive refinement around irregular features, then Gregory patches
    // (the factory's recommended end cap).
    Far::PatchTableFactory::Options options(static_cast<unsigned>(peerLevel));
    options.SetEndCapType(Far::PatchTableFactory::Options::ENDCAP_GREGORY_BASIS);
    options.generateVaryingTables = false;
    options.generateVaryingLocalPoints = false;
    return options;
}

void refineFarPoints(const Far::TopologyRefiner& refiner, const Far::PatchTable& table,
                     const Mesh& mesh, std::vector<float>& points) {
    // Counts the vertices of all levels, the base level included. The patch table's indices run
    // through this one sequence and continue with the local points, so index `refined` is the
    // first local point.
    const int refined = refiner.GetNumVerticesTotal();
    points.resize(3 * static_cast<std::size_t>(refined + table.GetNumLocalPoints()));
    std::copy(mesh.positions.begin(), mesh.positions.end(), points.begin());
    auto* all = reinterpret_cast<PeerPoint*>(points.data());
    Far::PrimvarRefiner primvars(refiner);
    PeerPoint* src = all;
    for (int level = 1; level <= refiner.GetMaxLevel(); ++level) {
        // Each level begins where the one before it ends. If level 0 has 100 vertices and level 1
        // has 380, level 1 starts at point 100 and level 2 at point 480. Interpolate reads the
        // previous level, so the levels must be filled in ascending order.
        PeerPoint* dst = src + refiner.GetLevel(level - 1).GetNumVertices();
        primvars.Interpolate(level, src, dst);
        src = dst;
    }
    // Comes last because the local points of the Gregory patches are combinations of refined
    // vertices from any level. They are written directly after the refined vertices, where the
    // patch indices expect them.
    table.ComputeLocalPointValues(all, all + refined);
}

std::unique_ptr<FarPrepared> prepareFar(const Mesh& mesh) {
    auto far = std::make_unique<FarPrepared>();
    std::unique_ptr<Far::TopologyRefiner> refiner = peerRefiner(mesh);
    // One set of options serves both the refinement and the table. The factory builds patches from
    // the levels the refiner has, so the refinement has to be derived from the same options as the
    // table.
    const Far::PatchTableFactory::Options options = farTableOptions();
    refiner->RefineAdaptive(options.GetRefineAdaptiveOptions());
    far->table.reset(Far::PatchTableFactory::Create(*refiner, options));
    // Must run while the refiner still lives, as it interpolates through it. After this the
    // refiner is no longer needed and is freed on return, which is why its size is not part of
    // what the memory case counts as kept.
    refineFarPoints(*refiner, *far->table, mesh, far->points);
    far->map = std::make_unique<Far::PatchMap>(*far->table);
    far->osdTable.reset(Osd::CpuPatchTable::Create(far->table.get()));
    return far;
}

void evaluateFar(const FarPrepared& far, int face, double u, double v, float* P, float* Du,
                 float* Dv) {
    const Far::PatchTable::PatchHandle* handle = far.map->FindPatch(face, u, v);
    // The outputs are sums and need to start at zero. A point for which the map has no patch keeps
    // these zeros, which the agreement check sees as the distance from the origin to the true
    // position.
    for (int k = 0; k < 3; ++k) P[k] = Du[k] = Dv[k] = 0.0f;
    if (!handle) return;
    // Room for the largest basis these tables contain: a Gregory basis patch has 20 control
    // points, a regular bicubic patch 16. The loop below uses only as many weights as the patch
    // has vertices.
    float wP[20], wDu[20], wDv[20];
    far.table->EvaluateBasis(*handle, static_cast<float>(u), static_cast<float>(v), wP, wDu, wDv);
    const Far::ConstIndexArray cvs = far.table->GetPatchVertices(*handle);
    for (int c = 0; c < cvs.size(); ++c) {
        const float* p = &far.points[3 * static_cast<std::size_t>(cvs[c])];
        for (int k = 0; k < 3; ++k) {
            P[k] += wP[c] * p[k];
            Du[k] += wDu[c] * p[k];
            Dv[k] += wDv[c] * p[k];
        }
    }
}

void singleFar(const FarPrepared& far, const Points& points, Results& out) {
    tbb::parallel_for(
        tbb::blocked_range<int>(0, points.size(), 1024), [&](const tbb::blocked_range<int>& r) {
            float P[3], Du[3], Dv[3];
            for (int i = r.begin(); i != r.end(); ++i) {
                evaluateFar(far, points.faces[i], points.u[i], points.v[i], P, Du, Dv);
                store(P, out.P, i);
                store(Du, out.Du, i);
                store(Dv, out.Dv, i);
            }
        });
}

double sweepFar(const FarPrepared& far, int faces) {
    return sweepPeer(faces, [&](int f, double u, double v, float* P, float* Du, float* Dv) {
        evaluateFar(far, f, u, v, P, Du, Dv);
    });
}

struct OsdOutput {
    // Single precision because the Osd evaluator writes float buffers. Du and Dv take their size
    // from P and so rely on this order of declaration. widened() converts the whole set for the
    // agreement check.
    std::vector<float> P, Du, Dv;

    explicit OsdOutput(int count)
        : P(3 * static_cast<std::size_t>(count)), Du(P.size()), Dv(P.size()) {}
};

/// Points of a batch, as arrays.
struct PointRange {
    // Owns nothing: the arrays must outlive the batch call. Being plain pointers, the ranges of a
    // batch sweep can move through the faces while they all share the same u and v.
    const int* faces;
    const double* u;
    const double* v;
    int count;
};

PointRange rangeOf(const Points& points) {
    return {points.faces.data(), points.u.data(), points.v.data(), points.size()};
}

/// Osd's CPU evaluator over a slice of the points: the slice finds its
/// patches, then evaluates them in one call. A point without a patch gets
/// patch 0, a wrong result that the agreement check reports.
void batchOsdSlice(const FarPrepared& far, const PointRange& points, int begin, int end,
                   OsdOutput& out) {
    // One buffer per thread, emptied but not freed between slices, so that after its first few
    // slices a thread allocates nothing in the timed loop.
    thread_local std::vector<Osd::PatchCoord> coords;
    coords.clear();
    for (int i = begin; i < end; ++i) {
        const Far::PatchTable::PatchHandle* handle =
            far.map->FindPatch(points.faces[i], points.u[i], points.v[i]);
        coords.emplace_back(handle ? *handle : Far::PatchTable::PatchHandle{},
                            static_cast<float>(points.u[i]), static_cast<float>(points.v[i]));
    }
    // Offset 0, length 3 and stride 3, in floats: tightly packed triples both in the patch points
    // and in the outputs.
    const Osd::BufferDescriptor in(0, 3, 3);
    const Osd::BufferDescriptor outDesc(0, 3, 3);
    // `coords` starts at 0 for every slice while the outputs are shared by all, so the output
    // pointers are moved to the slice's first point. A slice that begins at point 512 writes from
    // float 1,536 on, and no two slices touch the same element.
    const std::size_t at = 3 * static_cast<std::size_t>(begin);
    Osd::CpuEvaluator::EvalPatches(
        far.points.data(), in, &out.P[at], outDesc, &out.Du[at], outDesc, &out.Dv[at], outDesc,
        end - begin, coords.data(), far.osdTable->GetPatchArrayBuffer(),
        far.osdTable->GetPatchIndexBuffer(), far.osdTable->GetPatchParamBuffer());
}

/// The CPU evaluator is serial, so slices run in the caller's arena; the
/// OpenMP evaluator would not keep to the arena's thread count.
void batchOsd(const FarPrepared& far, const PointRange& points, OsdOutput& out) {
    tbb::parallel_for(tbb::blocked_range<int>(0, points.count, 512),
                      [&](const tbb::blocked_range<int>& r) {
                          batchOsdSlice(far, points, r.begin(), r.end(), out);
                      });
}

/// Uniform refinement with positions, from the face lists. Positions go
/// from level to level through two buffers, as a host that keeps only the
/// last level would do it.
struct PeerSubdivided {
    std::unique_ptr<Far::TopologyRefiner> refiner;
    std::vector<float> positions;
};

std::unique_ptr<PeerSubdivided> subdividedPeer(const Mesh& mesh, int level) {
    auto result = std::make_unique<PeerSubdivided>();
    result->refiner = peerRefiner(mesh);
    result->refiner->RefineUniform(Far::TopologyRefiner::UniformOptions(level));
    Far::PrimvarRefiner primvars(*result->refiner);
    // A copy, since the loop swaps this buffer away and the mesh has to stay as it is for the next
    // repetition.
    std::vector<float> from = mesh.positions;
    for (int l = 1; l <= level; ++l) {
        result->positions.resize(
            3 * static_cast<std::size_t>(result->refiner->GetLevel(l).GetNumVertices()));
        PeerPoint* to = reinterpret_cast<PeerPoint*>(result->positions.data());
        primvars.Interpolate(l, asPeerPoints(from), to);
        // After the swap `from` holds the level just made and result->positions the older buffer,
        // which the next round resizes and overwrites. For level 2 the buffers hold in turn base
        // and level 1, then level 1 and level 2.
        std::swap(from, result->positions);
    }
    // The loop ends with the finest level in `from`, so one more swap puts it into the result; the
    // level before it is freed with `from` on return. At level 0 the loop does not run and the
    // result gets the base positions.
    std::swap(from, result->positions);
    return result;
}

// ---- timing -------------------------------------------------------------------

using Clock = std::chrono::steady_clock;

template <class F>
double secondsOf(F&& run) {
    // steady_clock never runs backwards or jumps when the system time is set, so a difference of
    // two readings is a true duration.
    const Clock::time_point start = Clock::now();
    run();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// One arena per thread count, made once and warmed, so that no timed run
/// pays for starting threads.
tbb::task_arena& arenaOf(int threads) {
    // The map lives until the program ends and has no lock, so arenas are to be asked for from one
    // thread. Every caller here does so outside parallel work.
    static std::map<int, std::unique_ptr<tbb::task_arena>> arenas;
    std::unique_ptr<tbb::task_arena>& arena = arenas[threads];
    if (!arena) {
        // The count includes the thread that calls execute, so an arena of 1 runs everything on
        // the caller itself.
        arena = std::make_unique<tbb::task_arena>(threads);
        arena->execute([] {
            // 65,536 tiny steps bring the worker threads into the arena before anything is timed.
            // The volatile variable keeps the compiler from removing the empty loop.
            tbb::parallel_for(0, 1 << 16, [](int i) {
                volatile int x = i;
                (void)x;
            });
        });
    }
    return *arena;
}

template <class F>
double secondsIn(int threads, F&& run) {
    double seconds = 0;
    // The clock is read inside the arena, so neither making the arena nor entering it is timed.
    // The TBB loops that `run` starts use at most the arena's threads, which is how one and the
    // same case is measured at different thread counts.
    arenaOf(threads).execute([&] { seconds = secondsOf(run); });
    return seconds;
}

/// What one contestant's run of a case yields: seconds, or a rate.
using Contestant = std::function<double()>;

/// Runs every contestant once per repetition, in turn, so that a slow spell
/// of the machine hits all of them.
std::vector<std::vector<double>> interleaved(int reps, const std::vector<Contestant>& contestants) {
    // samples[c][r] is contestant c in repetition r. Samples with the same r were taken shortly
    // after one another, and the ratios in printRow and formatRatio depend on that pairing, so the
    // lists must not be sorted in place.
    std::vector<std::vector<double>> samples(contestants.size());
    for (int r = 0; r < reps; ++r)
        for (std::size_t c = 0; c < contestants.size(); ++c) samples[c].push_back(contestants[c]());
    return samples;
}

// ---- the table ----------------------------------------------------------------

struct Spread {
    double median, low, high;
};

// Takes its argument by value because it sorts, and callers still need their samples in repetition
// order. The list must not be empty. With an even count the median is the mean of the middle two:
// 3, 1, 10, 2 sorts to 1, 2, 3, 10 and gives 2.5 with low 1 and high 10.
Spread spreadOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    return {median, values.front(), values.back()};
}

std::string formatSpread(const Spread& s) {
    char text[96];
    // The largest value sets the precision for all three numbers, so that median, low and high in
    // one cell have the same number of decimals.
    const bool large = s.high >= 100;
    std::snprintf(text, sizeof text, large ? "%8.1f [%.1f-%.1f]" : "%8.3f [%.3f-%.3f]", s.median,
                  s.low, s.high);
    return text;
}

struct Unit {
    const char* name;
    // Decides which of two peers counts as the better one in better(), and which way printRow says
    // a ratio is to be read.
    bool higherIsBetter;
};

constexpr Unit kRate{"Meval/s", true};
constexpr Unit kMilliseconds{"ms", false};
constexpr Unit kBytesPerFace{"B/face", false};

void printTableHead() {
    std::printf("\n%-6s %-26s %3s %-8s %-30s %-8s %-30s %s\n", "mesh", "case", "thr", "unit",
                "qelsubd median [min-max]", "peer", "peer median [min-max]",
                "qelsubd/peer [min-max]");
}

/// One row; the ratio is taken repetition by repetition.
void printRow(const std::string& mesh, const std::string& name, int threads, const Unit& unit,
              const std::vector<double>& ours, const std::string& peerName,
              const std::vector<double>& peer) {
    std::vector<double> ratios;
    // Both lists must have the same length and order. If a slow spell halves both rates in one
    // repetition, say from 20 and 10 to 10 and 5, the ratio stays 2 in both, although each side's
    // own spread doubles.
    for (std::size_t r = 0; r < ours.size(); ++r) ratios.push_back(ours[r] / peer[r]);
    std::printf("%-6s %-26s %3d %-8s %-30s %-8s %-30s %s %s\n", mesh.c_str(), name.c_str(), threads,
                unit.name, formatSpread(spreadOf(ours)).c_str(), peerName.c_str(),
                formatSpread(spreadOf(peer)).c_str(), formatSpread(spreadOf(ratios)).c_str(),
                unit.higherIsBetter ? "(>1: qelsubd faster)" : "(<1: qelsubd faster)");
}

// Millions of evaluations per second: 6,400,000 evaluations in 0.5 s give 12.8.
double rate(int evaluations, double seconds) { return evaluations / seconds * 1e-6; }
double milliseconds(double seconds) { return seconds * 1e3; }

// ---- the summary: one table per mesh, each case against the better peer -------

/// One contestant's samples of a case, one per repetition.
struct Samples {
    std::string name;
    std::vector<double> values;
};

struct SummaryCell {
    std::vector<double> ours;
    Samples peer;  // the peer with the better median; no values when none ran
};

struct SummaryRow {
    std::string name;
    Unit unit;
    std::map<int, SummaryCell> cells;  // by thread count
};

/// The rows of the current mesh, in the order they were first noted.
std::vector<SummaryRow>& summaryRows() {
    // Shared by note(), which fills it, and printSummary(), which prints and then empties it.
    // Cases therefore have to be noted before the summary of their mesh is printed.
    static std::vector<SummaryRow> rows;
    return rows;
}

bool better(const Unit& unit, double a, double b) { return unit.higherIsBetter ? a > b : a < b; }

Samples betterPeer(const Unit& unit, const std::vector<Samples>& peers) {
    // An empty `values` stands for "no peer chosen yet", and is also what the caller gets back
    // when the list of peers is empty. Every peer passed in needs at least one sample. On equal
    // medians the first in the list stays.
    Samples best;
    for (const Samples& p : peers)
        if (best.values.empty() ||
            better(unit, spreadOf(p.values).median, spreadOf(best.values).median))
            best = p;
    return best;
}

// Adds a cell to the row of this name, creating the row at its first use; the unit given then is
// kept. A second note for the same row and thread count replaces the first.
void note(const std::string& row, const Unit& unit, int threads, const std::vector<double>& ours,
          const std::vector<Samples>& peers) {
    std::vector<SummaryRow>& rows = summaryRows();
    auto it =
        std::find_if(rows.begin(), rows.end(), [&](const SummaryRow& r) { return r.name == row; });
    // insert may move the rows to new storage, which would make the old iterator useless, so the
    // one it returns is taken.
    if (it == rows.end()) it = rows.insert(rows.end(), SummaryRow{row, unit, {}});
    it->cells[threads] = SummaryCell{ours, betterPeer(unit, peers)};
}

std::string formatValue(double value) {
    char text[32];
    std::snprintf(text, sizeof text, value >= 100 ? "%.1f" : "%.3f", value);
    return text;
}

/// The ratio taken repetition by repetition: median [min-max].
std::string formatRatio(const SummaryCell& cell) {
    // The sizes differ when no peer ran, as for the row "records", whose cell has one value of
    // ours and an empty peer. Otherwise they are equal and the loop can pair them.
    if (cell.peer.values.size() != cell.ours.size()) return "-";
    std::vector<double> ratios;
    for (std::size_t r = 0; r < cell.ours.size(); ++r)
        ratios.push_back(cell.ours[r] / cell.peer.values[r]);
    const Spread s = spreadOf(ratios);
    char text[48];
    std::snprintf(text, sizeof text, "%.2f [%.2f-%.2f]", s.median, s.low, s.high);
    return text;
}

std::string cellLine(const SummaryCell* cell, int line) {
    // No cell means that the case was not measured at this thread count: the column stays blank. A
    // dash, in contrast, means that it was measured but has no peer to compare with.
    if (!cell) return "";
    if (line == 0) return formatValue(spreadOf(cell->ours).median);
    if (line == 2) return formatRatio(*cell);
    if (cell->peer.values.empty()) return "-";
    return formatValue(spreadOf(cell->peer.values).median) + " " + cell->peer.name;
}

/// Per case three lines: qelsubd's median, the better peer's median and
/// name, and their ratio; a column per thread count.
void printSummary(const Mesh& mesh, int reps) {
    // The columns are all thread counts that occur in any row, sorted and without repeats, so that
    // rows measured at one thread only still line up with those measured at several.
    std::vector<int> threads;
    for (const SummaryRow& row : summaryRows())
        for (const auto& cell : row.cells) threads.push_back(cell.first);
    std::sort(threads.begin(), threads.end());
    threads.erase(std::unique(threads.begin(), threads.end()), threads.end());
    std::printf(
        "\nsummary, mesh %s (%d faces): medians of %d interleaved runs against the better peer; "
        "ratio qelsubd/peer per run, median [min-max]; Meval/s: >1 qelsubd faster, ms and "
        "B/face: <1 qelsubd faster\n",
        mesh.name.c_str(), mesh.faceCount(), reps);
    std::printf("%-16s %-8s %-8s", "case", "unit", "");
    for (int t : threads) std::printf(" %-20s", (std::to_string(t) + " thr").c_str());
    std::printf("\n");
    const char* lines[] = {"qelsubd", "peer", "ratio"};
    for (const SummaryRow& row : summaryRows()) {
        for (int line = 0; line < 3; ++line) {
            std::printf("%-16s %-8s %-8s", line == 0 ? row.name.c_str() : "",
                        line == 0 ? row.unit.name : "", lines[line]);
            for (int t : threads) {
                const auto it = row.cells.find(t);
                std::printf(" %-20s",
                            cellLine(it == row.cells.end() ? nullptr : &it->second, line).c_str());
            }
            std::printf("\n");
        }
    }
    // Leaves the list empty for the next mesh; otherwise its cells would replace some of these and
    // the rest would be printed again under the wrong mesh.
    summaryRows().clear();
}

// ---- the state every timed case shares -------------------------------------------

struct Contest {
    // Not owned: runMesh holds the mesh and declares it before the contest, so it lives longer.
    // The unique_ptr members do not pass constness on, which is why cases that get a const Contest
    // can still call non-const functions of qelsubd.
    const Mesh* mesh;
    Points points;
    std::unique_ptr<QelSubd> subd;
    std::unique_ptr<BfrPrepared> bfr;
    std::unique_ptr<FarPrepared> far;
};

Contest setUp(const Mesh& mesh, int pointCount) {
    Contest c{&mesh, randomPoints(mesh.faceCount(), pointCount), nullptr, nullptr, nullptr};
    // qelsubd's prepare and Bfr's surfaces use all cores here, since setting up is not timed.
    // execute returns only once both are done. prepareFar is serial and gains nothing from the
    // arena.
    arenaOf(tbb::info::default_concurrency()).execute([&] {
        c.subd = preparedQelsubd(mesh);
        c.bfr = prepareBfr(mesh);
    });
    c.far = prepareFar(mesh);
    return c;
}

// ---- agreement ------------------------------------------------------------------

struct Deviation {
    double regular = 0;    // largest distance on faces whose Bfr surface is one regular patch
    double irregular = 0;  // on all other faces
    int worst = 0;         // the point of the largest distance
};

double distance(const std::vector<double>& a, const std::vector<double>& b, int i) {
    double sum = 0;
    for (std::size_t k = 3 * static_cast<std::size_t>(i); k < 3 * static_cast<std::size_t>(i) + 3;
         ++k)
        sum += (a[k] - b[k]) * (a[k] - b[k]);
    return std::sqrt(sum);
}

Deviation deviationOf(const Points& points, const BfrPrepared& bfr, const std::vector<double>& a,
                      const std::vector<double>& b) {
    Deviation d;
    // Starts below any distance, so that the first point is taken as the worst even when all
    // distances are 0, and `worst` is set from an actual comparison.
    double largest = -1;
    for (int i = 0; i < points.size(); ++i) {
        const double e = distance(a, b, i);
        // A reference to one of the two maxima, chosen by the point's face, so that the exact
        // patches and the approximated ones are judged by separate bounds. The faces in `points`
        // must be indices of the mesh that `bfr` was made from.
        double& worst = bfr.surfaces[points.faces[i]].IsRegular() ? d.regular : d.irregular;
        worst = std::max(worst, e);
        if (e > largest) {
            largest = e;
            d.worst = i;
        }
    }
    return d;
}

/// Bounds in mean edge lengths; a negative bound is not checked.
struct Bounds {
    double regular, irregular;
};

// On a regular patch both libraries evaluate the same bicubic in single
// precision. Elsewhere the peer approximates: at its default level the bound
// only rules out a grossly different surface, at a fine level its error has
// shrunk and a tight bound rules out other boundary rules or another
// parameterisation of the face. Derivatives are not bounded near an
// extraordinary vertex, where the exact ones tend to zero or grow without
// bound and an approximation cannot follow.
constexpr Bounds kIdentical{0, 0};
constexpr Bounds kPositions{1e-3, 0.1};
constexpr Bounds kFinePositions{1e-3, 0.01};
constexpr Bounds kDerivatives{1e-3, -1};

// Bounds scale with the mean edge: with an edge of 0.02, kPositions allows 0.00002 on regular
// faces and 0.002 on the others. A bound of 0 lets only a distance of exactly 0 through.
bool within(double value, double bound, double edge) { return bound < 0 || value <= bound * edge; }

bool reportDeviation(const char* what, const Deviation& d, const Points& points, double edge,
                     const Bounds& bounds) {
    const bool ok =
        within(d.regular, bounds.regular, edge) && within(d.irregular, bounds.irregular, edge);
    std::printf(
        "  %-30s regular faces %.3g (%.2g edges), other faces %.3g (%.2g edges%s); largest at "
        "face %d (%.4f, %.4f)  %s\n",
        what, d.regular, d.regular / edge, d.irregular, d.irregular / edge,
        bounds.irregular < 0 ? ", unbounded" : "", points.faces[d.worst], points.u[d.worst],
        points.v[d.worst], ok ? "ok" : "FAILS");
    return ok;
}

int pointsOnRegularFaces(const Points& points, const BfrPrepared& bfr) {
    int count = 0;
    for (int face : points.faces) count += bfr.surfaces[face].IsRegular() ? 1 : 0;
    return count;
}

Results widened(const OsdOutput& from) {
    Results to(static_cast<int>(from.P.size() / 3));
    std::copy(from.P.begin(), from.P.end(), to.P.begin());
    std::copy(from.Du.begin(), from.Du.end(), to.Du.begin());
    std::copy(from.Dv.begin(), from.Dv.end(), to.Dv.begin());
    return to;
}

/// The four corners and the centre of every face: corners sit on the
/// extraordinary vertices, where the surfaces differ most.
Points cornerPoints(int faceCount) {
    // Five points per face. fineBfrPositions finds the points of face f at 5f to 5f + 4, so a
    // change in their number has to be made there as well.
    constexpr double kAt[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, 0.5}};
    Points points;
    for (int f = 0; f < faceCount; ++f) {
        for (const auto& at : kAt) {
            points.faces.push_back(f);
            points.u.push_back(at[0]);
            points.v.push_back(at[1]);
        }
    }
    return points;
}

/// Bfr positions at a fine approximation level, a surface made per face on
/// the fly; `points` come five per face, in face order.
void fineBfrPositions(const BfrPrepared& bfr, const Mesh& mesh, const Points& points, int level,
                      Results& out) {
    BfrFactory::Options options;
    options.SetApproxLevelSmooth(level);
    // A second factory on the refiner that `bfr` already owns, with a finer level and its own
    // cache. The surfaces prepared at the ordinary level are not touched.
    const BfrFactory factory(*bfr.refiner, options);
    const BfrSurface::PointDescriptor desc(3);
    tbb::parallel_for(
        tbb::blocked_range<int>(0, mesh.faceCount(), 16), [&](const tbb::blocked_range<int>& r) {
            // Both are reused for all faces of a chunk, so that the storage for patch points grows
            // to the largest face met and is not allocated anew for each. Nothing is kept per
            // face, which keeps the fine level from costing memory for the whole mesh.
            BfrSurface surface;
            std::vector<float> patchPoints;
            for (int f = r.begin(); f != r.end(); ++f) {
                factory.InitVertexSurface(f, &surface);
                patchPoints.resize(3 * std::size_t(surface.GetNumPatchPoints()));
                surface.PreparePatchPoints(mesh.positions.data(), desc, patchPoints.data(), desc);
                for (int i = 5 * f; i < 5 * f + 5; ++i) {
                    const float uv[2] = {float(points.u[i]), float(points.v[i])};
                    float P[3];
                    surface.Evaluate(uv, patchPoints.data(), desc, P);
                    store(P, out.P, i);
                }
            }
        });
}

constexpr int kFineLevel = 6;

/// qelsubd's batch against its single calls, and every peer path against
/// qelsubd, on the random points; then the corners and centres of every face
/// against the peer at a fine level. False when a bound is broken.
bool checkAgreement(const Contest& c, double edge) {
    const int n = c.points.size();
    Results single(n), batch(n), bfr(n), far(n);
    OsdOutput osd(n);
    int batchOk = 0;
    const Points corners = cornerPoints(c.mesh->faceCount());
    Results cornersOurs(corners.size()), cornersFine(corners.size());
    // All contestants run once in the arena with all cores, each into its own results; the
    // comparison starts only after execute has returned and every array is complete.
    arenaOf(tbb::info::default_concurrency()).execute([&] {
        singleQelsubd(*c.subd, c.points, single);
        batchOk = batchQelsubd(*c.subd, c.points, batch);
        singleBfr(*c.bfr, c.points, bfr);
        singleFar(*c.far, c.points, far);
        batchOsd(*c.far, rangeOf(c.points), osd);
        singleQelsubd(*c.subd, corners, cornersOurs);
        fineBfrPositions(*c.bfr, *c.mesh, corners, kFineLevel, cornersFine);
    });
    const Results osdWide = widened(osd);
    // Starts from the two conditions that distances do not show: the batch must report success for
    // every point, and every face must have a Bfr surface. The reports below can only turn it to
    // false.
    bool ok = batchOk == n && c.bfr->invalid == 0;
    std::printf(
        "agreement (Euclidean distance; mean edge %.4f): %d random points, %d on regular faces; "
        "evaluateMany succeeded on %d; %d faces without a Bfr surface\n",
        edge, n, pointsOnRegularFaces(c.points, *c.bfr), batchOk, c.bfr->invalid);
    const auto report = [&](const char* what, const Points& points, const std::vector<double>& a,
                            const std::vector<double>& b, const Bounds& bounds) {
        // reportDeviation stands to the left of && so that it is called, and prints its line, even
        // after an earlier comparison has failed.
        ok = reportDeviation(what, deviationOf(points, *c.bfr, a, b), points, edge, bounds) && ok;
    };
    // The batch has to give the same numbers as single calls to the last bit, hence a bound of 0
    // on all faces. The peers are then measured against the single calls.
    report("qelsubd batch vs single, P", c.points, batch.P, single.P, kIdentical);
    report("qelsubd batch vs single, dP/du", c.points, batch.Du, single.Du, kIdentical);
    report("Bfr vs qelsubd, P", c.points, bfr.P, single.P, kPositions);
    report("Far vs qelsubd, P", c.points, far.P, single.P, kPositions);
    report("Osd batch vs qelsubd, P", c.points, osdWide.P, single.P, kPositions);
    report("Bfr vs qelsubd, dP/du", c.points, bfr.Du, single.Du, kDerivatives);
    report("Far vs qelsubd, dP/du", c.points, far.Du, single.Du, kDerivatives);
    report("Osd batch vs qelsubd, dP/dv", c.points, osdWide.Dv, single.Dv, kDerivatives);
    std::printf("  corners and centre of every face, peer at approximation level %d:\n",
                kFineLevel);
    report("Bfr (fine) vs qelsubd, P", corners, cornersFine.P, cornersOurs.P, kFinePositions);
    return ok;
}

// ---- timed cases ------------------------------------------------------------------

void timeSweep(const Contest& c, int threads, int reps) {
    const int faces = c.mesh->faceCount();
    // 64 per face, so 100,000 faces give 6,400,000. The product is an int and fits for meshes of
    // up to about 33.5 million faces.
    const int evaluations = faces * kSweepSide * kSweepSide;
    const auto s = interleaved(
        reps,
        {[&] { return rate(evaluations, secondsIn(threads, [&] { sweepQelsubd(*c.subd); })); },
         [&] { return rate(evaluations, secondsIn(threads, [&] { sweepBfr(*c.bfr); })); },
         [&] { return rate(evaluations, secondsIn(threads, [&] { sweepFar(*c.far, faces); })); }});
    // One set of qelsubd samples serves both rows, as all three contestants ran in the same
    // repetitions. The summary keeps only the peer with the better median.
    printRow(c.mesh->name, "sweep 8x8 per face", threads, kRate, s[0], "Bfr", s[1]);
    printRow(c.mesh->name, "sweep 8x8 per face", threads, kRate, s[0], "Far", s[2]);
    note("single sweep", kRate, threads, s[0], {{"Bfr", s[1]}, {"Far", s[2]}});
}

/// The 8x8 sweep of every face as batches of kSweepBatchFaces faces, one
/// after another, each spread over the arena's threads.
constexpr int kSweepBatchFaces = 1024;

struct SweepBatches {
    std::vector<int> faces;    // every face's points, face by face
    // Every batch has the same pattern of parameters, 64 per face, so one batch's worth is stored
    // and used again for all of them, while `faces` is written out for the whole mesh.
    std::vector<double> u, v;  // one batch's parameters
};

SweepBatches sweepBatches(int faceCount) {
    SweepBatches b;
    for (int f = 0; f < faceCount; ++f) b.faces.insert(b.faces.end(), kSweepSide * kSweepSide, f);
    for (int f = 0; f < kSweepBatchFaces; ++f) {
        for (int j = 0; j < kSweepSide; ++j) {
            // u runs fastest, as in sweepQelsubd and sweepPeer, so the batch sweep visits the same
            // points in the same order as the single sweep.
            for (int i = 0; i < kSweepSide; ++i) {
                b.u.push_back(sweepParam(i));
                b.v.push_back(sweepParam(j));
            }
        }
    }
    return b;
}

/// Calls `run` with each batch's points.
template <class Run>
void forEachSweepBatch(const SweepBatches& b, Run run) {
    const int total = static_cast<int>(b.faces.size());
    const int batch = static_cast<int>(b.u.size());
    // A full batch is 1,024 x 64 = 65,536 points. For 100,000 faces that makes 97 full batches and
    // a last one of 43,008 points, or 672 faces. Each batch begins at a multiple of 64 points, so
    // the shared parameters match its faces.
    for (int first = 0; first < total; first += batch)
        run(PointRange{&b.faces[first], b.u.data(), b.v.data(), std::min(batch, total - first)});
}

void timeBatchSweep(const Contest& c, int threads, int reps) {
    const SweepBatches batches = sweepBatches(c.mesh->faceCount());
    const int n = static_cast<int>(batches.faces.size());
    // Room for one batch only: each batch overwrites the results of the one before, and nothing
    // reads them.
    Results out(static_cast<int>(batches.u.size()));
    OsdOutput osd(static_cast<int>(batches.u.size()));
    const auto ours = [&] {
        forEachSweepBatch(batches, [&](const PointRange& r) {
            c.subd->evaluateMany(r.count, r.faces, r.u, r.v, out.P.data(), out.Du.data(),
                                 out.Dv.data(), nullptr, nullptr, nullptr);
        });
    };
    const auto peer = [&] {
        forEachSweepBatch(batches, [&](const PointRange& r) { batchOsd(*c.far, r, osd); });
    };
    const auto s = interleaved(reps, {[&] { return rate(n, secondsIn(threads, ours)); },
                                      [&] { return rate(n, secondsIn(threads, peer)); }});
    printRow(c.mesh->name, "batch sweep 8x8 per face", threads, kRate, s[0], "Osd", s[1]);
    note("batch sweep", kRate, threads, s[0], {{"Osd", s[1]}});
}

void timeSingle(const Contest& c, int threads, int reps) {
    const int n = c.points.size();
    // Allocated before the clock starts and written by all three contestants in turn, so none of
    // them pays for the memory. The values are not compared here; checkAgreement does that on
    // results of its own.
    Results out(n);
    const auto s = interleaved(
        reps,
        {[&] {
             return rate(n, secondsIn(threads, [&] { singleQelsubd(*c.subd, c.points, out); }));
         },
         [&] { return rate(n, secondsIn(threads, [&] { singleBfr(*c.bfr, c.points, out); })); },
         [&] { return rate(n, secondsIn(threads, [&] { singleFar(*c.far, c.points, out); })); }});
    printRow(c.mesh->name, "random single calls", threads, kRate, s[0], "Bfr", s[1]);
    printRow(c.mesh->name, "random single calls", threads, kRate, s[0], "Far", s[2]);
    note("single random", kRate, threads, s[0], {{"Bfr", s[1]}, {"Far", s[2]}});
}

void timeBatch(const Contest& c, int threads, int reps) {
    const int n = c.points.size();
    Results out(n);
    OsdOutput osd(n);
    const auto s = interleaved(
        reps,
        {[&] { return rate(n, secondsIn(threads, [&] { batchQelsubd(*c.subd, c.points, out); })); },
         [&] {
             return rate(n, secondsIn(threads, [&] { batchOsd(*c.far, rangeOf(c.points), osd); }));
         }});
    printRow(c.mesh->name, "random batch", threads, kRate, s[0], "Osd", s[1]);
    note("batch random", kRate, threads, s[0], {{"Osd", s[1]}});
}

/// Time to make something from the face lists; dropping it is timed apart,
/// into `dropped` when given.
template <class Make>
double makeMilliseconds(int threads, Make make, std::vector<double>* dropped = nullptr) {
    // An empty smart pointer of whatever type `make` returns. Since it is empty, the assignment in
    // the timed part destroys nothing, and reset() in the next step times the destruction alone.
    // It happens in the same arena, so a destructor that works in parallel gets the same number of
    // threads.
    decltype(make()) kept;
    const double seconds = secondsIn(threads, [&] { kept = make(); });
    const double dropSeconds = secondsIn(threads, [&] { kept.reset(); });
    if (dropped) dropped->push_back(milliseconds(dropSeconds));
    return milliseconds(seconds);
}

/// Far's adaptive refinement and table are serial: it runs at one thread
/// only, and its time there stands for every thread count.
void timePrepare(const Contest& c, int threads, int reps) {
    const Mesh& mesh = *c.mesh;
    std::vector<Contestant> contestants = {
        [&] { return makeMilliseconds(threads, [&] { return preparedQelsubd(mesh); }); },
        [&] { return makeMilliseconds(threads, [&] { return prepareBfr(mesh); }); }};
    // Sets the length of the result: s[2] exists only at one thread, and the same condition guards
    // its use below. If the chosen thread counts leave out 1, Far does not appear in this case at
    // all.
    if (threads == 1)
        contestants.push_back(
            [&] { return makeMilliseconds(1, [&] { return prepareFar(mesh); }); });
    const auto s = interleaved(reps, contestants);
    printRow(mesh.name, "prepare (from lists)", threads, kMilliseconds, s[0], "Bfr", s[1]);
    std::vector<Samples> peers = {{"Bfr", s[1]}};
    if (threads == 1) {
        printRow(mesh.name, "prepare (from lists)", threads, kMilliseconds, s[0], "Far", s[2]);
        peers.push_back({"Far", s[2]});
    }
    note("build + prepare", kMilliseconds, threads, s[0], peers);
}

/// The build alone against the peer's topology factory; qelsubd leaves its
/// connectivity to the first evaluation, which the next row times.
void timeBuild(const Mesh& mesh, int threads, int reps) {
    const auto s = interleaved(
        reps, {[&] { return makeMilliseconds(threads, [&] { return buildQelsubd(mesh); }); },
               [&] { return makeMilliseconds(threads, [&] { return peerRefiner(mesh); }); }});
    printRow(mesh.name, "build (from lists)", threads, kMilliseconds, s[0], "Far", s[1]);
    note("build", kMilliseconds, threads, s[0], {{"Far", s[1]}});
}

/// False when a first evaluation failed.
bool timeFirstEvaluation(const Contest& c, int reps) {
    const Mesh& mesh = *c.mesh;
    bool ours = true, peer = true;
    const auto s =
        interleaved(reps, {[&] {
                               // Both sides start from the face lists at one thread and use the
                               // first of the random points, so the time covers building, whatever
                               // is set up lazily, and one evaluation.
                               return makeMilliseconds(
                                   1, [&] { return firstEvaluationQelsubd(mesh, c.points, ours); });
                           },
                           [&] {
                               return makeMilliseconds(
                                   1, [&] { return firstEvaluationBfr(mesh, c.points, peer); });
                           }});
    printRow(mesh.name, "first evaluation", 1, kMilliseconds, s[0], "Bfr", s[1]);
    if (!ours || !peer) std::printf("first evaluation FAILS: qelsubd %d, Bfr %d\n", ours, peer);
    return ours && peer;
}

/// Far's uniform refinement is serial: at more threads only qelsubd's
/// passes spread out.
void timeSubdivide(const Contest& c, int level, int reps, int threads = 1) {
    const auto s = interleaved(
        reps, {[&] {
                   return makeMilliseconds(threads,
                                           [&] { return subdividedQelsubd(*c.mesh, level); });
               },
               [&] {
                   return makeMilliseconds(threads, [&] { return subdividedPeer(*c.mesh, level); });
               }});
    // Goes to the table only; no summary row is noted for this case.
    printRow(c.mesh->name, "subdivide to level " + std::to_string(level), threads, kMilliseconds,
             s[0], "Far", s[1]);
}

/// Subdivide to level 2 at every thread count of threadCounts(), against
/// Far's one serial time per repetition; nothing else is set up.
bool timeSubdivideThreads(const Mesh& mesh, int reps);

std::vector<int> threadCounts() {
    const int all = tbb::info::default_concurrency();
    std::vector<int> counts;
    // Powers of two below the number of cores, then that number itself, once: 6 cores give 1, 2,
    // 4, 6, and 8 cores give 1, 2, 4, 8. With one core the list is just 1.
    for (int t : {1, 2, 4, 8})
        if (t < all) counts.push_back(t);
    counts.push_back(all);
    return counts;
}

/// Only what makes something from the lists, at one thread and at all.
bool timeSetup(const Contest& c, int reps) {
    printTableHead();
    for (int threads : {1, tbb::info::default_concurrency()}) {
        timeBuild(*c.mesh, threads, reps);
        timePrepare(c, threads, reps);
    }
    const bool evaluated = timeFirstEvaluation(c, reps);
    timeSubdivide(c, 2, reps);
    timeSubdivide(c, 2, reps, tbb::info::default_concurrency());
    return evaluated;
}

bool wanted(const Config& config, const char* name) {
    // No list means every case. Otherwise the name has to match an entry exactly, so "batch" does
    // not select "batch-sweep".
    return config.cases.empty() ||
           std::find(config.cases.begin(), config.cases.end(), name) != config.cases.end();
}

/// False when a case could not be evaluated.
bool timeAll(const Contest& c, const Config& config) {
    const int reps = config.reps;
    printTableHead();
    for (int threads : config.threads.empty() ? threadCounts() : config.threads) {
        if (wanted(config, "single")) timeSingle(c, threads, reps);
        if (wanted(config, "sweep")) timeSweep(c, threads, reps);
        if (wanted(config, "batch")) timeBatch(c, threads, reps);
        if (wanted(config, "batch-sweep")) timeBatchSweep(c, threads, reps);
        if (wanted(config, "build")) timeBuild(*c.mesh, threads, reps);
        if (wanted(config, "prepare")) timePrepare(c, threads, reps);
    }
    // The remaining cases do not depend on the chosen thread counts and run once, at one thread.
    // Without them no first evaluation takes place that could fail.
    if (!wanted(config, "other")) return true;
    const bool evaluated = timeFirstEvaluation(c, reps);
    timeSubdivide(c, 2, reps);
    timeSubdivide(c, 3, reps);
    return evaluated;
}

bool timeSubdivideThreads(const Mesh& mesh, int reps) {
    printTableHead();
    const std::vector<int> counts = threadCounts();
    std::vector<std::vector<double>> ours(counts.size()), oursDropped(counts.size()),
        evaluatedDropped(counts.size());
    std::vector<double> peer, peerDropped;
    // Does by hand what interleaved() does, because each run gives two samples, the time to make
    // the object and the time to drop it. All thread counts and the peer still take their turn in
    // every repetition.
    for (int r = 0; r < reps; ++r) {
        for (std::size_t t = 0; t < counts.size(); ++t) {
            ours[t].push_back(makeMilliseconds(
                counts[t], [&] { return subdividedQelsubd(mesh, 2); }, &oursDropped[t]));
            // Only the drop time is kept; the time to make and evaluate the object is returned and
            // ignored.
            makeMilliseconds(
                counts[t], [&] { return evaluatedSubdivision(mesh, 2); }, &evaluatedDropped[t]);
        }
        // Far runs once per repetition and its samples are compared with every thread count of
        // qelsubd, so the ratios show qelsubd's gain from threads against a constant peer.
        peer.push_back(makeMilliseconds(
            1, [&] { return subdividedPeer(mesh, 2); }, &peerDropped));
    }
    for (std::size_t t = 0; t < counts.size(); ++t)
        printRow(mesh.name, "subdivide to level 2", counts[t], kMilliseconds, ours[t], "Far", peer);
    for (std::size_t t = 0; t < counts.size(); ++t)
        printRow(mesh.name, "drop the level-2 object", counts[t], kMilliseconds, oursDropped[t],
                 "Far", peerDropped);
    for (std::size_t t = 0; t < counts.size(); ++t)
        printRow(mesh.name, "drop it once evaluated", counts[t], kMilliseconds, evaluatedDropped[t],
                 "Far", peerDropped);
    return true;
}

// ---- memory: one child process per case (this program with --memory-case), so
// that no case inherits the heap of another ------------------------------------------

long long statusBytes(const char* field) {
    // Linux lists the process's sizes here, one field per line in kB. `field` includes the colon:
    // for "VmRSS:" and a line that gives 2048 kB the result is 2,097,152. A field that is not
    // found gives -1.
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0)
            return std::atoll(line.c_str() + length + 1) * 1024;
    }
    return -1;
}

/// Starts the peak over from the current resident size.
bool resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    // Closing pushes the buffered "5" to the kernel, so a refused write shows in the stream's
    // state, which is tested next. Without it the function would report success before anything
    // was written.
    clear.close();
    return static_cast<bool>(clear);
}

/// Runs one case of --memory-case and prints its peak and kept growth of
/// the resident size, in bytes, over the state after the mesh was made.
int memoryChild(const std::string& what, const std::string& library, const std::string& meshName,
                int targetQuads) {
    const Mesh mesh = makeMesh(meshName, targetQuads);
    // Making the mesh leaves freed memory in the heap. Handing it back to the system first matters
    // because the case would otherwise fill those pages without growing the resident size, and
    // would look smaller than it is.
    malloc_trim(0);
    if (!resetPeak()) {
        std::printf("error: cannot reset the peak resident size\n");
        return 1;
    }
    // Taken after the mesh is made, the heap trimmed and the peak reset, so that both printed
    // numbers are growth over the same state and neither contains the mesh lists.
    const long long before = statusBytes("VmRSS:");
    // Can hold any of the result types and still destroys it properly, because the deleter comes
    // with the pointer it was given. It must stay alive until the resident size has been read
    // below.
    std::shared_ptr<void> kept;
    tbb::task_arena one(1);
    one.execute([&] {
        const bool ours = library == "qelsubd";
        if (what == "prepare" && ours) kept = preparedQelsubd(mesh);
        if (what == "prepare" && library == "bfr") kept = prepareBfr(mesh);
        if (what == "prepare" && library == "far") kept = prepareFar(mesh);
        // "level2" and "level3" select subdivision: the name must begin with "level", and the
        // number after its five letters is the level. Any library name other than "qelsubd" means
        // the peer here.
        if (what.rfind("level", 0) == 0) {
            const int level = std::atoi(what.c_str() + 5);
            if (ours) kept = subdividedQelsubd(mesh, level);
            if (!ours) kept = subdividedPeer(mesh, level);
        }
    });
    if (!kept) {
        std::printf("error: unknown memory case\n");
        return 1;
    }
    // The peak is read before the heap is trimmed and printed with the kept size, which is read
    // after trimming so that temporary memory already freed does not count as kept.
    const long long peak = statusBytes("VmHWM:");
    malloc_trim(0);
    std::printf("%lld %lld\n", peak - before, statusBytes("VmRSS:") - before);
    return 0;
}

std::string selfPath() {
    char path[4096];
    // readlink does not terminate the string, so one byte is held back for the zero written below.
    // On failure the result is an empty path.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    path[length] = '\0';
    return path;
}

struct MemoryUse {
    bool ok = false;
    double peak = 0;  // bytes
    double kept = 0;
};

MemoryUse measureMemory(const std::string& what, const std::string& library, const Mesh& mesh,
                        int targetQuads) {
    // Gives the child seven arguments with the program name, the count main tests for, in the
    // order memoryChild's parameters have, and the peer level last so that the child approximates
    // as its parent does. The quotes hold a path with spaces together.
    const std::string command = "'" + selfPath() + "' --memory-case " + what + " " + library + " " +
                                mesh.name + " " + std::to_string(targetQuads) + " " +
                                std::to_string(peerLevel);
    MemoryUse use;
    FILE* child = popen(command.c_str(), "r");
    if (!child) return use;
    long long peak = 0, kept = 0;
    // The child prints exactly two numbers when it succeeds. Its error messages begin with a word,
    // so nothing is read from them and the measurement counts as failed.
    use.ok = std::fscanf(child, "%lld %lld", &peak, &kept) == 2;
    // pclose stands first so that it is called, and the child waited for, even when nothing could
    // be read. A child that exits with an error makes the measurement invalid whatever it printed.
    use.ok = pclose(child) == 0 && use.ok;
    use.peak = static_cast<double>(peak);
    use.kept = static_cast<double>(kept);
    return use;
}

std::string mebibytes(const MemoryUse& use, double bytes) {
    if (!use.ok) return "failed";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", bytes / (1024.0 * 1024.0));
    return text;
}

std::string perFace(const MemoryUse& use, double bytes, int faces) {
    if (!use.ok) return "failed";
    char text[32];
    std::snprintf(text, sizeof text, "%.0f B/face", bytes / faces);
    return text;
}

/// False when a child could not measure.
bool reportSubdivideMemory(const Mesh& mesh, int targetQuads) {
    bool measured = true;
    for (int level : {2, 3}) {
        const std::string what = "level" + std::to_string(level);
        const MemoryUse ours = measureMemory(what, "qelsubd", mesh, targetQuads);
        const MemoryUse peer = measureMemory(what, "far", mesh, targetQuads);
        std::printf("  subdivide to level %d, peak growth: qelsubd %s, Far %s (kept: %s, %s)\n",
                    level, mebibytes(ours, ours.peak).c_str(), mebibytes(peer, peer.peak).c_str(),
                    mebibytes(ours, ours.kept).c_str(), mebibytes(peer, peer.kept).c_str());
        // A failed child prints as "failed" and the next level is still measured; the failure
        // reaches the program's exit code through runMesh.
        measured = measured && ours.ok && peer.ok;
    }
    return measured;
}

/// False when a child could not measure.
bool reportPrepareMemory(const Contest& c, int targetQuads) {
    bool measured = true;
    const Mesh& mesh = *c.mesh;
    const int faces = mesh.faceCount();
    // The first string is the library name that memoryChild compares with, so it must be spelled
    // the same there. The order also matters: the summary below takes entries 0, 1 and 2 as
    // qelsubd, Bfr and Far.
    const std::pair<const char*, const char*> kept[] = {
        {"qelsubd", "object: arrays, connectivity, records"},
        {"bfr", "refiner, factory, surfaces, patch points"},
        {"far", "patch table and map, Osd table, points; refiner dropped"}};
    std::vector<double> perFaceKept;
    for (const auto& [library, what] : kept) {
        const MemoryUse use = measureMemory("prepare", library, mesh, targetQuads);
        std::printf("  %-7s prepared from lists, resident growth: kept %s, peak %s (%s; %s)\n",
                    library, perFace(use, use.kept, faces).c_str(),
                    perFace(use, use.peak, faces).c_str(), mebibytes(use, use.kept).c_str(), what);
        measured = measured && use.ok;
        perFaceKept.push_back(use.kept / faces);
    }
    // Noted only when all three children succeeded, since a failed one would put a size of 0 into
    // the comparison and win it.
    if (measured)
        note("bytes per face", kBytesPerFace, 1, {perFaceKept[0]},
             {{"Bfr", {perFaceKept[1]}}, {"Far", {perFaceKept[2]}}});
    return measured;
}

// ---- main -------------------------------------------------------------------------

void printPreamble(const Config& config) {
    std::printf("peer_compare: qelsubd against OpenSubdiv %d.%d.%d\n", OPENSUBDIV_VERSION_MAJOR,
                OPENSUBDIV_VERSION_MINOR, OPENSUBDIV_VERSION_PATCH);
    std::printf(
        "cores: %d usable (std::thread %u); %d repetitions, interleaved; %d random points\n",
        tbb::info::default_concurrency(), std::thread::hardware_concurrency(), config.reps,
        config.randomPoints);
    std::printf(
        "peer: Catmull-Clark, VTX_BOUNDARY_EDGE_ONLY (smooth boundary, corners not sharp), "
        "CREASE_UNIFORM; Bfr::RefinerSurfaceFactory with a threaded cache, smooth "
        "approximation level %d; Far patch table adaptive to level %d with Gregory end caps; "
        "Osd::CpuEvaluator over slices of the batch\n",
        peerLevel, peerLevel);
    std::printf(
        "qelsubd: default options (smooth boundary, corners not kept); evaluation after "
        "prepare(); every timed evaluation gives P, dP/du, dP/dv\n"
        "prepare with Far, first evaluation and subdivide run on one thread (--setup adds "
        "subdivide at all cores, where Far stays serial)\n");
}

bool runMesh(const std::string& name, const Config& config) {
    const Mesh mesh = makeMesh(name, config.targetQuads);
    const MeshStats stats = statsOf(mesh);
    std::printf("\n");
    printStats(mesh, stats);
    // Returns before setUp, so no points, records or peer tables are made, and neither the
    // agreement check nor the summary runs.
    if (config.subdivideOnly) return timeSubdivideThreads(mesh, config.reps);
    // Refers to `mesh`, which therefore has to be declared before it and stay where it is.
    const Contest c = setUp(mesh, config.randomPoints);
    const double recordBytes = recordBytesPerFace(*c.subd);
    std::printf("qelsubd records after prepare: %.1f B/face (arena bytes used + slot array)\n",
                recordBytes);
    // With --setup or --cases the check is skipped and counts as passed. A failed check does not
    // stop the timing; it only makes the result of this mesh false.
    const bool agreed =
        config.setupOnly || !config.cases.empty() || checkAgreement(c, stats.meanEdge);
    const bool timed = config.setupOnly ? timeSetup(c, config.reps) : timeAll(c, config);
    bool measured = true;
    if (config.withMemory) {
        std::printf("memory (resident size of a child process per case, one thread):\n");
        measured = reportPrepareMemory(c, config.targetQuads);
        // The call stands before && so that the subdivision is measured even if a prepare
        // measurement failed.
        measured = reportSubdivideMemory(mesh, config.targetQuads) && measured;
    }
    // Has no peer, so the summary prints a dash for peer and ratio. It must be noted before
    // printSummary, which also clears the rows.
    note("records", kBytesPerFace, 1, {recordBytes}, {});
    printSummary(mesh, config.reps);
    if (!config.withMemory) std::printf("(resident bytes per face not measured: no memory runs)\n");
    return agreed && timed && measured;
}

}  // namespace

int main(int argc, char** argv) {
    // The child form is recognised before the ordinary options, which know no --memory-case. It
    // sets the peer level first, because the Bfr and Far set-up reads the global.
    if (argc == 7 && std::string(argv[1]) == "--memory-case") {
        peerLevel = std::atoi(argv[6]);
        return memoryChild(argv[2], argv[3], argv[4], std::atoi(argv[5]));
    }
    Config config;
    if (!parseConfig(argc, argv, config)) {
        printUsage();
        return 2;
    }
    // Has to happen before the preamble, which prints the level, and before any Bfr or Far object
    // is made.
    peerLevel = config.peerLevel;
    printPreamble(config);
    bool passed = true;
    const double total = secondsOf([&] {
        // runMesh stands to the left of &&, so every mesh is run even after one has failed, and
        // `passed` stays false from the first failure on.
        for (const std::string& name : config.meshes) passed = runMesh(name, config) && passed;
    });
    std::printf("\ntotal %.1f s%s\n", total, passed ? "" : "; a check or measurement above FAILS");
    // 0 when all checks and measurements succeeded, 1 when one failed, and 2, above, for a command
    // line that was not understood.
    return passed ? 0 : 1;
}
