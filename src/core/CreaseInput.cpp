// Sharpness and holes from the host: checked whole before any of it is
// stored.
#include <algorithm>
#include <cmath>

#include "base/Messages.h"
#include "core/CallerCreases.h"
#include "core/HardCorners.h"
#include "core/QelSubdImpl.h"
#include "core/ShownCreases.h"

namespace qelsubd {

namespace {

// The finite test turns away NaN and both infinities, so infinite sharpness cannot come in through
// these setters; zero passes.
bool sharpnessAcceptable(float s) { return std::isfinite(s) && s >= 0.0f; }

// Null arrays are refused only when there is something to read: a count of 0 passes with null
// pointers, and the setter then runs to its end with an empty list.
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

}  // namespace

// Reads pairs as 2 * count ids, edge i at 2i and 2i + 1, in the numbering the caller sees. Every
// return of false comes before creases is touched, so one bad entry leaves all of the old
// sharpness in place.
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
        // The lower id goes first whichever way the caller names the edge: (7, 3) is kept as lo 3,
        // hi 7.
        changes.push_back({std::min(a, b), std::max(a, b), sharpness[i]});
    }
    std::vector<SharpEdge> working;
    // Each pass of the loop above adds exactly one change, so the index returned here also finds
    // the pair in the caller's array, and the message can show it in the caller's own order.
    const int missing = workingSharpEdges(shownIds(), mesh, changes, working);
    if (missing >= 0) {
        reportMessage("Subd::%s() refused: (%d, %d) is not an edge of the mesh\n", call,
                      pairs[2 * missing], pairs[2 * missing + 1]);
        return false;
    }
    creases.setEdges(working);
    // Has to follow setEdges: the new values may have overwritten the infinite sharpness of a cut
    // edge, which is put back here before anything is derived from the lists.
    keepRepairSharpness();
    creasesChanged();
    return true;
}

// Follows the same course as the edge setter, but needs no lookup that can fail: an id in range is
// enough, and its sharpness goes to every copy of a split vertex.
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
    keepRepairSharpness();
    creasesChanged();
    return true;
}

bool QelSubdImpl::setFaceHolesChecked(int count, const int* faces, bool hole) {
    const char* call = "setFaceHoles";
    // There is only one array here, so it stands in for both pointers of the check.
    if (!arraysUsable(call, count, faces, faces)) return false;
    for (int i = 0; i < count; ++i) {
        // Faces are tested against the working mesh directly, since hole ids are the same in both
        // numberings.
        if (faces[i] < 0 || faces[i] >= mesh.faceCount()) {
            reportMessage("Subd::%s() refused: %d is not a face of the mesh\n", call, faces[i]);
            return false;
        }
    }
    creases.setHoles(std::vector<int>(faces, faces + count), hole);
    creasesChanged();
    return true;
}

// Returns a reference, so the empty ids must outlive the call; hence the one static object.
const CallerIds& QelSubdImpl::shownIds() const {
    static const CallerIds none;
    return showsCallerIds() ? callerIds : none;
}

// Splitting a vertex adds positions but no caller id. If one of 8 vertices became two, the mesh
// has 9 positions, yet id 8 is still refused while caller ids are shown.
int QelSubdImpl::shownVertexCount() const {
    return showsCallerIds() ? callerIds.vertexCount : static_cast<int>(mesh.positions.size());
}

Creases QelSubdImpl::shownCreases() const {
    return showsCallerIds() ? callerCreases(callerIds, creases) : creases;
}

void QelSubdImpl::keepRepairSharpness() {
    if (showsCallerIds()) addRepairSharpness(callerIds, mesh, creases);
}

// Runs after the lists are final, because the hard corners are built from a copy of creases and
// would otherwise carry the old values.
void QelSubdImpl::creasesChanged() {
    creases.markCreasedFaces(mesh);
    refreshHardCorners();
    discardPositionCaches(true);
    creased->resetMessages();
}

// hardCornerCreases leaves its output alone when it finds no corner, so the reset is what removes
// corners of an earlier mesh or setting.
void QelSubdImpl::refreshHardCorners() {
    if (!is3dBndHard() || !hardCornerCreases(mesh, creases, hardCorners)) hardCorners = Creases();
}

// The creases themselves are unchanged here, so their face marks still hold and only the derived
// corners are renewed.
void QelSubdImpl::cornerOptionChanged() {
    refreshHardCorners();
    discardPositionCaches(true);
    creased->resetMessages();
}

}  // namespace qelsubd

using qelsubd::implOf;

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

// A result of 0 does not tell a smooth edge from an object whose creases cannot be read.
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

// Counts edges as the caller sees them, matching the list getSharpEdges fills, not the working
// edges they may stand for.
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

// Answers from cheap tests first: out of range or a hole is false, an uncreased face is true, and
// only a creased one needs the verdict. The id is taken as a face of the current mesh, without the
// mapping evaluation applies.
bool QelSubd::isFaceEvaluable(int face) const {
    const auto* impl = dynamic_cast<const qelsubd::QelSubdImpl*>(this);
    if (!impl || face < 0 || face >= impl->mesh.faceCount()) return false;
    if (impl->creases.isHole(face)) return false;
    if (!impl->evaluationCreases().isCreased(face)) return true;
    // The lock and the data built on first need are members that change even though the answer is
    // only a query.
    auto* writable = const_cast<qelsubd::QelSubdImpl*>(impl);
    // Taken before ensureTopology, which may lock buildMutex; meshLock always comes first.
    qelsubd::SharedLockGuard guard(writable->meshLock);
    writable->ensureTopology();
    return writable->creased->verdict(writable->creasedMesh(), face) == qelsubd::CutFace::Exact;
}
