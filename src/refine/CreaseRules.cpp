// Crease rules over the smooth results of one step. Only points at sharp
// edges and vertices are touched, so a mesh without sharpness refines as
// before, bit for bit.
#include "refine/CreaseRules.h"

#include <algorithm>

#include "refine/SubdivisionRules.h"

namespace qelsubd {

namespace {

enum class Rule { Smooth, Crease, Corner };

// One sharp edge seen from one of its ends.
struct SharpEnd {
    int vertex;
    int other;  // -1 for the vertex's own sharpness
    float sharpness;
};

float lowered(float s) { return s >= kInfiniteSharpness ? s : s - 1.0f; }

Float3 blend(const Float3& a, const Float3& b, float wa) {
    Float3 r;
    for (int k = 0; k < 3; ++k) r[k] = wa * a[k] + (1.0f - wa) * b[k];
    return r;
}

// The rule of a vertex from the sharpness at it after `steps` (0 or 1)
// lowerings. On the boundary the boundary edges already make the crease;
// any sharpness beyond them makes a corner.
Rule ruleOf(const SharpEnd* ends, int count, bool boundary, int steps, int* creaseEnds) {
    int sharpEdges = 0;
    bool sharpVertex = false;
    for (int k = 0; k < count; ++k) {
        const float s = steps ? lowered(ends[k].sharpness) : ends[k].sharpness;
        if (s <= 0.0f) continue;
        if (ends[k].other < 0) {
            sharpVertex = true;
        } else {
            if (sharpEdges < 2) creaseEnds[sharpEdges] = ends[k].other;
            ++sharpEdges;
        }
    }
    if (sharpVertex || sharpEdges >= 3 || (boundary && sharpEdges >= 1)) return Rule::Corner;
    return sharpEdges == 2 ? Rule::Crease : Rule::Smooth;
}

Float3 sharpPoint(Rule rule, const Float3& v, const int* creaseEnds,
                  const std::vector<Float3>& positions) {
    if (rule == Rule::Corner) return v;
    const Float3& a = positions[creaseEnds[0]];
    const Float3& b = positions[creaseEnds[1]];
    Float3 p;
    for (int k = 0; k < 3; ++k) p[k] = 0.75f * v[k] + 0.125f * (a[k] + b[k]);
    return p;
}

// The average sharpness of what this step makes smooth: the weight of this
// level's rule where it gives way to a smoother one.
float transitionWeight(const SharpEnd* ends, int count) {
    float sum = 0.0f;
    int transitions = 0;
    for (int k = 0; k < count; ++k) {
        const float s = ends[k].sharpness;
        if (s > 0.0f && lowered(s) <= 0.0f) {
            sum += s;
            ++transitions;
        }
    }
    return transitions ? sum / static_cast<float>(transitions) : 1.0f;
}

std::vector<SharpEnd> sharpEnds(const Creases& creases, const StepSharpness& step,
                                const std::vector<EdgeInfo>& edges) {
    std::vector<SharpEnd> ends;
    for (size_t id = 0; id < step.byEdge.size(); ++id) {
        const float s = step.byEdge[id];
        // A boundary edge is a crease already.
        if (s <= 0.0f || edges[id].isBoundary) continue;
        ends.push_back({edges[id].vertexLo, edges[id].vertexHi, s});
        ends.push_back({edges[id].vertexHi, edges[id].vertexLo, s});
    }
    for (const SharpVertex& v : creases.vertices) ends.push_back({v.vertex, -1, v.sharpness});
    std::stable_sort(ends.begin(), ends.end(),
                     [](const SharpEnd& x, const SharpEnd& y) { return x.vertex < y.vertex; });
    return ends;
}

}  // namespace

void applySharpEdgePoints(const StepSharpness& step, const std::vector<EdgeInfo>& edges,
                          int edgePointBase, std::vector<Float3>& positions) {
    for (size_t id = 0; id < step.byEdge.size(); ++id) {
        const float s = step.byEdge[id];
        if (s <= 0.0f || edges[id].isBoundary) continue;
        const Float3 mid =
            edgeMidpointRule(positions[edges[id].vertexLo], positions[edges[id].vertexHi]);
        Float3& point = positions[edgePointBase + id];
        point = s >= 1.0f ? mid : blend(mid, point, s);
    }
}

std::vector<CreaseVertexPoint> planCreaseVertices(const Creases& creases, const StepSharpness& step,
                                                  const std::vector<EdgeInfo>& edges,
                                                  const std::vector<VertexInfo>& records,
                                                  const std::vector<Float3>& positions) {
    const std::vector<SharpEnd> ends = sharpEnds(creases, step, edges);
    std::vector<CreaseVertexPoint> plan;
    for (size_t first = 0; first < ends.size();) {
        size_t last = first;
        while (last < ends.size() && ends[last].vertex == ends[first].vertex) ++last;
        const int v = ends[first].vertex;
        const SharpEnd* group = ends.data() + first;
        const int count = static_cast<int>(last - first);
        first = last;
        if (static_cast<size_t>(v) >= records.size() || records[v].valence < 2) continue;
        const bool boundary = records[v].isBoundary != 0;
        int parentEnds[2] = {0, 0};
        int childEnds[2] = {0, 0};
        const Rule parent = ruleOf(group, count, boundary, 0, parentEnds);
        const Rule child = ruleOf(group, count, boundary, 1, childEnds);
        if (parent == Rule::Smooth) continue;
        const Float3& point = positions[v];
        CreaseVertexPoint p;
        p.vertex = v;
        p.childSmooth = child == Rule::Smooth;
        p.parentPoint = sharpPoint(parent, point, parentEnds, positions);
        p.childPoint = p.childSmooth ? point : sharpPoint(child, point, childEnds, positions);
        p.weight = parent == child ? 1.0f : transitionWeight(group, count);
        plan.push_back(p);
    }
    return plan;
}

void applyCreaseVertices(const std::vector<CreaseVertexPoint>& plan,
                         std::vector<Float3>& positions) {
    for (const CreaseVertexPoint& p : plan) {
        Float3& point = positions[p.vertex];
        const Float3 child = p.childSmooth ? point : p.childPoint;
        point = p.weight >= 1.0f ? p.parentPoint : blend(p.parentPoint, child, p.weight);
    }
}

}  // namespace qelsubd
