// The new points of one refinement step, in the order face, edge, vertex.
// Each phase runs over faces, edges or points in parallel. The serial
// passes scatter into the points' sums in face and edge order; here every
// point gathers its own sums over its corner lists, in that same order,
// so every single-precision sum comes out the same.
#include "refine/LevelPoints.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "refine/CreaseRules.h"
#include "refine/ParallelArrays.h"
#include "refine/SubdivisionRules.h"

namespace qelsubd {

namespace {

// Face and previous corner of a corner.
class Corners {
public:
    // An empty cornerFaces list marks a mesh of quads only, and the null faces_ then switches both
    // lookups to plain index arithmetic. Only raw pointers are kept, so the mesh's face arrays and
    // the lists must outlive this object and stay unresized.
    Corners(const MeshArrays& mesh, const StepIncidence& lists)
        : counts_(mesh.faceVertexCounts.data()),
          offsets_(mesh.faceOffsets.data()),
          faces_(lists.cornerFaces.empty() ? nullptr : lists.cornerFaces.data()) {}

    int face(int q) const { return faces_ ? faces_[q] : q >> 2; }
    int previous(int q) const {
        // In a quad mesh face f owns corners 4f to 4f + 3, so the step back wraps within the low
        // two bits: corner 6 gives 5, and corner 4 gives 7.
        if (!faces_) return (q & ~3) | ((q + 3) & 3);
        const int f = faces_[q];
        const int offset = offsets_[f];
        // Adding the count before taking one off keeps the left side of % from going negative at
        // the first corner: with offset 10 and 5 corners, corner 10 gives 10 + 4 % 5 = 14.
        return offset + (q - offset + counts_[f] - 1) % counts_[f];
    }

private:
    const int* counts_;
    const int* offsets_;
    const int* faces_;
};

// The edges at a point in edge order, each once: every edge at a point
// leaves or enters one of its corners. Most points have few edges, so each
// is put in place by insertion; a point of very many (one texture
// coordinate for the whole mesh) marks its edges and reads them in order.
class EdgesAt {
public:
    EdgesAt(const Corners& corners, const int* cornerEdges, const int* list, int count) {
        const size_t most = 2 * static_cast<size_t>(count);
        if (most > kInline) spill_.reset(new int[most]);
        edges_ = most > kInline ? spill_.get() : inline_;
        if (most > kMarkFrom) {
            mark(corners, cornerEdges, list, count);
            return;
        }
        for (int k = 0; k < count; ++k) {
            insert(cornerEdges[list[k]]);
            insert(cornerEdges[corners.previous(list[k])]);
        }
    }
    const int* begin() const { return edges_; }
    const int* end() const { return edges_ + size_; }

private:
    void mark(const Corners& corners, const int* cornerEdges, const int* list, int count) {
        for (int k = 0; k < count; ++k) {
            edges_[size_++] = cornerEdges[list[k]];
            edges_[size_++] = cornerEdges[corners.previous(list[k])];
        }
        const auto [lo, hi] = std::minmax_element(edges_, edges_ + size_);
        const int first = *lo;
        std::vector<uint8_t> marked(static_cast<size_t>(*hi - first) + 1, 0);
        for (int i = 0; i < size_; ++i) marked[static_cast<size_t>(edges_[i] - first)] = 1;
        size_ = 0;
        for (size_t i = 0; i < marked.size(); ++i)
            if (marked[i]) edges_[size_++] = first + static_cast<int>(i);
    }

    void insert(int e) {
        // The scan stops just past the last edge that is not above e. With 3, 7, 9 stored, 7 stops
        // at slot 2 and is found in slot 1, so nothing is added; 5 stops at slot 1, and 7 and 9
        // move up.
        int i = size_;
        while (i > 0 && edges_[i - 1] > e) --i;
        if (i > 0 && edges_[i - 1] == e) return;
        for (int j = size_; j > i; --j) edges_[j] = edges_[j - 1];
        edges_[i] = e;
        ++size_;
    }

    static constexpr size_t kInline = 32;
    static constexpr size_t kMarkFrom = 256;
    int inline_[kInline];
    std::unique_ptr<int[]> spill_;
    int* edges_;
    int size_ = 0;
};

// Serves positions and texture coordinates alike; cornerPoints is the index list that matches
// `points`. The tasks read old points and write only the slot base + f, so they don't disturb each
// other, provided `points` already has its final size.
template <class Point>
void facePoints(const MeshArrays& mesh, const std::vector<int>& cornerPoints,
                std::vector<Point>& points, int base) {
    constexpr size_t dim = std::tuple_size<Point>::value;
    parallelRange(mesh.faceVertexCounts.size(), [&](size_t from, size_t to) {
        for (size_t f = from; f < to; ++f) {
            const int n = mesh.faceVertexCounts[f];
            // A face without corners has no average to take; its slot keeps the value it had, so
            // the later points do not shift.
            if (n <= 0) continue;
            const int* corners = cornerPoints.data() + mesh.faceOffsets[f];
            points[base + f] =
                facePointRule<dim>(n, [&](int c) -> const Point& { return points[corners[c]]; });
        }
    });
}

// Face sums of every point: its faces' points in corner order.
template <class Point, class Info>
void faceSums(const Corners& corners, const CornerLists& lists, const std::vector<Point>& points,
              int facePointBase, std::vector<Info>& records) {
    // A task writes only the records of its own range and reads points that no one changes
    // meanwhile, so no locking is needed and the split into ranges can't alter a sum.
    parallelRange(records.size(), [&](size_t from, size_t to) {
        for (size_t p = from; p < to; ++p) {
            Point sum{};
            for (int k = lists.offsets[p]; k < lists.offsets[p + 1]; ++k)
                addPoint(sum, points[facePointBase + corners.face(lists.corners[k])]);
            // Assigned, not added, so the records need no zeroing beforehand. A point without
            // corners gets a zero sum.
            for (size_t d = 0; d < sum.size(); ++d) records[p].faceSum[d] = sum[d];
        }
    });
}

// The ends of an edge and whether it lies on the boundary, packed: the
// edge sums read them in the scattered order of the points' corners, and a
// record a quarter the size of an edge's misses the cache far less.
struct EdgeEnds {
    int lo;
    int hi;
    int boundary;
};

WrittenArray<EdgeEnds> edgeEndsOf(const std::vector<EdgeInfo>& edges) {
    WrittenArray<EdgeEnds> ends;
    resizeFaultedInParallel(ends, edges.size());
    parallelRange(edges.size(), [&](size_t from, size_t to) {
        for (size_t e = from; e < to; ++e)
            ends[e] = {edges[e].vertexLo, edges[e].vertexHi, edges[e].isBoundary};
    });
    return ends;
}

void positionEdgeSums(const Corners& corners, const Topology& topology, const CornerLists& lists,
                      const std::vector<Float3>& positions, std::vector<VertexInfo>& records) {
    const WrittenArray<EdgeEnds> ends = edgeEndsOf(topology.edges);
    parallelRange(records.size(), [&](size_t from, size_t to) {
        for (size_t p = from; p < to; ++p) {
            const int v = static_cast<int>(p);
            const int first = lists.offsets[p];
            VertexInfo& record = records[p];
            Float3 sum{};
            // A boundary vertex sums only its neighbours along the boundary.
            for (int e : EdgesAt(corners, topology.cornerEdges.data(), lists.corners.data() + first,
                                 lists.offsets[p + 1] - first)) {
                const EdgeEnds& edge = ends[e];
                const bool counts = edge.boundary || !record.isBoundary;
                if (edge.lo == v && counts) addPoint(sum, positions[edge.hi]);
                if (edge.hi == v && counts) addPoint(sum, positions[edge.lo]);
            }
            for (size_t d = 0; d < 3; ++d) record.edgeSum[d] = sum[d];
        }
    });
}

// Works like positionEdgeSums, but an edge carries a pair of texture points for each of its sides,
// and comparing with t picks the side that this point belongs to.
void uvEdgeSums(const Corners& corners, const Topology& topology, const CornerLists& lists,
                const std::vector<Float2>& uvs, std::vector<UVInfo>& records) {
    parallelRange(records.size(), [&](size_t from, size_t to) {
        for (size_t p = from; p < to; ++p) {
            const int t = static_cast<int>(p);
            const int first = lists.offsets[p];
            UVInfo& record = records[p];
            Float2 sum{};
            for (int e : EdgesAt(corners, topology.cornerEdges.data(), lists.corners.data() + first,
                                 lists.offsets[p + 1] - first)) {
                const EdgeInfo& edge = topology.edges[e];
                const bool counts = edge.isUVBoundary || !record.isBoundary;
                if (edge.uvLo0 == t && counts) addPoint(sum, uvs[edge.uvHi0]);
                if (edge.uvHi0 == t && counts) addPoint(sum, uvs[edge.uvLo0]);
                // The far side of a seam is a boundary of its own.
                if (!edge.isUVBoundary || edge.face1 == -1) continue;
                // No `counts` test is needed, as a seam edge passes it anyway. With uvLo0 = 3 and
                // uvLo1 = 8, point 3 adds uvHi0 and point 8 adds uvHi1; a point shared by both
                // sides, where a seam ends, adds both.
                if (edge.uvLo1 == t) addPoint(sum, uvs[edge.uvHi1]);
                if (edge.uvHi1 == t) addPoint(sum, uvs[edge.uvLo1]);
            }
            for (size_t d = 0; d < 2; ++d) record.edgeSum[d] = sum[d];
        }
    });
}

// Runs after facePoints, whose results the four-point rule reads. Only the chosen branch is
// evaluated, so face1 serves as an index just for edges off the boundary.
void positionEdgePoints(const Topology& topology, const PointBases& bases, bool linear,
                        std::vector<Float3>& positions) {
    parallelRange(topology.edges.size(), [&](size_t from, size_t to) {
        for (size_t e = from; e < to; ++e) {
            const EdgeInfo& edge = topology.edges[e];
            const Float3& a = positions[edge.vertexLo];
            const Float3& b = positions[edge.vertexHi];
            positions[bases.edgePointBase + e] =
                edge.isBoundary || linear
                    ? edgeMidpointRule(a, b)
                    : edgePointRule(a, b, positions[bases.facePointBase + edge.face0],
                                    positions[bases.facePointBase + edge.face1]);
        }
    });
}

void uvEdgePoints(const Topology& topology, const PointBases& bases, std::vector<Float2>& uvs) {
    parallelRange(topology.edges.size(), [&](size_t from, size_t to) {
        for (size_t e = from; e < to; ++e) {
            const EdgeInfo& edge = topology.edges[e];
            // Texture space ignores linear mode: interior edge points stay
            // four-point averages.
            uvs[bases.uvEdgePointBase + e] =
                edge.isUVBoundary ? edgeMidpointRule(uvs[edge.uvLo0], uvs[edge.uvHi0])
                                  : edgePointRule(uvs[edge.uvLo0], uvs[edge.uvHi0],
                                                  uvs[bases.uvFacePointBase + edge.face0],
                                                  uvs[bases.uvFacePointBase + edge.face1]);
            // A seam needs a second point, made from the far side's own pair and stored by
            // seamIndex: with a base of 100, seam 2 goes to slot 102. An open boundary has no
            // second face and so no such point.
            if (edge.isUVBoundary && edge.face1 != -1)
                uvs[bases.uvSeamPointBase + edge.seamIndex] =
                    edgeMidpointRule(uvs[edge.uvLo1], uvs[edge.uvHi1]);
        }
    });
}

template <class Point, class Info>
void smoothPoints(const std::vector<Info>& records, int oldPoints, bool hard,
                  std::vector<Point>& points) {
    // The callers pass the face point base as oldPoints, since the new points start right after
    // the old ones. Taking the smaller count keeps the vertex rule off the new points and within
    // the records.
    const size_t count = static_cast<size_t>(std::min(oldPoints, static_cast<int>(records.size())));
    parallelRange(count, [&](size_t from, size_t to) {
        // Smoothing in place works because a point's neighbours enter only through the sums in its
        // record, so moving one point leaves the others' results unchanged.
        for (size_t i = from; i < to; ++i) smoothPoint(records[i], points[i].data(), hard);
    });
}

}  // namespace

bool uvsAllZero(const std::vector<Float2>& uvs) {
    static_assert(sizeof(Float2) == sizeof(uint64_t), "two floats in one word");
    const Blocks blocks{uvs.size()};
    std::vector<char> zero(blocks.blocks(), 1);
    blocks.forEach([&](std::size_t b, std::size_t from, std::size_t to) {
        uint64_t bits = 0;
        for (std::size_t i = from; i < to; ++i) {
            uint64_t word;
            std::memcpy(&word, uvs[i].data(), sizeof word);
            bits |= word;
        }
        zero[b] = bits == 0;
    });
    return std::all_of(zero.begin(), zero.end(), [](char z) { return z != 0; });
}

void refineLevelPositions(MeshArrays& mesh, Topology& topology, const PointBases& bases,
                          const RefineOptions& options, const StepIncidence& lists,
                          const StepSharpness* sharpness) {
    const Corners corners(mesh, lists);
    // Edge points read the face points; the vertex rule moves the old
    // points, which the sums and the edge points read before.
    facePoints(mesh, mesh.faceVertexIndices, mesh.positions, bases.facePointBase);
    positionEdgePoints(topology, bases, options.linear, mesh.positions);
    // Linear mode has no rules for creases to change.
    const bool sharp = sharpness && !options.linear;
    // Sharp edges replace the smooth edge points just written, so this has to come second. The
    // sums below read face points and old vertices, not edge points, and are not affected.
    if (sharp)
        applySharpEdgePoints(*sharpness, topology.edges, bases.edgePointBase, mesh.positions);
    // In linear mode nothing reads the sums.
    if (!options.linear) {
        faceSums(corners, lists.vertices, mesh.positions, bases.facePointBase,
                 topology.vertexInfos);
        positionEdgeSums(corners, topology, lists.vertices, mesh.positions, topology.vertexInfos);
        // The plan is made from the old positions, before smoothPoints moves them, and applied
        // afterwards so that smoothing doesn't overwrite the crease results. Without sharpness it
        // stays empty.
        std::vector<CreaseVertexPoint> plan;
        if (sharp)
            plan = planCreaseVertices(*sharpness, topology.edges, topology.vertexInfos,
                                      mesh.positions);
        smoothPoints(topology.vertexInfos, bases.facePointBase, options.hardBoundary,
                     mesh.positions);
        applyCreaseVertices(plan, mesh.positions);
    }
}

void refineLevelPoints(MeshArrays& mesh, Topology& topology, const PointBases& bases,
                       const RefineOptions& options, const StepIncidence& lists,
                       const Creases* creases, const StepSharpness* sharpness) {
    const bool sharp = creases && sharpness && creases->hasSharpness() && !options.linear;
    refineLevelPositions(mesh, topology, bases, options, lists, sharp ? sharpness : nullptr);
    if (!topology.hasUVTopology || uvsAllZero(mesh.uvs)) return;
    const Corners corners(mesh, lists);
    facePoints(mesh, mesh.faceUVIndices, mesh.uvs, bases.uvFacePointBase);
    uvEdgePoints(topology, bases, mesh.uvs);
    // One texture coordinate everywhere stays that point.
    const bool sharpUVs = sharp && !topology.hasUniformUVs;
    if (sharpUVs)
        applySharpUVEdgePoints(*sharpness, topology.edges, bases.uvEdgePointBase, mesh.uvs);
    if (options.linear) return;
    faceSums(corners, lists.uvs, mesh.uvs, bases.uvFacePointBase, topology.uvInfos);
    uvEdgeSums(corners, topology, lists.uvs, mesh.uvs, topology.uvInfos);
    std::vector<CreaseUVPoint> uvPlan;
    if (sharpUVs)
        uvPlan = planCreaseUVs(*sharpness, topology.edges, topology.uvInfos, mesh, lists.vertices);
    smoothPoints(topology.uvInfos, bases.uvFacePointBase, options.hardUVBoundary, mesh.uvs);
    applyCreaseVertices(uvPlan, mesh.uvs);
}

}  // namespace qelsubd
