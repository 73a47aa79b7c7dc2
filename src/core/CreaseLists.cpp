// The creases and holes of the current mesh as whole lists, for hosts that
// carry them on (a writer of another format, a copy into another object).
#include "core/ShownCreases.h"

void QelSubd::getSharpEdges(std::vector<int>& vertexPairs, std::vector<float>& sharpness) const {
    vertexPairs.clear();
    sharpness.clear();
    const qelsubd::ShownCreases c(this);
    if (!c) return;
    for (const qelsubd::SharpEdge& edge : c->edges) {
        vertexPairs.push_back(edge.lo);
        vertexPairs.push_back(edge.hi);
        sharpness.push_back(edge.sharpness);
    }
}

void QelSubd::getSharpVertices(std::vector<int>& vertices, std::vector<float>& sharpness) const {
    vertices.clear();
    sharpness.clear();
    const qelsubd::ShownCreases c(this);
    if (!c) return;
    for (const qelsubd::SharpVertex& vertex : c->vertices) {
        vertices.push_back(vertex.vertex);
        sharpness.push_back(vertex.sharpness);
    }
}

void QelSubd::getHoleFaces(std::vector<int>& faces) const {
    const qelsubd::ShownCreases c(this);
    faces = c ? c->holes : std::vector<int>();
}
