// Walking the fan of a corner across joined edges, in both directions.
#include "topology/CornerFans.h"

#include <cstdint>

namespace qelsubd {

namespace {

struct FanWalker {
    const MeshArrays& mesh;
    const Topology& topology;
    FanSpace space;
    std::vector<uint8_t> visited;  // per corner

    FanWalker(const MeshArrays& m, const Topology& t, FanSpace s)
        : mesh(m), topology(t), space(s), visited(m.faceVertexIndices.size(), 0) {}

    const std::vector<int>& list() const {
        return space == FanSpace::Vertices ? mesh.faceVertexIndices : mesh.faceUVIndices;
    }

    bool joined(const EdgeInfo& e) const {
        return space == FanSpace::Vertices ? !e.isBoundary : !e.isUVBoundary;
    }

    // The corner across the edge of `face` leaving corner `edgeCorner`, at the
    // same vertex: `ahead` is the corner after the edge's start in the other
    // face (the edge leaves our corner), otherwise its start. False at an
    // edge that joins nothing.
    bool across(int face, int edgeCorner, bool ahead, int& g, int& gc) const {
        const EdgeInfo& e =
            topology.edges[topology.cornerEdges[mesh.faceOffsets[face] + edgeCorner]];
        if (!joined(e)) return false;
        const bool fromFace0 = e.face0 == face && e.corner0 == edgeCorner;
        g = fromFace0 ? e.face1 : e.face0;
        gc = fromFace0 ? e.corner1 : e.corner0;
        if (ahead) gc = (gc + 1) % mesh.faceVertexCounts[g];
        return true;
    }

    // Visits every corner of the fan of corner `start` of `face`.
    template <class Visit>
    void walk(int face, int start, Visit visit) {
        const int first = mesh.faceOffsets[face] + start;
        const int index = list()[first];
        visited[first] = 1;
        visit(first);
        for (const bool ahead : {true, false}) {
            int f = face, c = start;
            for (;;) {
                const int n = mesh.faceVertexCounts[f];
                int g, gc;
                if (!across(f, ahead ? c : (c + n - 1) % n, ahead, g, gc)) break;
                const int next = mesh.faceOffsets[g] + gc;
                if (visited[next] || list()[next] != index) break;
                visited[next] = 1;
                visit(next);
                f = g;
                c = gc;
            }
        }
    }
};

size_t indexCount(const MeshArrays& mesh, FanSpace space) {
    return space == FanSpace::Vertices ? mesh.positions.size() : mesh.uvs.size();
}

}  // namespace

bool hasSplitFans(const MeshArrays& mesh, const Topology& topology, FanSpace space) {
    FanWalker walker(mesh, topology, space);
    std::vector<uint8_t> seen(indexCount(mesh, space), 0);
    const std::vector<int>& list = walker.list();
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const int offset = mesh.faceOffsets[f];
        for (int i = 0; i < mesh.faceVertexCounts[f]; ++i) {
            if (walker.visited[offset + i]) continue;
            uint8_t& fan = seen[list[offset + i]];
            if (fan) return true;
            fan = 1;
            walker.walk(f, i, [](int) {});
        }
    }
    return false;
}

int splitFans(MeshArrays& mesh, const Topology& topology, FanSpace space, int count,
              std::vector<int>& origins) {
    FanWalker walker(mesh, topology, space);
    std::vector<uint8_t> seen(indexCount(mesh, space), 0);
    std::vector<int> renamed;
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const int offset = mesh.faceOffsets[f];
        for (int i = 0; i < mesh.faceVertexCounts[f]; ++i) {
            if (walker.visited[offset + i]) continue;
            const int index = walker.list()[offset + i];
            uint8_t& fan = seen[index];
            renamed.clear();
            walker.walk(f, i, [&renamed](int corner) { renamed.push_back(corner); });
            if (!fan) {
                fan = 1;
                continue;
            }
            std::vector<int>& list =
                space == FanSpace::Vertices ? mesh.faceVertexIndices : mesh.faceUVIndices;
            for (int corner : renamed) list[corner] = count;
            origins.push_back(index);
            ++count;
        }
    }
    return count;
}

}  // namespace qelsubd
