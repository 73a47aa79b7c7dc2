// Crease rules over the smooth results of one step. Only points at sharp
// edges and vertices are touched, so a mesh without sharpness refines as
// before, bit for bit. Vertices and texture coordinates differ only in the
// ends they collect; the rules over them are one.
#include "refine/CreaseRules.h"

#include <algorithm>

#include "refine/CreaseScheme.h"

namespace qelsubd {

namespace {

// An edge's ends in the space of vertices or of texture coordinates; false
// for a boundary of the space.
bool vertexEndsOf(const EdgeInfo& e, int& a, int& b) {
    a = e.vertexLo;
    b = e.vertexHi;
    return !e.isBoundary;
}

bool uvEndsOf(const EdgeInfo& e, int& a, int& b) {
    a = e.uvLo0;
    b = e.uvHi0;
    return !e.isUVBoundary;
}

// Both ends of every sharp edge that is no boundary of the space.
template <class Ends>
std::vector<SharpEnd> sharpEdgeEnds(const StepSharpness& step, const std::vector<EdgeInfo>& edges,
                                    Ends endsOf) {
    std::vector<SharpEnd> ends;
    for (size_t id = 0; id < step.byEdge.size(); ++id) {
        const float s = step.byEdge[id];
        int a = 0;
        int b = 0;
        if (s <= 0.0f || !endsOf(edges[id], a, b)) continue;
        ends.push_back({a, b, s});
        ends.push_back({b, a, s});
    }
    return ends;
}

// The sharp edges' points over the smooth ones at `base`.
template <class Point, class Ends>
void sharpenEdgePoints(const StepSharpness& step, const std::vector<EdgeInfo>& edges, int base,
                       std::vector<Point>& points, Ends ends) {
    for (size_t id = 0; id < step.byEdge.size(); ++id) {
        const float s = step.byEdge[id];
        int a = 0;
        int b = 0;
        if (s <= 0.0f || !ends(edges[id], a, b)) continue;
        Point& point = points[base + id];
        point = creaseEdgePoint(edgeMidpointRule(points[a], points[b]), point, s);
    }
}

// Calls f(sharpness, far end) for each of a point's sharp ends, in order.
struct EndsOfPoint {
    const SharpEnd* ends;
    int count;
    template <class F>
    void operator()(F f) const {
        for (int k = 0; k < count; ++k) f(ends[k].sharpness, ends[k].other);
    }
};

// A corner's ends are unset (0): it reads none of them.
template <class Point>
Point sharpPoint(CreaseRule rule, const Point& v, const int* creaseEnds,
                 const std::vector<Point>& points) {
    return sharpVertexPoint(rule, v, points[creaseEnds[0]], points[creaseEnds[1]]);
}

void sortByPoint(std::vector<SharpEnd>& ends) {
    std::stable_sort(ends.begin(), ends.end(),
                     [](const SharpEnd& x, const SharpEnd& y) { return x.point < y.point; });
}

// `ends` are grouped by point here, each group in the order given.
template <class Point, class Info>
std::vector<CreasePoint<Point>> planCreasePoints(std::vector<SharpEnd> ends,
                                                 const std::vector<Info>& records,
                                                 const std::vector<Point>& points) {
    sortByPoint(ends);
    std::vector<CreasePoint<Point>> plan;
    for (size_t first = 0; first < ends.size();) {
        size_t last = first;
        while (last < ends.size() && ends[last].point == ends[first].point) ++last;
        const int v = ends[first].point;
        const SharpEnd* group = ends.data() + first;
        const int count = static_cast<int>(last - first);
        first = last;
        if (static_cast<size_t>(v) >= records.size() || records[v].valence < 2) continue;
        const bool boundary = records[v].isBoundary != 0;
        const EndsOfPoint sharpness{group, count};
        int parentEnds[2] = {0, 0};
        int childEnds[2] = {0, 0};
        const CreaseRule parent = chooseCreaseRule<float>(sharpness, boundary, 0, parentEnds);
        const CreaseRule child = chooseCreaseRule<float>(sharpness, boundary, 1, childEnds);
        if (parent == CreaseRule::Smooth) continue;
        const Point& point = points[v];
        CreasePoint<Point> p;
        p.index = v;
        p.childSmooth = child == CreaseRule::Smooth;
        p.parentPoint = sharpPoint(parent, point, parentEnds, points);
        p.childPoint = p.childSmooth ? point : sharpPoint(child, point, childEnds, points);
        p.weight = parent == child ? 1.0f : transitionWeight<float>(sharpness);
        plan.push_back(p);
    }
    return plan;
}

template <class Point>
void applyPlan(const std::vector<CreasePoint<Point>>& plan, std::vector<Point>& points) {
    for (const CreasePoint<Point>& p : plan) {
        Point& point = points[p.index];
        const Point child = p.childSmooth ? point : p.childPoint;
        point = transitionPoint(p.parentPoint, child, p.weight);
    }
}

}  // namespace

std::vector<SharpEnd> vertexSharpEnds(const StepSharpness& step,
                                      const std::vector<EdgeInfo>& edges) {
    std::vector<SharpEnd> ends = sharpEdgeEnds(step, edges, vertexEndsOf);
    for (size_t v = 0; v < step.byVertex.size(); ++v)
        if (step.byVertex[v] > 0.0f) ends.push_back({static_cast<int>(v), -1, step.byVertex[v]});
    return ends;
}

// A sharp vertex makes every texture coordinate at it sharp; the vertex's
// corners name them, each once.
std::vector<SharpEnd> uvSharpEnds(const StepSharpness& step, const std::vector<EdgeInfo>& edges,
                                  const MeshArrays& mesh, const CornerLists* vertexCorners) {
    std::vector<SharpEnd> ends = sharpEdgeEnds(step, edges, uvEndsOf);
    if (step.byVertex.empty()) return ends;
    std::vector<uint8_t> seen(mesh.uvs.size(), 0);
    auto addCorner = [&](int q, float s) {
        const int t = mesh.faceUVIndices[static_cast<size_t>(q)];
        if (seen[t]) return;
        seen[t] = 1;
        ends.push_back({t, -1, s});
    };
    if (!vertexCorners) {
        for (size_t q = 0; q < mesh.faceVertexIndices.size(); ++q) {
            const int v = mesh.faceVertexIndices[q];
            const float s = static_cast<size_t>(v) < step.byVertex.size() ? step.byVertex[v] : 0;
            if (s > 0.0f) addCorner(static_cast<int>(q), s);
        }
        return ends;
    }
    const int vertices =
        std::min(static_cast<int>(step.byVertex.size()), vertexCorners->pointCount());
    for (int v = 0; v < vertices; ++v) {
        if (step.byVertex[v] <= 0.0f) continue;
        for (int k = vertexCorners->offsets[v]; k < vertexCorners->offsets[v + 1]; ++k)
            addCorner(vertexCorners->corners[k], step.byVertex[v]);
    }
    return ends;
}

void applySharpEdgePoints(const StepSharpness& step, const std::vector<EdgeInfo>& edges,
                          int edgePointBase, std::vector<Float3>& positions) {
    sharpenEdgePoints(step, edges, edgePointBase, positions, vertexEndsOf);
}

void applySharpUVEdgePoints(const StepSharpness& step, const std::vector<EdgeInfo>& edges,
                            int uvEdgePointBase, std::vector<Float2>& uvs) {
    sharpenEdgePoints(step, edges, uvEdgePointBase, uvs, uvEndsOf);
}

std::vector<CreaseVertexPoint> planCreaseVertices(const StepSharpness& step,
                                                  const std::vector<EdgeInfo>& edges,
                                                  const std::vector<VertexInfo>& records,
                                                  const std::vector<Float3>& positions) {
    return planCreasePoints(vertexSharpEnds(step, edges), records, positions);
}

std::vector<CreaseUVPoint> planCreaseUVs(const StepSharpness& step,
                                         const std::vector<EdgeInfo>& edges,
                                         const std::vector<UVInfo>& records, const MeshArrays& mesh,
                                         const CornerLists& vertexCorners) {
    return planCreasePoints(uvSharpEnds(step, edges, mesh, &vertexCorners), records, mesh.uvs);
}

void applyCreaseVertices(const std::vector<CreaseVertexPoint>& plan, std::vector<Float3>& points) {
    applyPlan(plan, points);
}

void applyCreaseVertices(const std::vector<CreaseUVPoint>& plan, std::vector<Float2>& points) {
    applyPlan(plan, points);
}

}  // namespace qelsubd
