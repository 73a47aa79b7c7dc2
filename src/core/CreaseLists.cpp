// The creases and holes of the current mesh as whole lists, for hosts that
// carry them on (a writer of another format, a copy into another object).
#include <memory>

#include "core/QelSubdImpl.h"

namespace {

// In the ids the other calls show: the caller's on an unrefined split mesh.
std::unique_ptr<qelsubd::Creases> creasesOf(const QelSubd* object) {
    const auto* impl = dynamic_cast<const qelsubd::QelSubdImpl*>(object);
    return impl ? std::make_unique<qelsubd::Creases>(impl->shownCreases()) : nullptr;
}

}  // namespace

void QelSubd::getSharpEdges(std::vector<int>& vertexPairs, std::vector<float>& sharpness) const {
    vertexPairs.clear();
    sharpness.clear();
    const std::unique_ptr<qelsubd::Creases> c = creasesOf(this);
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
    const std::unique_ptr<qelsubd::Creases> c = creasesOf(this);
    if (!c) return;
    for (const qelsubd::SharpVertex& vertex : c->vertices) {
        vertices.push_back(vertex.vertex);
        sharpness.push_back(vertex.sharpness);
    }
}

void QelSubd::getHoleFaces(std::vector<int>& faces) const {
    const std::unique_ptr<qelsubd::Creases> c = creasesOf(this);
    faces = c ? c->holes : std::vector<int>();
}
