// Walking the fan of a corner across joined edges, in both directions.
#include "topology/CornerFans.h"

#include <cstdint>

namespace qelsubd {

namespace {

struct FanWalker {
    const ConnectivityInput& in;
    const Topology& topology;
    const int* list;  // corner vertices or texture coordinates
    bool uvSpace;
    std::vector<uint8_t> visited;  // per corner

    FanWalker(const ConnectivityInput& i, const Topology& t, FanSpace space, size_t corners)
        : in(i),
          topology(t),
          list(space == FanSpace::Vertices ? i.faceVertexIndices : i.faceUVIndices),
          uvSpace(space == FanSpace::UVs),
          visited(corners, 0) {}

    int next(int face, int c) const { return c + 1 == in.faceVertexCounts[face] ? 0 : c + 1; }
    int previous(int face, int c) const { return c == 0 ? in.faceVertexCounts[face] - 1 : c - 1; }
    const EdgeInfo& edgeAt(int face, int c) const {
        return topology.edges[topology.cornerEdges[in.faceOffsets[face] + c]];
    }

    // Crosses edge e, which leaves corner edgeCorner of `face`, to the other
    // face: (g, gc) is where e leaves it. False when e joins nothing here.
    bool cross(const EdgeInfo& e, int face, int edgeCorner, int& g, int& gc) const {
        if (uvSpace ? e.isUVBoundary : e.isBoundary) return false;
        const bool fromFace0 = e.face0 == face && e.corner0 == edgeCorner;
        g = fromFace0 ? e.face1 : e.face0;
        gc = fromFace0 ? e.corner1 : e.corner0;
        return true;
    }

    // Visits every corner of the fan of corner `start` of `face` as
    // visit(face, corner, leaving edge, entering edge).
    template <class Visit>
    void walk(int face, int start, Visit visit) {
        const int index = list[in.faceOffsets[face] + start];
        const EdgeInfo* leaving = &edgeAt(face, start);
        const EdgeInfo* entering = &edgeAt(face, previous(face, start));
        visited[in.faceOffsets[face] + start] = 1;
        visit(face, start, *leaving, *entering);
        // Ahead: across the leaving edge, to the corner after it.
        int f = face, c = start, g, gc;
        while (cross(*leaving, f, c, g, gc)) {
            const int at = next(g, gc);
            const int k = in.faceOffsets[g] + at;
            if (visited[k] || list[k] != index) break;
            visited[k] = 1;
            entering = leaving;
            leaving = &edgeAt(g, at);
            visit(g, at, *leaving, *entering);
            f = g;
            c = at;
        }
        // Back: across the entering edge of the start, to where it leaves.
        f = face;
        c = previous(face, start);
        entering = &edgeAt(face, c);
        while (cross(*entering, f, c, g, gc)) {
            const int k = in.faceOffsets[g] + gc;
            if (visited[k] || list[k] != index) break;
            visited[k] = 1;
            leaving = entering;
            const int before = previous(g, gc);
            entering = &edgeAt(g, before);
            visit(g, gc, *leaving, *entering);
            f = g;
            c = before;
        }
    }
};

// One walk around a vertex fan, ahead across leaving edges and then back
// across entering edges, that counts its corners and, in texture space, the
// runs of corners between texture boundaries. A fan (run) holds all of its
// vertex's (texture coordinate's) edges exactly when it has as many edges as
// the valence: as many as corners when closed, one more when open. So one
// walk per vertex tells whether anything has a second fan.
class FanCount {
public:
    FanCount(const ConnectivityInput& in, const Topology& t, bool withUVs)
        : in_(in), t_(t), withUVs_(withUVs) {}

    void walk(int face, int start) {
        int f = face, c = start, count = 1;
        run_ = uvAt(face, start);
        runCorners_ = 1;
        firstRun_ = -1;
        bool closed = false, closedAcrossSeam = false;
        for (;;) {
            const EdgeInfo& e = edgeAt(f, c);
            if (e.isBoundary) break;
            cross(e, f, c);
            if (++c == in_.faceVertexCounts[f]) c = 0;
            if (f == face && c == start) {
                closed = true;
                closedAcrossSeam = e.isUVBoundary;
                break;
            }
            if (e.isUVBoundary) endRun(f, c);
            ++runCorners_;
            ++count;
        }
        if (closed) {
            checkVertex(face, start, count, true);
            if (firstRun_ < 0)
                checkRun(run_, runCorners_, !closedAcrossSeam);
            else if (closedAcrossSeam)
                checkRun(run_, runCorners_, false), checkRun(firstUV_, firstRun_, false);
            else
                checkRun(run_, runCorners_ + firstRun_, false);
            return;
        }
        // Open: the first run goes on behind the start.
        if (firstRun_ >= 0) checkRun(run_, runCorners_, false);
        run_ = uvAt(face, start);
        runCorners_ = firstRun_ >= 0 ? firstRun_ : runCorners_;
        firstRun_ = -2;  // every run from here on is checked when it ends
        f = face;
        c = start;
        for (;;) {
            const int before = c == 0 ? in_.faceVertexCounts[f] - 1 : c - 1;
            const EdgeInfo& e = edgeAt(f, before);
            if (e.isBoundary) break;
            c = before;
            cross(e, f, c);
            if (e.isUVBoundary) endRun(f, c);
            ++runCorners_;
            ++count;
        }
        checkRun(run_, runCorners_, false);
        checkVertex(face, start, count, false);
    }

    bool vertexSplit = false;
    bool uvSplit = false;

private:
    const EdgeInfo& edgeAt(int f, int c) const {
        return t_.edges[t_.cornerEdges[in_.faceOffsets[f] + c]];
    }
    int uvAt(int f, int c) const {
        return withUVs_ ? in_.faceUVIndices[in_.faceOffsets[f] + c] : -1;
    }
    // To the other face of e, at the corner where e leaves it.
    static void cross(const EdgeInfo& e, int& f, int& c) {
        const bool fromFace0 = e.face0 == f && e.corner0 == c;
        const int g = fromFace0 ? e.face1 : e.face0;
        c = fromFace0 ? e.corner1 : e.corner0;
        f = g;
    }
    // A texture boundary ends the run so far; (f, c) starts the next one.
    void endRun(int f, int c) {
        if (firstRun_ == -1) {
            firstRun_ = runCorners_;
            firstUV_ = run_;
        } else {
            checkRun(run_, runCorners_, false);
        }
        run_ = uvAt(f, c);
        runCorners_ = 0;
    }
    void checkVertex(int face, int start, int corners, bool closed) {
        const int v = in_.faceVertexIndices[in_.faceOffsets[face] + start];
        vertexSplit = vertexSplit || t_.vertexInfos[v].valence != (closed ? corners : corners + 1);
    }
    void checkRun(int uv, int corners, bool closed) {
        if (!withUVs_) return;
        uvSplit = uvSplit || t_.uvInfos[uv].valence != (closed ? corners : corners + 1);
    }

    const ConnectivityInput& in_;
    const Topology& t_;
    bool withUVs_;
    int run_ = -1;
    int runCorners_ = 0;
    int firstRun_ = -1;  // corners of the run the walk started in, once it ended ahead
    int firstUV_ = -1;
};

}  // namespace

FanCheck checkFans(const MeshArrays& mesh, const Topology& topology, bool withUVs) {
    const ConnectivityInput in = connectivityInputOf(mesh);
    FanCount count(in, topology, withUVs);
    std::vector<uint8_t> walked(mesh.positions.size(), 0);
    for (int f = 0; f < in.numFaces && !count.vertexSplit; ++f) {
        const int* list = in.faceVertexIndices + in.faceOffsets[f];
        for (int i = 0; i < in.faceVertexCounts[f]; ++i) {
            if (walked[list[i]]) continue;
            walked[list[i]] = 1;
            count.walk(f, i);
        }
    }
    return {count.vertexSplit, !count.vertexSplit && count.uvSplit};
}

void splitFans(MeshArrays& mesh, const Topology& topology, FanSpace space, int count,
               std::vector<int>& origins) {
    const ConnectivityInput in = connectivityInputOf(mesh);
    FanWalker walker(in, topology, space, mesh.faceVertexIndices.size());
    std::vector<int>& list =
        space == FanSpace::Vertices ? mesh.faceVertexIndices : mesh.faceUVIndices;
    std::vector<uint8_t> seen(space == FanSpace::Vertices ? mesh.positions.size() : mesh.uvs.size(),
                              0);
    std::vector<int> renamed;
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const int offset = mesh.faceOffsets[f];
        for (int i = 0; i < mesh.faceVertexCounts[f]; ++i) {
            if (walker.visited[offset + i]) continue;
            const int index = list[offset + i];
            renamed.clear();
            walker.walk(f, i, [&](int g, int c, const EdgeInfo&, const EdgeInfo&) {
                renamed.push_back(mesh.faceOffsets[g] + c);
            });
            if (!seen[index]) {
                seen[index] = 1;
                continue;
            }
            for (int corner : renamed) list[corner] = count;
            origins.push_back(index);
            ++count;
        }
    }
}

}  // namespace qelsubd
