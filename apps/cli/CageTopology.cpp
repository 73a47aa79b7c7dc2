/*
 * Builds an edge table for a polygon mesh and derives per-vertex and per-texture-coordinate facts
 * from it. A first pass over the face corners merges those with the same unordered vertex pair
 * into one edge and notes for each corner the edge that leaves it. The later passes work from that
 * table: directions, then valences and boundary flags, then corner flags and face counts, and last
 * the manifold test, which needs the direction flags and face counts to be complete. The mesh must
 * come with its face offsets computed, since corners are addressed as offset plus position in the
 * face.
 */
#include "cli/CageTopology.h"

#include <cstdint>
#include <unordered_map>

namespace qelsubd::cli {

namespace {

// Packs the pair with lo in the upper half: (1, 2) gives 0x100000002. Going through uint32_t keeps
// a negative hi from sign-extending over lo. Callers order the pair first, so both directions of
// an edge give one key.
std::uint64_t edgeKey(int lo, int hi) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(lo)) << 32) |
           static_cast<std::uint32_t>(hi);
}

// Without texture coordinates the vertex index stands in, so both sides of an edge agree and
// isSeam() stays false.
int cornerUV(const ControlMesh& mesh, int corner) {
    return mesh.hasUVs() ? mesh.faceUVIndices[corner] : mesh.faceVertexIndices[corner];
}

void addCorner(const ControlMesh& mesh, int face, int corner, CageTopology& topology,
               std::unordered_map<std::uint64_t, int>& lookup) {
    const int n = mesh.faceVertexCounts[face];
    const int here = mesh.faceOffsets[face] + corner;
    const int next = mesh.faceOffsets[face] + (corner + 1) % n;
    const int a = mesh.faceVertexIndices[here];
    const int b = mesh.faceVertexIndices[next];
    // For corners at vertices 7 then 3, forward is false: lo is 3, hi is 7, and uvLo is taken from
    // the next corner. That way uvLo[0] and uvLo[1] belong to the same vertex whichever way each
    // face runs the edge.
    const bool forward = a <= b;
    const int lo = forward ? a : b;
    const int hi = forward ? b : a;
    const int uvLo = cornerUV(mesh, forward ? here : next);
    const int uvHi = cornerUV(mesh, forward ? next : here);

    // The offered value is the index a new edge would get. emplace leaves an existing entry alone,
    // so found.first->second is the right index either way.
    const auto found = lookup.emplace(edgeKey(lo, hi), static_cast<int>(topology.edges.size()));
    if (found.second) {
        CageEdge edge;
        edge.lo = lo;
        edge.hi = hi;
        topology.edges.push_back(edge);
    }
    const int e = found.first->second;
    CageEdge& edge = topology.edges[e];
    // The arrays hold two faces, but uses goes on counting: a third face leaves them as they are
    // and makes isManifold() false.
    if (edge.uses < 2) {
        edge.faces[edge.uses] = face;
        edge.uvLo[edge.uses] = uvLo;
        edge.uvHi[edge.uses] = uvHi;
    }
    ++edge.uses;
    topology.cornerEdges[here] = e;
}

void markDirections(const ControlMesh& mesh, CageTopology& topology) {
    // An edge met twice in the same direction breaks the fan walks.
    std::vector<signed char> firstDirection(topology.edges.size(), 0);
    for (int f = 0; f < mesh.numFaces(); ++f)
        for (int c = 0; c < mesh.faceVertexCounts[f]; ++c) {
            const int e = topology.cornerEdges[mesh.faceOffsets[f] + c];
            // The first direction met is kept per edge, with 0 for not met yet. Faces that run an
            // edge as 3, 7 and 7, 3 give 1 and -1 and pass; 3, 7 in both flags the edge.
            const signed char direction = topology.runsForward(mesh, f, c) ? 1 : -1;
            if (firstDirection[e] == 0)
                firstDirection[e] = direction;
            else if (firstDirection[e] == direction)
                topology.edges[e].sameDirection = true;
        }
}

void countValences(const ControlMesh& mesh, CageTopology& topology) {
    const size_t uvCount = static_cast<size_t>(mesh.hasUVs() ? mesh.numUVs() : mesh.numVertices());
    topology.vertexValence.assign(static_cast<size_t>(mesh.numVertices()), 0);
    topology.vertexBoundary.assign(static_cast<size_t>(mesh.numVertices()), 0);
    topology.uvValence.assign(uvCount, 0);
    topology.uvBoundary.assign(uvCount, 0);
    for (const CageEdge& edge : topology.edges) {
        ++topology.vertexValence[edge.lo];
        ++topology.vertexValence[edge.hi];
        // Side 0 is filled for every edge, because a corner created it. Side 1 is a separate
        // texture edge just at a seam: with uvLo 5 and 5 but uvHi 8 and 9, coordinate 5 gains two
        // and 8 and 9 gain one each.
        ++topology.uvValence[edge.uvLo[0]];
        ++topology.uvValence[edge.uvHi[0]];
        if (edge.isSeam()) {
            ++topology.uvValence[edge.uvLo[1]];
            ++topology.uvValence[edge.uvHi[1]];
        }
        if (edge.isBoundary())
            topology.vertexBoundary[edge.lo] = topology.vertexBoundary[edge.hi] = 1;
        // On a boundary edge side 1 is still -1, and the test on uvLo ends the loop before it is
        // used as an index.
        if (edge.isBoundary() || edge.isSeam())
            for (int side = 0; side < 2 && edge.uvLo[side] >= 0; ++side)
                topology.uvBoundary[edge.uvLo[side]] = topology.uvBoundary[edge.uvHi[side]] = 1;
    }
}

void markCorners(const ControlMesh& mesh, CageTopology& topology) {
    topology.vertexCorner.assign(static_cast<size_t>(mesh.numVertices()), 0);
    topology.vertexFaces.assign(static_cast<size_t>(mesh.numVertices()), 0);
    for (int f = 0; f < mesh.numFaces(); ++f) {
        const int n = mesh.faceVertexCounts[f];
        for (int c = 0; c < n; ++c) {
            const int corner = mesh.faceOffsets[f] + c;
            // Adding n before the modulo keeps the index from going negative: corner 0 of a quad
            // gives 3.
            const int previous = mesh.faceOffsets[f] + (c + n - 1) % n;
            const int v = mesh.faceVertexIndices[corner];
            ++topology.vertexFaces[v];
            if (topology.edges[topology.cornerEdges[corner]].isBoundary() &&
                topology.edges[topology.cornerEdges[previous]].isBoundary())
                topology.vertexCorner[v] = 1;
        }
    }
}

// The corner of the face across edge `e` (seen from `face`) at which the
// same edge leaves; -1 at a boundary.
int otherSideCorner(const ControlMesh& mesh, const CageTopology& topology, int e, int face,
                    int& otherFace) {
    const CageEdge& edge = topology.edges[e];
    if (edge.uses != 2) return -1;
    otherFace = edge.faces[0] == face ? edge.faces[1] : edge.faces[0];
    const int n = mesh.faceVertexCounts[otherFace];
    for (int c = 0; c < n; ++c)
        if (topology.cornerEdges[mesh.faceOffsets[otherFace] + c] == e) return c;
    return -1;
}

// Walks the faces around the vertex at (face, corner), both ways from the
// start, and counts them.
int fanSize(const ControlMesh& mesh, const CageTopology& topology, int face, int corner,
            int limit) {
    // The start face counts as one. No walk goes on past limit + 1 faces, which ends it on tangled
    // connectivity and still gives a result that differs from the expected count.
    int visited = 1;
    int f = face;
    int c = corner;
    bool closed = false;
    while (visited <= limit) {
        int g = -1;
        const int leaving = topology.cornerEdges[mesh.faceOffsets[f] + c];
        const int other = otherSideCorner(mesh, topology, leaving, f, g);
        // g equals f when both uses of the edge lie in one face, so there is no neighbour to step
        // to.
        if (other < 0 || g == f) break;
        f = g;
        // The neighbour runs the shared edge the other way, so the vertex is at the end of that
        // edge, one corner further on. This holds just for edges without sameDirection.
        c = (other + 1) % mesh.faceVertexCounts[g];
        if (f == face && c == corner) {
            closed = true;
            break;
        }
        ++visited;
    }
    // A closed ring has met its faces already; the second walk would count them again.
    if (closed) return visited;
    f = face;
    c = corner;
    while (visited <= limit) {
        int g = -1;
        const int n = mesh.faceVertexCounts[f];
        // The walk back crosses the edge that enters the corner. In the neighbour that edge leaves
        // the vertex, so the corner found is used as it is.
        const int entering = topology.cornerEdges[mesh.faceOffsets[f] + (c + n - 1) % n];
        const int other = otherSideCorner(mesh, topology, entering, f, g);
        if (other < 0 || g == f) break;
        f = g;
        c = other;
        ++visited;
    }
    return visited;
}

void markManifoldVertices(const ControlMesh& mesh, CageTopology& topology) {
    topology.vertexManifold.assign(static_cast<size_t>(mesh.numVertices()), 1);
    std::vector<int> boundaryEdges(static_cast<size_t>(mesh.numVertices()), 0);
    for (const CageEdge& edge : topology.edges) {
        if (!edge.isManifold())
            topology.vertexManifold[edge.lo] = topology.vertexManifold[edge.hi] = 0;
        if (edge.isBoundary()) {
            ++boundaryEdges[edge.lo];
            ++boundaryEdges[edge.hi];
        }
    }
    std::vector<char> walked(static_cast<size_t>(mesh.numVertices()), 0);
    for (int f = 0; f < mesh.numFaces(); ++f)
        for (int c = 0; c < mesh.faceVertexCounts[f]; ++c) {
            const int v = mesh.faceVertexIndices[mesh.faceOffsets[f] + c];
            // One start per vertex is enough. Vertices already ruled out are skipped because the
            // walk relies on consistently directed edges.
            if (walked[v] || !topology.vertexManifold[v]) continue;
            walked[v] = 1;
            const int faces = topology.vertexFaces[v];
            // One closed fan has no boundary edge at the vertex and one open fan has two. Two
            // closed fans of 4 faces that touch at a tip also have none, but the walk reaches 4 of
            // the 8 faces, so the vertex fails.
            if ((boundaryEdges[v] != 0 && boundaryEdges[v] != 2) ||
                fanSize(mesh, topology, f, c, faces) != faces)
                topology.vertexManifold[v] = 0;
        }
}

}  // namespace

// Must use the same comparison as addCorner, ties included, or directions would not match the
// stored lo and hi.
bool CageTopology::runsForward(const ControlMesh& mesh, int face, int corner) const {
    const int n = mesh.faceVertexCounts[face];
    const int a = mesh.faceVertexIndices[mesh.faceOffsets[face] + corner];
    const int b = mesh.faceVertexIndices[mesh.faceOffsets[face] + (corner + 1) % n];
    return a <= b;
}

CageTopology buildCageTopology(const ControlMesh& mesh) {
    CageTopology topology;
    topology.cornerEdges.assign(static_cast<size_t>(mesh.numCorners()), -1);
    std::unordered_map<std::uint64_t, int> lookup;
    // Each corner adds at most one edge, so the table does not rehash while it fills.
    lookup.reserve(2 * static_cast<size_t>(mesh.numCorners()));
    for (int f = 0; f < mesh.numFaces(); ++f)
        for (int c = 0; c < mesh.faceVertexCounts[f]; ++c) addCorner(mesh, f, c, topology, lookup);
    markDirections(mesh, topology);
    countValences(mesh, topology);
    markCorners(mesh, topology);
    markManifoldVertices(mesh, topology);
    return topology;
}

}  // namespace qelsubd::cli
