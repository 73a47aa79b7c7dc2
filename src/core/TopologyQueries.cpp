// Edges, vertex and texture-coordinate places, the logical layout and the
// faces the evaluations take, read from the library's own topology and told
// in the ids the other queries speak.
#include <algorithm>
#include <utility>

#include "core/QelSubdImpl.h"
#include "patch/EigenSource.h"

namespace qelsubd {

namespace {

/// The corner lists the edges are told in.
struct ShownLists {
    const std::vector<int>& vertices;
    const std::vector<int>& uvs;
};

// The result refers to vectors inside `impl` and copies nothing, so it must not outlive them or a
// change to the mesh.
ShownLists shownLists(const QelSubdImpl& impl, bool repaired) {
    if (!repaired && impl.showsCallerIds())
        return {impl.callerIds.faceVertexIndices, impl.callerIds.faceUVIndices};
    return {impl.mesh.faceVertexIndices, impl.mesh.faceUVIndices};
}

/// The shown edges with what the texture facts need besides: the texture
/// coordinates of each edge's second side.
struct ShownEdges {
    std::vector<QelSubd::Edge> edges;
    // One entry per face corner: the index in `edges` of the side running from that corner to the
    // next one of its face.
    std::vector<int> cornerEdges;
    std::vector<int> secondUVLo;
    std::vector<int> secondUVHi;
};

// Folds face sides into shown edges. `addSide` has to run once for each side of each face before
// `finish`, because seams and crowded edges can be judged only from complete side counts.
class EdgeCollector {
public:
    EdgeCollector(const QelSubdImpl& impl, ShownLists lists, ShownEdges& out)
        : impl_(impl), lists_(lists), out_(out) {
        const Topology& t = impl.topology;
        // Several edges of the library's mesh share a shown pair where it cut
        // an edge or split a vertex: they fold into one.
        merge_ = t.cutEdgeCount > 0 || &lists.vertices != &impl.mesh.faceVertexIndices;
        shownOf_.assign(t.edges.size(), -1);
        if (merge_) pairs_.reserve(2 * static_cast<int>(t.edges.size()));
        out_.cornerEdges.assign(impl.mesh.faceVertexIndices.size(), -1);
    }

    // `here` and `next` are positions in the flat corner lists, not vertex ids. The smaller id is
    // stored first and the texture indices follow it: a side from vertex 7 to vertex 3 gives lo 3,
    // hi 7, uvLo from `next` and uvHi from `here`.
    void addSide(int face, int here, int next) {
        const int a = lists_.vertices[here];
        const int b = lists_.vertices[next];
        const bool forward = a <= b;
        const int e = shownEdge(impl_.topology.cornerEdges[here], std::min(a, b), std::max(a, b));
        out_.cornerEdges[here] = e;
        // Bound only after `shownEdge`, which may grow `edges` and move its elements.
        QelSubd::Edge& edge = out_.edges[e];
        const int uvLo = lists_.uvs[forward ? here : next];
        const int uvHi = lists_.uvs[forward ? next : here];
        if (edge.faceSides == 0) {
            edge.faces[0] = face;
            edge.uvLo = uvLo;
            edge.uvHi = uvHi;
            firstForward_[e] = forward;
        } else {
            if (edge.faceSides == 1) {
                edge.faces[1] = face;
                out_.secondUVLo[e] = uvLo;
                out_.secondUVHi[e] = uvHi;
            }
            // Two neighbouring faces wound alike run along their common edge in opposite
            // directions, so a side with the first one's direction means the windings disagree.
            if (forward == static_cast<bool>(firstForward_[e])) edge.nonManifold = true;
        }
        ++edge.faceSides;
    }

    void finish() {
        for (size_t e = 0; e < out_.edges.size(); ++e) {
            QelSubd::Edge& edge = out_.edges[e];
            if (edge.faceSides > 2) edge.nonManifold = true;
            // Only an edge with exactly two sides can be a seam. Differing at one end is enough:
            // sides with coordinates (4, 5) and (4, 9) form a seam.
            edge.textureSeam = edge.faceSides == 2 &&
                               (edge.uvLo != out_.secondUVLo[e] || edge.uvHi != out_.secondUVHi[e]);
        }
    }

private:
    // `shownOf_` remembers the answer per library edge. When merging, two library edges showing
    // the pair (2, 3) get one index: the first creates it, the second finds it in `pairs_`.
    // `newEdge` touches neither container, which keeps both references valid.
    int shownEdge(int libraryEdge, int lo, int hi) {
        int& shown = shownOf_[static_cast<size_t>(libraryEdge)];
        if (shown >= 0) return shown;
        if (merge_) {
            int& found = pairs_.findOrInsert(lo, hi);
            if (found < 0) found = newEdge(lo, hi);
            shown = found;
        } else {
            shown = newEdge(lo, hi);
        }
        return shown;
    }

    // The three side arrays grow together with `edges`, since one index addresses them all.
    int newEdge(int lo, int hi) {
        QelSubd::Edge edge;
        edge.lo = lo;
        edge.hi = hi;
        out_.edges.push_back(edge);
        out_.secondUVLo.push_back(-1);
        out_.secondUVHi.push_back(-1);
        firstForward_.push_back(0);
        return static_cast<int>(out_.edges.size()) - 1;
    }

    const QelSubdImpl& impl_;
    ShownLists lists_;
    ShownEdges& out_;
    bool merge_ = false;
    std::vector<int> shownOf_;  // per edge of the library's topology
    EdgeLookup pairs_;
    std::vector<char> firstForward_;
};

// Topology comes first because the collector sizes its tables from it. Faces are walked in order,
// so shown edges are numbered by first appearance.
ShownEdges shownEdges(QelSubdImpl& impl, bool repaired) {
    impl.ensureTopology();
    ShownEdges out;
    EdgeCollector collector(impl, shownLists(impl, repaired), out);
    const MeshArrays& mesh = impl.mesh;
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const int first = mesh.faceOffsets[f];
        const int n = mesh.faceVertexCounts[f];
        for (int c = 0; c < n; ++c) collector.addSide(f, first + c, first + (c + 1) % n);
    }
    collector.finish();
    return out;
}

bool inRange(int index, size_t count) { return index >= 0 && static_cast<size_t>(index) < count; }

bool beyondLimit(int corners) { return corners != 4 && corners > kMaxRingIds; }

}  // namespace

// The first obstacle found wins: a creased face at a vertex of too high valence reports
// ValenceTooHigh. The range test must stay first, as everything below indexes by `face`. No mesh
// lock is taken here; the public calls below hold it shared.
QelSubd::FaceEvaluation faceEvaluationOf(QelSubdImpl& impl, int face) {
    using Verdict = QelSubd::FaceEvaluation;
    if (face < 0 || face >= impl.mesh.faceCount() || impl.creases.isHole(face))
        return Verdict::Hole;
    impl.ensureTopology();
    const int first = impl.mesh.faceOffsets[face];
    const int n = impl.mesh.faceVertexCounts[face];
    for (int c = 0; c < n; ++c) {
        const int v = impl.mesh.faceVertexIndices[first + c];
        // Beyond the eigenstructures the local refinement evaluates, up to
        // what a walk around the vertex holds.
        if (impl.topology.vertexInfos[static_cast<size_t>(v)].valence > kMaxRingIds)
            return Verdict::ValenceTooHigh;
    }
    if (beyondLimit(n)) return Verdict::TooManyCorners;
    if (impl.evaluationCreases().isCreased(face) &&
        impl.creased->verdict(impl.creasedMesh(), face) != CutFace::Exact)
        return Verdict::Creased;
    return Verdict::Evaluates;
}

}  // namespace qelsubd

using qelsubd::implOf;

// Both outputs are emptied up front, so without an implementation the caller gets empty lists
// rather than old contents.
void QelSubd::getEdges(std::vector<Edge>& edges, std::vector<int>& cornerEdges, bool repaired) {
    edges.clear();
    cornerEdges.clear();
    qelsubd::QelSubdImpl* impl = implOf(this);
    if (!impl) return;
    qelsubd::ShownEdges shown = qelsubd::shownEdges(*impl, repaired);
    edges = std::move(shown.edges);
    cornerEdges = std::move(shown.cornerEdges);
}

// Valence and boundary come from the edges, `faceCorners` and `corner` from a second walk over the
// faces, all in the shown ids.
void QelSubd::getVertexTopology(std::vector<VertexTopology>& vertices) {
    vertices.clear();
    qelsubd::QelSubdImpl* found = implOf(this);
    if (!found) return;
    qelsubd::QelSubdImpl& impl = *found;
    const qelsubd::ShownEdges shown = qelsubd::shownEdges(impl, false);
    vertices.assign(static_cast<size_t>(getNumVertices(false)), VertexTopology());
    for (const Edge& edge : shown.edges) {
        ++vertices[edge.lo].valence;
        ++vertices[edge.hi].valence;
        if (edge.isBoundary()) vertices[edge.lo].boundary = vertices[edge.hi].boundary = true;
        if (edge.nonManifold) vertices[edge.lo].manifold = vertices[edge.hi].manifold = false;
    }
    // A vertex the build split has faces in several fans (or named twice by
    // one face).
    if (impl.showsCallerIds())
        for (int origin : impl.callerIds.vertexOrigins) vertices[origin].manifold = false;
    const qelsubd::ShownLists lists = qelsubd::shownLists(impl, false);
    const qelsubd::MeshArrays& mesh = impl.mesh;
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const int first = mesh.faceOffsets[f];
        const int n = mesh.faceVertexCounts[f];
        for (int c = 0; c < n; ++c) {
            VertexTopology& vertex = vertices[lists.vertices[first + c]];
            ++vertex.faceCorners;
            // The side leaving a corner is stored at that corner, the arriving one at the corner
            // before. Adding n - 1 steps back with wrap-around: corner 0 of 4 finds corner 3. One
            // face with both sides on the boundary makes the vertex a corner.
            const int before = first + (c + n - 1) % n;
            if (shown.edges[shown.cornerEdges[first + c]].isBoundary() &&
                shown.edges[shown.cornerEdges[before]].isBoundary())
                vertex.corner = true;
        }
    }
}

void QelSubd::getUVTopology(std::vector<UVTopology>& uvs) {
    uvs.clear();
    qelsubd::QelSubdImpl* impl = implOf(this);
    if (!impl) return;
    const qelsubd::ShownEdges shown = qelsubd::shownEdges(*impl, false);
    uvs.assign(static_cast<size_t>(getNumUVs()), UVTopology());
    // Unusable texture indices name no coordinate.
    const auto mark = [&uvs](int uv, bool boundary) {
        if (!qelsubd::inRange(uv, uvs.size())) return;
        ++uvs[uv].valence;
        if (boundary) uvs[uv].boundary = true;
    };
    for (size_t e = 0; e < shown.edges.size(); ++e) {
        const Edge& edge = shown.edges[e];
        const bool boundary = edge.isBoundary() || edge.textureSeam;
        mark(edge.uvLo, boundary);
        mark(edge.uvHi, boundary);
        // At a seam the two sides are separate edges in texture space. With coordinates (4, 5) and
        // (4, 9), coordinate 4 gains two edges, 5 and 9 one each, and all three become boundary.
        // Other edges count once.
        if (!edge.textureSeam) continue;
        mark(shown.secondUVLo[e], true);
        mark(shown.secondUVHi[e], true);
    }
}

// A count of 4 gives one logical face with corner -1, any other count one per corner. Counts of 4,
// 3 and 4 give five logical faces and `firstLogicalFace` 0, 1, 4.
void QelSubd::getLogicalLayout(std::vector<LogicalFace>& logicalFaces,
                               std::vector<int>& firstLogicalFace) {
    logicalFaces.clear();
    firstLogicalFace.clear();
    const qelsubd::QelSubdImpl* impl = implOf(this);
    if (!impl) return;
    std::vector<int> counts;
    if (impl->refinedDepth == 0) {
        counts = impl->mesh.faceVertexCounts;
    } else {
        // Once refined, the base counts come from differences of neighbouring offsets. The test on
        // `f + 1` also copes with an empty list, where size - 1 would wrap.
        const std::vector<int>& offsets = impl->firstStep.baseFaceOffsets;
        for (size_t f = 0; f + 1 < offsets.size(); ++f)
            counts.push_back(offsets[f + 1] - offsets[f]);
    }
    firstLogicalFace.reserve(counts.size());
    for (size_t f = 0; f < counts.size(); ++f) {
        const int base = static_cast<int>(f);
        firstLogicalFace.push_back(static_cast<int>(logicalFaces.size()));
        if (counts[f] == 4)
            logicalFaces.push_back({base, -1});
        else
            for (int c = 0; c < counts[f]; ++c) logicalFaces.push_back({base, c});
    }
}

int QelSubd::getMaxValence() { return qelsubd::kMaxValence; }

QelSubd::FaceEvaluation QelSubd::getFaceEvaluation(int face) {
    qelsubd::QelSubdImpl* impl = implOf(this);
    if (!impl) return FaceEvaluation::Hole;
    // Keeps the mesh in place during the check, as `faceEvaluationOf` takes no mesh lock itself.
    qelsubd::SharedLockGuard guard(impl->meshLock);
    return qelsubd::faceEvaluationOf(*impl, face);
}

bool QelSubd::isFaceUVEvaluable(int face) {
    qelsubd::QelSubdImpl* found = implOf(this);
    if (!found) return false;
    qelsubd::QelSubdImpl& impl = *found;
    qelsubd::SharedLockGuard guard(impl.meshLock);
    // This call also rejects a `face` out of range and sees to the topology, so it must precede
    // the reads below.
    if (qelsubd::faceEvaluationOf(impl, face) != FaceEvaluation::Evaluates) return false;
    // Without usable texture indices the evaluation gives the first
    // coordinate: nothing to exceed.
    const qelsubd::Topology& topology = impl.topology;
    if (!topology.hasUVTopology) return true;
    // Beside no crease the local refinement takes texture coordinates too.
    const int limit =
        impl.evaluationCreases().isCreased(face) ? qelsubd::kMaxValence : qelsubd::kMaxRingIds;
    const int first = impl.mesh.faceOffsets[face];
    for (int c = 0; c < impl.mesh.faceVertexCounts[face]; ++c) {
        const int uv = impl.mesh.faceUVIndices[first + c];
        if (topology.uvInfos[static_cast<size_t>(uv)].valence > limit) return false;
    }
    return true;
}
