// Vertex data arrays: checked input, their values in the caller's indices,
// and their refinement, which runs the object's own refinement on a copy
// whose positions are one block, so that every rule applies to them alike.
#include <algorithm>
#include <cmath>
#include <ostream>

#include "base/Messages.h"
#include "core/QelSubdImpl.h"

namespace qelsubd {

namespace {

// `count` is wide so that width times vertices cannot overflow an int. A count of 0 gives true
// without reading `values`.
bool allFinite(const float* values, long long count) {
    for (long long i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

}  // namespace

// Turns a caller's range into [from, to). A negative `count` means up to the end; a `first`
// outside the vertices gives an empty range. With 10 vertices, first 8 and count 5 give 8 to 10.
// The 0LL widens the sum, so a huge `count` cannot overflow it.
void rangeWithinVertices(int first, int count, int end, int& from, int& to) {
    from = first;
    to = end;
    if (first < 0 || first >= end) {
        to = from;
        return;
    }
    if (count >= 0) to = static_cast<int>(std::min<long long>(end, 0LL + first + count));
}

// Ids are positions in `vertexData`, and a width of 0 marks a removed array, which counts as
// unknown. The pointer holds only until the vector grows.
const VertexDataArray* QelSubdImpl::dataArray(int id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= vertexData.size()) return nullptr;
    const VertexDataArray& array = vertexData[static_cast<std::size_t>(id)];
    return array.width > 0 ? &array : nullptr;
}

// `values` holds `width` floats per vertex, vertex after vertex. The checks come before the lock
// and before any change, so a refusal returns -1 and leaves the stored arrays as they were.
int QelSubdImpl::addVertexDataChecked(int width, const float* values, bool varying) {
    const int vertices = shownVertexCount();
    const char* fault = nullptr;
    if (width < 1 || width > kMaxVertexDataWidth)
        fault = "width is not 1 .. 64";
    else if (!values && vertices > 0)
        fault = "no values";
    else if (vertices > 0 && !allFinite(values, 1LL * width * vertices))
        fault = "a value is not finite";
    if (fault) {
        reportMessage("Subd::%s() refused: %s\n", varying ? "addVaryingData" : "addVertexData",
                      fault);
        return -1;
    }
    VertexDataArray array;
    array.width = width;
    array.varying = varying;
    // Blocks are as long as the mesh's positions, split copies included, so that each can stand in
    // for them in `refineVertexData`.
    array.blocks.assign(static_cast<std::size_t>(dataBlockCount(width)),
                        std::vector<Float3>(mesh.positions.size(), Float3{0.0f, 0.0f, 0.0f}));
    ExclusiveLockGuard guard(meshLock);
    vertexData.push_back(std::move(array));
    const int id = static_cast<int>(vertexData.size()) - 1;
    // The vector may have moved: every array's surfaces start again.
    dropDataSurfaces();
    VertexDataArray& stored = vertexData.back();
    // Component c goes to block c / 3, slot c % 3: with width 5, component 4 lands in block 1,
    // slot 1, and slot 2 of that block keeps its zero. Only the shown vertices are filled here;
    // the copies are left to `followOrigins`, which therefore runs after this loop.
    for (int v = 0; v < vertices; ++v)
        for (int c = 0; c < width; ++c)
            stored.blocks[static_cast<std::size_t>(c / 3)][static_cast<std::size_t>(v)][c % 3] =
                values[static_cast<std::size_t>(v) * width + c];
    if (showsCallerIds())
        for (std::vector<Float3>& block : stored.blocks) followOrigins(block);
    return id;
}

// `values[0]` belongs to vertex `first`, not to vertex 0. An empty range writes nothing and still
// succeeds, provided the id is known and `values` is not null. `found` is tested first because the
// finite check reads its width.
bool QelSubdImpl::setVertexDataChecked(int id, const float* values, int first, int count) {
    const VertexDataArray* found = dataArray(id);
    int from = 0, to = 0;
    rangeWithinVertices(first, count, shownVertexCount(), from, to);
    const char* fault = nullptr;
    if (!found)
        fault = "no array has that id";
    else if (!values)
        fault = "no values";
    else if (!allFinite(values, 1LL * found->width * (to - from)))
        fault = "a value is not finite";
    if (fault) {
        reportMessage("Subd::setVertexData() refused: %s\n", fault);
        return false;
    }
    ExclusiveLockGuard guard(meshLock);
    VertexDataArray& array = vertexData[static_cast<std::size_t>(id)];
    const int width = array.width;
    for (int v = from; v < to; ++v)
        for (int c = 0; c < width; ++c)
            array.blocks[static_cast<std::size_t>(c / 3)][static_cast<std::size_t>(v)][c % 3] =
                values[static_cast<std::size_t>(v - from) * width + c];
    if (showsCallerIds())
        for (std::vector<Float3>& block : array.blocks) followOrigins(block);
    // Surfaces built from the old values must not be used again.
    dropDataSurfaces();
    return true;
}

// The slot itself stays, so the ids of later arrays do not shift.
bool QelSubdImpl::removeVertexDataArray(int id) {
    if (!dataArray(id)) return false;
    ExclusiveLockGuard guard(meshLock);
    VertexDataArray& array = vertexData[static_cast<std::size_t>(id)];
    array.width = 0;
    // Swapping with an empty vector gives the memory back; `clear` would keep the outer vector's
    // capacity.
    std::vector<std::vector<Float3>>().swap(array.blocks);
    array.surfaces->blocks.clear();
    array.surfaces->built.store(false);
    return true;
}

// Takes no lock itself: adding and setting data call it while holding `meshLock` exclusively, so
// that no reader holding the lock sees the surfaces vanish.
void QelSubdImpl::dropDataSurfaces() {
    for (VertexDataArray& array : vertexData) {
        array.surfaces->blocks.clear();
        array.surfaces->built.store(false);
    }
}

// Fills `refined[id][block]` and leaves `vertexData` untouched, so the caller has to store the
// result. Removed arrays have no blocks and keep an empty entry, so indices still match ids. With
// 0 steps every entry is empty; on false, `refined` may be partly filled.
bool QelSubdImpl::refineVertexData(int steps, RefineOptions options, bool rejoin,
                                   std::vector<std::vector<std::vector<Float3>>>& refined) {
    refined.assign(vertexData.size(), {});
    if (steps == 0) return true;
    for (std::size_t id = 0; id < vertexData.size(); ++id) {
        for (const std::vector<Float3>& block : vertexData[id].blocks) {
            // What refineMeshBy reads; the rest of a fresh object is never
            // looked at by it.
            QelSubdImpl shadow;
            // The mesh goes over first and its positions are replaced afterwards; in the other
            // order the mesh copy would overwrite the block.
            shadow.mesh = mesh;
            shadow.mesh.positions = block;
            shadow.firstStep = firstStep;
            shadow.recordBaseFaces = recordBaseFaces;
            shadow.gridCellOrder = gridCellOrder;
            shadow.refinedDepth = refinedDepth;
            shadow.cellsInGridOrder = cellsInGridOrder;
            shadow.creases = creases;
            shadow.topology = topology;
            shadow.callerIds = callerIds;
            shadow.idsDepth = idsDepth;
            shadow.unrepairedDepth = unrepairedDepth;
            // Linear steps keep a varying array the same bilinear function.
            RefineOptions rules = options;
            // `rules` is copied afresh for each block, so the linear setting of a varying array
            // does not reach the next array.
            rules.linear = rules.linear || vertexData[id].varying;
            if (!shadow.refineMeshBy(steps, rules, rejoin)) return false;
            refined[id].push_back(std::move(shadow.mesh.positions));
        }
    }
    return true;
}

// After the creases, so that a text without data reads as before: the word,
// the array count, then per array its width, the word "varying" for such an
// array, and its values, vertex after vertex, in the caller's indices.
void QelSubdImpl::writeVertexData(std::ostream& out) const {
    // Ids are not written, only the order: after removing id 1 of three arrays the text counts 2,
    // and the former id 2 comes second.
    std::vector<const VertexDataArray*> live;
    for (const VertexDataArray& array : vertexData)
        if (array.width > 0) live.push_back(&array);
    if (live.empty()) return;
    const int vertices = shownVertexCount();
    out << "\t\tdata " << live.size() << std::endl;
    for (const VertexDataArray* array : live) {
        out << "\t\t" << array->width << (array->varying ? " varying" : "") << std::endl << "\t\t";
        for (int v = 0; v < vertices; ++v)
            for (int c = 0; c < array->width; ++c)
                out << array->blocks[static_cast<std::size_t>(c / 3)][static_cast<std::size_t>(v)]
                                    [c % 3]
                    << " ";
        out << std::endl;
    }
}

}  // namespace qelsubd

// ---- the public calls ------------------------------------------------------

using qelsubd::implOf;

int QelSubd::addVertexData(int width, const float* values) {
    qelsubd::QelSubdImpl* impl = implOf(this);
    return impl ? impl->addVertexDataChecked(width, values) : -1;
}

int QelSubd::addVaryingData(int width, const float* values) {
    qelsubd::QelSubdImpl* impl = implOf(this);
    return impl ? impl->addVertexDataChecked(width, values, true) : -1;
}

bool QelSubd::isVaryingData(int id) const {
    const qelsubd::QelSubdImpl* impl = implOf(this);
    const qelsubd::VertexDataArray* array = impl ? impl->dataArray(id) : nullptr;
    return array && array->varying;
}

bool QelSubd::setVertexData(int id, const float* values, int first, int count) {
    qelsubd::QelSubdImpl* impl = implOf(this);
    return impl && impl->setVertexDataChecked(id, values, first, count);
}

bool QelSubd::removeVertexData(int id) {
    qelsubd::QelSubdImpl* impl = implOf(this);
    return impl && impl->removeVertexDataArray(id);
}

// Ascending, with gaps where arrays were removed: 0 and 2 once id 1 of three is gone.
std::vector<int> QelSubd::getVertexDataIds() const {
    std::vector<int> ids;
    if (const qelsubd::QelSubdImpl* impl = implOf(this))
        for (std::size_t id = 0; id < impl->vertexData.size(); ++id)
            if (impl->vertexData[id].width > 0) ids.push_back(static_cast<int>(id));
    return ids;
}

// 0 can stand for an unknown id because a live array has a width of at least 1.
int QelSubd::getVertexDataWidth(int id) const {
    const qelsubd::QelSubdImpl* impl = implOf(this);
    const qelsubd::VertexDataArray* array = impl ? impl->dataArray(id) : nullptr;
    return array ? array->width : 0;
}

// Returns a number of vertices, not floats. `values` needs room for that many times the width, and
// its start belongs to vertex `first`. An unknown id or an empty range returns 0 and writes
// nothing.
int QelSubd::getVertexData(int id, float* values, int first, int count) const {
    const qelsubd::QelSubdImpl* impl = implOf(this);
    const qelsubd::VertexDataArray* array = impl ? impl->dataArray(id) : nullptr;
    if (!array) return 0;
    int from = 0, to = 0;
    qelsubd::rangeWithinVertices(first, count, impl->shownVertexCount(), from, to);
    for (int v = from; v < to; ++v)
        for (int c = 0; c < array->width; ++c)
            values[static_cast<std::size_t>(v - from) * array->width + c] =
                array->blocks[static_cast<std::size_t>(c / 3)][static_cast<std::size_t>(v)][c % 3];
    return to - from;
}

bool QelSubd::evaluateData(int id, int face, double u, double v, double* values, double* dDu,
                           double* dDv) {
    qelsubd::QelSubdImpl* impl = implOf(this);
    return impl && impl->evaluateDataPoint(id, face, u, v, values, dDu, dDv);
}

int QelSubd::evaluateManyData(int id, int count, const int* faces, const double* u, const double* v,
                              double* values, double* dDu, double* dDv, bool* ok) {
    qelsubd::QelSubdImpl* impl = implOf(this);
    return impl ? impl->evaluateDataBatch(id, count, faces, u, v, values, dDu, dDv, ok) : 0;
}
