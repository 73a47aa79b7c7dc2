// Sharpness and holes from the host: checked whole before any of it is
// stored, and the evaluations' refusal of what they cannot evaluate yet.
#include <algorithm>
#include <cmath>

#include "base/Messages.h"
#include "core/CallerCreases.h"
#include "core/QelSubdImpl.h"
#include "core/ShownCreases.h"

namespace qelsubd {

namespace {

bool sharpnessAcceptable(float s) { return std::isfinite(s) && s >= 0.0f; }

bool arraysUsable(const char* call, int count, const void* a, const void* b) {
    if (count < 0) {
        reportMessage("Subd::%s() refused: negative count %d\n", call, count);
        return false;
    }
    if (count > 0 && (!a || !b)) {
        reportMessage("Subd::%s() refused: null array\n", call);
        return false;
    }
    return true;
}

void emptyRecords(RecordSlots& slots, std::size_t budget, int faces, bool resize) {
    if (slots.budget() != budget)
        slots.setBudget(budget);
    else if (!resize)
        slots.invalidate();
    if (resize) slots.resize(faces);
}

}  // namespace

bool QelSubdImpl::setEdgeSharpnessChecked(int count, const int* pairs, const float* sharpness) {
    const char* call = "setEdgeSharpness";
    if (!arraysUsable(call, count, pairs, sharpness)) return false;
    const int vertices = shownVertexCount();
    std::vector<SharpEdge> changes;
    for (int i = 0; i < count; ++i) {
        const int a = pairs[2 * i];
        const int b = pairs[2 * i + 1];
        for (int v : {a, b}) {
            if (v < 0 || v >= vertices) {
                reportMessage("Subd::%s() refused: %d is not a vertex of the mesh\n", call, v);
                return false;
            }
        }
        // A face that names a vertex twice in a row has such a side, but no
        // edge joins a vertex to itself: the text and OBJ readers refuse it.
        if (a == b) {
            reportMessage("Subd::%s() refused: (%d, %d) is not an edge of the mesh\n", call, a, b);
            return false;
        }
        if (!sharpnessAcceptable(sharpness[i])) {
            reportMessage(
                "Subd::%s() refused: sharpness %g of edge (%d, %d) is negative or not "
                "finite\n",
                call, static_cast<double>(sharpness[i]), a, b);
            return false;
        }
        changes.push_back({std::min(a, b), std::max(a, b), sharpness[i]});
    }
    std::vector<SharpEdge> working;
    const int missing = workingSharpEdges(shownIds(), mesh, changes, working);
    if (missing >= 0) {
        reportMessage("Subd::%s() refused: (%d, %d) is not an edge of the mesh\n", call,
                      pairs[2 * missing], pairs[2 * missing + 1]);
        return false;
    }
    creases.setEdges(working);
    creasesChanged();
    return true;
}

bool QelSubdImpl::setVertexSharpnessChecked(int count, const int* vertices,
                                            const float* sharpness) {
    const char* call = "setVertexSharpness";
    if (!arraysUsable(call, count, vertices, sharpness)) return false;
    std::vector<SharpVertex> changes;
    for (int i = 0; i < count; ++i) {
        const int v = vertices[i];
        if (v < 0 || v >= shownVertexCount()) {
            reportMessage("Subd::%s() refused: %d is not a vertex of the mesh\n", call, v);
            return false;
        }
        if (!sharpnessAcceptable(sharpness[i])) {
            reportMessage(
                "Subd::%s() refused: sharpness %g of vertex %d is negative or not "
                "finite\n",
                call, static_cast<double>(sharpness[i]), v);
            return false;
        }
        changes.push_back({v, sharpness[i]});
    }
    creases.setVertices(workingSharpVertices(shownIds(), changes));
    creasesChanged();
    return true;
}

bool QelSubdImpl::setFaceHolesChecked(int count, const int* faces, bool hole) {
    const char* call = "setFaceHoles";
    if (!arraysUsable(call, count, faces, faces)) return false;
    for (int i = 0; i < count; ++i) {
        if (faces[i] < 0 || faces[i] >= mesh.faceCount()) {
            reportMessage("Subd::%s() refused: %d is not a face of the mesh\n", call, faces[i]);
            return false;
        }
    }
    creases.setHoles(std::vector<int>(faces, faces + count), hole);
    creasesChanged();
    return true;
}

const CallerIds& QelSubdImpl::shownIds() const {
    static const CallerIds none;
    return showsCallerIds() ? callerIds : none;
}

int QelSubdImpl::shownVertexCount() const {
    return showsCallerIds() ? callerIds.vertexCount : static_cast<int>(mesh.positions.size());
}

Creases QelSubdImpl::shownCreases() const {
    return showsCallerIds() ? callerCreases(callerIds, creases) : creases;
}

void QelSubdImpl::creasesChanged() {
    creases.markCreasedFaces(mesh);
    discardPositionCaches(true);
    holeReported->store(false);
    creaseReported->store(false);
}

// A semi-sharp face is refused whole when any of its sub-faces would be.
CutFace QelSubdImpl::creasedVerdict(int cell) {
    ensureSharpCut();
    const CutFace kind = sharpCut->cut.faces[cell];
    return kind == CutFace::SemiSharp ? sharpCut->semiSharp.verdict[cell] : kind;
}

bool QelSubdImpl::cellIsEvaluable(int cell) {
    if (creases.empty()) return true;
    if (creases.isHole(cell)) {
        if (!holeReported->exchange(true))
            reportMessage("Subd::eval() called on hole face %d\n", cell);
        return false;
    }
    if (!creases.isCreased(cell)) return true;
    const CutFace kind = creasedVerdict(cell);
    if (kind == CutFace::Exact) return true;
    if (!creaseReported->exchange(true))
        reportMessage("Subd::eval() on face %d: %s not evaluated yet\n", cell,
                      refusedKindName(kind));
    return false;
}

// Built under buildMutex, which the topology build takes too: that comes
// first. After a position update only the points are made again, so an
// animated mesh does not pay for the cut's and the levels' topology at
// every frame.
void QelSubdImpl::ensureSharpCut() {
    SharpCutState& state = sharpCut;
    if (state.built.load(std::memory_order_acquire)) return;
    ensureTopology();
    std::lock_guard<std::mutex> lock(buildMutex);
    if (state.built.load(std::memory_order_relaxed)) return;
    const bool refresh = state.onlyPointsStale;
    if (refresh) {
        std::copy(mesh.positions.begin(), mesh.positions.end(), state.cut.mesh.positions.begin());
        refreshCutCopies(state.cut);
        refreshSemiSharpPoints(mesh.positions, state.semiSharp);
    } else {
        buildSharpCut(mesh, topology, creases, state.cut);
        buildSemiSharpLevels(mesh, creases, state.cut, state.semiSharp);
    }
    emptyCutRecords(!refresh);
    state.onlyPointsStale = false;
    state.built.store(true, std::memory_order_release);
}

// The cut's records take the same budget as the mesh's own; a new cut has
// new slots, a refreshed one the same slots, emptied.
void QelSubdImpl::emptyCutRecords(bool resize) {
    SharpCutState& state = sharpCut;
    const std::vector<SemiSharpLevel>& levels = state.semiSharp.levels;
    if (resize) {
        state.levelRecords.clear();
        for (size_t l = 0; l < levels.size(); ++l)
            state.levelRecords.push_back(std::make_unique<RecordSlots>());
    }
    const std::size_t budget = records.budget();
    emptyRecords(state.records, budget, state.cut.mesh.faceCount(), resize);
    for (size_t l = 0; l < levels.size(); ++l)
        emptyRecords(*state.levelRecords[l], budget, levels[l].cut.mesh.faceCount(), resize);
}

GatherMesh gatherMeshOf(const SharpCut& cut) {
    return {cut.mesh, cut.topology, cut.fixedVertices.data(),
            cut.fixedUVs.empty() ? nullptr : cut.fixedUVs.data(),
            cut.movingUVCorners.empty() ? nullptr : cut.movingUVCorners.data()};
}

bool QelSubdImpl::fetchCellPatch(const EvalMesh& plain, int cell, double& u, double& v,
                                 PatchSource& source) {
    if (!creases.isCreased(cell)) return fetchPositionPatch(plain, cell, u, v, source);
    ensureSharpCut();
    SharpCutState& state = sharpCut;
    // A face of other than four corners is refused by the cut mesh's fetch,
    // with its message.
    if (state.cut.faces[cell] != CutFace::SemiSharp || mesh.faceVertexCounts[cell] != 4) {
        return fetchPositionPatch({gatherMeshOf(state.cut), state.records}, cell, u, v, source);
    }
    SemiSharpPoint at;
    if (!locateSemiSharp(state.semiSharp, cell, u, v, at)) return false;
    const size_t level = static_cast<size_t>(at.level);
    const EvalMesh local{gatherMeshOf(state.semiSharp.levels[level].cut),
                         *state.levelRecords[level]};
    u = at.u;
    v = at.v;
    if (!fetchPositionPatch(local, at.face, u, v, source)) return false;
    source.cell = cell;
    source.derivativeScale = static_cast<double>(2 << at.level);
    source.origin = state.semiSharp.origin;
    return true;
}

}  // namespace qelsubd

namespace {

qelsubd::QelSubdImpl* implOf(QelSubd* object) {
    return dynamic_cast<qelsubd::QelSubdImpl*>(object);
}

}  // namespace

bool QelSubd::setEdgeSharpness(int count, const int* vertexPairs, const float* sharpness) {
    qelsubd::QelSubdImpl* impl = implOf(this);
    return impl && impl->setEdgeSharpnessChecked(count, vertexPairs, sharpness);
}

bool QelSubd::setVertexSharpness(int count, const int* vertices, const float* sharpness) {
    qelsubd::QelSubdImpl* impl = implOf(this);
    return impl && impl->setVertexSharpnessChecked(count, vertices, sharpness);
}

bool QelSubd::setFaceHoles(int count, const int* faces, bool hole) {
    qelsubd::QelSubdImpl* impl = implOf(this);
    return impl && impl->setFaceHolesChecked(count, faces, hole);
}

float QelSubd::getEdgeSharpness(int vertex0, int vertex1) const {
    const qelsubd::ShownCreases c(this);
    return c ? c->edgeSharpness(vertex0, vertex1) : 0.0f;
}

float QelSubd::getVertexSharpness(int vertex) const {
    const qelsubd::ShownCreases c(this);
    return c ? c->vertexSharpness(vertex) : 0.0f;
}

bool QelSubd::isFaceHole(int face) const {
    const qelsubd::ShownCreases c(this);
    return c && c->isHole(face);
}

int QelSubd::getNumSharpEdges() const {
    const qelsubd::ShownCreases c(this);
    return c ? static_cast<int>(c->edges.size()) : 0;
}

int QelSubd::getNumSharpVertices() const {
    const qelsubd::ShownCreases c(this);
    return c ? static_cast<int>(c->vertices.size()) : 0;
}

int QelSubd::getNumHoleFaces() const {
    const qelsubd::ShownCreases c(this);
    return c ? static_cast<int>(c->holes.size()) : 0;
}

bool QelSubd::isFaceEvaluable(int face) const {
    const auto* impl = dynamic_cast<const qelsubd::QelSubdImpl*>(this);
    if (!impl || face < 0 || face >= impl->mesh.faceCount()) return false;
    if (impl->creases.isHole(face)) return false;
    if (!impl->creases.isCreased(face)) return true;
    auto* writable = const_cast<qelsubd::QelSubdImpl*>(impl);
    qelsubd::SharedLockGuard guard(writable->meshLock);
    return writable->creasedVerdict(face) == qelsubd::CutFace::Exact;
}
