// Cutting the neighbourhood of some faces out of a mesh.
#include "refine/LocalMesh.h"

#include <algorithm>

namespace qelsubd {

namespace {

// The faces at each vertex, as offsets into one list.
struct VertexFaces {
    // One entry more than there are vertices: the faces of v lie in `faces` from first[v] up to,
    // but not including, first[v + 1].
    std::vector<int> first;
    std::vector<int> faces;
};

// Counts the faces per vertex, turns the counts into starts, then fills. Triangles 0 1 2 and 2 1 3
// give starts 0, 1, 3, 5, 6 and faces 0, 0 1, 0 1, 1. Every index must be a valid vertex.
VertexFaces vertexFacesOf(const MeshArrays& mesh) {
    VertexFaces vf;
    vf.first.assign(mesh.positions.size() + 1, 0);
    // Counting one slot higher lets the running sum below leave each vertex's start, not its end,
    // at its own index.
    for (int v : mesh.faceVertexIndices) ++vf.first[static_cast<size_t>(v) + 1];
    for (size_t v = 1; v < vf.first.size(); ++v) vf.first[v] += vf.first[v - 1];
    vf.faces.resize(mesh.faceVertexIndices.size());
    // A moving write position per vertex, kept apart so that `first` still holds the starts
    // afterwards.
    std::vector<int> next(vf.first.begin(), vf.first.end() - 1);
    for (int f = 0; f < mesh.faceCount(); ++f)
        for (int c = 0; c < mesh.faceVertexCounts[f]; ++c)
            vf.faces[next[mesh.faceVertexIndices[mesh.faceOffsets[f] + c]]++] = f;
    return vf;
}

// Returns the faces in the order they are met, each once. The caller marks the seeds in `taken`
// beforehand; otherwise they would turn up in the ring as well.
std::vector<int> ringAround(const MeshArrays& mesh, const VertexFaces& vf,
                            const std::vector<int>& faces, std::vector<uint8_t>& taken) {
    std::vector<int> ring;
    for (int f : faces) {
        for (int c = 0; c < mesh.faceVertexCounts[f]; ++c) {
            const int v = mesh.faceVertexIndices[mesh.faceOffsets[f] + c];
            for (int k = vf.first[v]; k < vf.first[v + 1]; ++k) {
                const int g = vf.faces[k];
                if (taken[g]) continue;
                taken[g] = 1;
                ring.push_back(g);
            }
        }
    }
    return ring;
}

// The cast turns a negative index into a huge one, so a crease that names a vertex outside the
// mesh gets -1 and is dropped like one at an unkept vertex.
int renumbered(const std::vector<int>& newIds, int v) {
    return static_cast<size_t>(v) < newIds.size() ? newIds[v] : -1;
}

}  // namespace

std::vector<int> facesAround(const MeshArrays& mesh, const std::vector<int>& seeds) {
    const VertexFaces vf = vertexFacesOf(mesh);
    std::vector<uint8_t> taken(static_cast<size_t>(mesh.faceCount()), 0);
    for (int f : seeds) taken[f] = 1;
    std::vector<int> kept = seeds;
    const std::vector<int> ring = ringAround(mesh, vf, seeds, taken);
    kept.insert(kept.end(), ring.begin(), ring.end());
    std::sort(kept.begin(), kept.end());
    return kept;
}

namespace {

// Renumbers the marked points (0 marks one, -1 none) in their old order and
// copies them.
template <class Point>
void keepMarked(std::vector<int>& ids, const std::vector<Point>& from, std::vector<Point>& to) {
    to.reserve(static_cast<size_t>(std::count(ids.begin(), ids.end(), 0)));
    for (size_t k = 0; k < ids.size(); ++k) {
        if (ids[k] < 0) continue;
        // The mark becomes the new index: 0, -1, 0 turns into 0, -1, 1.
        ids[k] = static_cast<int>(to.size());
        to.push_back(from[k]);
    }
}

}  // namespace

// Marks the points in use, renumbers them, then copies faces and creases through the new numbers.
// `out` is cleared before the source is fully read, so `mesh` and `creases` must not be its own
// members.
void extractLocalMesh(const MeshArrays& mesh, const Creases& creases, const std::vector<int>& faces,
                      LocalMesh& out) {
    std::vector<int> vertexIds(mesh.positions.size(), -1);
    std::vector<int> uvIds(mesh.uvs.size(), -1);
    bool uvsInRange = true;
    size_t corners = 0;
    for (int f : faces) {
        const int n = mesh.faceVertexCounts[f];
        corners += static_cast<size_t>(n);
        for (int c = 0; c < n; ++c) {
            const int corner = mesh.faceOffsets[f] + c;
            vertexIds[mesh.faceVertexIndices[corner]] = 0;
            const int uv = mesh.faceUVIndices[corner];
            if (static_cast<size_t>(uv) < uvIds.size())
                uvIds[uv] = 0;
            else
                uvsInRange = false;
        }
    }
    // Indices out of range keep their meaning only against the whole list.
    if (!uvsInRange) std::fill(uvIds.begin(), uvIds.end(), 0);
    MeshArrays& m = out.mesh;
    m = MeshArrays();
    // Old order kept, so the crease lists stay sorted.
    keepMarked(vertexIds, mesh.positions, m.positions);
    keepMarked(uvIds, mesh.uvs, m.uvs);
    // The inverse of vertexIds; each kept vertex has its own new number, so every entry gets
    // filled.
    out.pointsFrom.resize(m.positions.size());
    for (size_t v = 0; v < vertexIds.size(); ++v)
        if (vertexIds[v] >= 0) out.pointsFrom[vertexIds[v]] = static_cast<int>(v);
    m.faceVertexCounts.reserve(faces.size());
    m.faceIds.reserve(faces.size());
    m.faceVertexIndices.reserve(corners);
    m.faceUVIndices.reserve(corners);
    for (int f : faces) {
        const int n = mesh.faceVertexCounts[f];
        m.faceVertexCounts.push_back(n);
        // An empty faceIds means that faces are their own ids, so the old index is recorded before
        // the renumbering loses it.
        m.faceIds.push_back(mesh.faceIds.empty() ? f : mesh.faceIds[f]);
        for (int c = 0; c < n; ++c) {
            const int corner = mesh.faceOffsets[f] + c;
            m.faceVertexIndices.push_back(vertexIds[mesh.faceVertexIndices[corner]]);
            const int uv = mesh.faceUVIndices[corner];
            m.faceUVIndices.push_back(uvsInRange ? uvIds[uv] : uv);
        }
    }
    m.rebuildFaceOffsets();

    Creases& c = out.creases;
    c = Creases();
    for (const SharpEdge& e : creases.edges) {
        const int lo = renumbered(vertexIds, e.lo);
        const int hi = renumbered(vertexIds, e.hi);
        // Renumbering keeps the old order, so an edge with lo below hi stays that way.
        if (lo >= 0 && hi >= 0) c.edges.push_back({lo, hi, e.sharpness});
    }
    for (const SharpVertex& v : creases.vertices) {
        const int id = renumbered(vertexIds, v.vertex);
        if (id >= 0) c.vertices.push_back({id, v.sharpness});
    }
    // Marks belong to face numbers, which have changed, so they are found anew from the finished
    // local mesh.
    c.markCreasedFaces(m);
}

}  // namespace qelsubd
