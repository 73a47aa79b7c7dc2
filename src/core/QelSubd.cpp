// The exported class: options, their accessors and the factories.
#include "QelSubd.h"

#include <vector>

#include "base/Messages.h"
#include "core/BuildInput.h"
#include "core/QelSubdImpl.h"
#include "patch/EigenBudget.h"

QelSubd::QelSubd()
    : is3dBndHard_(false),
      isUVBndHard_(true),
      isLinearInterpolation_(false),
      level_(0),
      useLogicalIds_(false),
      isCageFaceEvaluation_(false) {}

// Copies the six options as they stand. copyOf reaches it through QelSubdImpl's own copy
// constructor and then calls takeCopyOptions, which puts all of them but the logical ids back to
// the defaults above.
QelSubd::QelSubd(const QelSubd& other) = default;
// Objects of the factories are assigned as the copy factory copies; any
// other pair of objects exchanges the options only.
QelSubd& QelSubd::operator=(const QelSubd& other) {
    auto* self = dynamic_cast<qelsubd::QelSubdImpl*>(this);
    const auto* source = dynamic_cast<const qelsubd::QelSubdImpl*>(&other);
    if (self && source) {
        // assignFrom sets the options itself: the level becomes 0 and only useLogicalIds follows
        // the source. The plain copies below must therefore not run after it.
        self->assignFrom(*source);
        return *this;
    }
    is3dBndHard_ = other.is3dBndHard_;
    isUVBndHard_ = other.isUVBndHard_;
    isLinearInterpolation_ = other.isLinearInterpolation_;
    level_ = other.level_;
    useLogicalIds_ = other.useLogicalIds_;
    isCageFaceEvaluation_ = other.isCageFaceEvaluation_;
    return *this;
}
QelSubd::~QelSubd() = default;

bool QelSubd::is3dBndHard() const { return is3dBndHard_; }
void QelSubd::setIs3dBndHard(bool hard) {
    // Setting the same value again returns here, so nothing already built is dropped for it.
    if (hard == is3dBndHard_) return;
    is3dBndHard_ = hard;
    // The new value is stored before this call because hardCorners is derived from the option.
    if (auto* impl = dynamic_cast<qelsubd::QelSubdImpl*>(this)) impl->cornerOptionChanged();
}
bool QelSubd::isUVBndHard() const { return isUVBndHard_; }
void QelSubd::setIsUVBndHard(bool hard) { isUVBndHard_ = hard; }
bool QelSubd::isLinearInterpolation() const { return isLinearInterpolation_; }
void QelSubd::setIsLinearInterpolation(bool linear) { isLinearInterpolation_ = linear; }
int QelSubd::getLevel() const { return level_; }
// Stores the number and refines nothing. The depth of the mesh itself is refinedDepth;
// setVertexPositions wants both to be 1 before it moves base vertices.
void QelSubd::setLevel(int level) { level_ = level; }
bool QelSubd::getUseLogicalIds() { return useLogicalIds_; }

void QelSubd::setUseLogicalIds(bool use) {
    // Ignored while cage-face evaluation is on, so the setters never leave both options on.
    // takeCopyOptions turns the cage option off first for this reason.
    if (!isCageFaceEvaluation_) useLogicalIds_ = use;
}

bool QelSubd::getIsCageFaceEvaluation() const { return isCageFaceEvaluation_; }

void QelSubd::setIsCageFaceEvaluation(bool cage) {
    isCageFaceEvaluation_ = cage;
    // Turning the cage option off again does not bring the logical ids back.
    if (cage) useLogicalIds_ = false;
}

QelSubd* QelSubd::build(int numVertices, const float* positions, int numUVs, const float* uvs,
                        int numFaces, const int* faceVertexCounts, const int* faceVertexIndices,
                        const int* faceUVIndices, const int* faceIds, bool gridCellOrder,
                        bool recordBaseFaces) {
    const qelsubd::BuildInput input{
        numVertices,      positions,         numUVs,        uvs,    numFaces,
        faceVertexCounts, faceVertexIndices, faceUVIndices, faceIds};
    // Must come before the construction: the constructor sums the face counts and copies that many
    // indices without checking them.
    if (!qelsubd::checkBuildInput(input)) return nullptr;
    // The constructor takes faceIds ahead of the counts, unlike this factory. Both are const int*,
    // so a mix-up would still compile.
    return new qelsubd::QelSubdImpl(numVertices, positions, numUVs, uvs, numFaces, faceIds,
                                    faceVertexCounts, faceVertexIndices, faceUVIndices,
                                    gridCellOrder, recordBaseFaces);
}

QelSubd* QelSubd::build(int numVertices, const float* positions, int numFaces,
                        const int* faceVertexCounts, const int* faceVertexIndices,
                        bool gridCellOrder, bool recordBaseFaces) {
    // The corner count sizes the texture indices: it is checked first.
    const long long corners = qelsubd::checkedCornerCount(numFaces, faceVertexCounts);
    // A negative result means refusal; cast to size_t below, it would ask for an enormous vector.
    if (corners < 0) return nullptr;
    // Every corner refers to the one texture point at index 0: two quads give 4 + 4 = 8 zeros.
    const std::vector<int> uvIndices(static_cast<size_t>(corners), 0);
    const float origin[2] = {0.0f, 0.0f};
    // The constructor copies the arrays, so these locals may end with the call. The null faceIds
    // gives each face the tag 0.
    return build(numVertices, positions, 1, origin, numFaces, faceVertexCounts, faceVertexIndices,
                 uvIndices.data(), nullptr, gridCellOrder, recordBaseFaces);
}

QelSubd* QelSubd::build(const QelSubd* source) {
    const auto* impl = dynamic_cast<const qelsubd::QelSubdImpl*>(source);
    // A null source also ends in nullptr, since dynamic_cast of null is null.
    return impl ? qelsubd::QelSubdImpl::copyOf(*impl) : nullptr;
}

QelSubd* QelSubd::build() { return new qelsubd::QelSubdImpl(); }

using qelsubd::implOf;

int QelSubd::prepare() {
    qelsubd::QelSubdImpl* impl = implOf(this);
    return impl ? impl->prepareRecords() : 0;
}

int QelSubd::evaluateMany(int count, const int* faces, const double* u, const double* v,
                          double* positions, double* dPdu, double* dPdv, double* uvs,
                          double* curvatures, bool* ok) {
    BatchOutputs outputs;
    outputs.positions = positions;
    outputs.dPdu = dPdu;
    outputs.dPdv = dPdv;
    outputs.uvs = uvs;
    outputs.curvatures = curvatures;
    outputs.ok = ok;
    return evaluateMany(count, faces, u, v, outputs);
}

int QelSubd::evaluateMany(int count, const int* faces, const double* u, const double* v,
                          const BatchOutputs& outputs) {
    qelsubd::QelSubdImpl* impl = implOf(this);
    if (!impl) {
        // Another subclass evaluates no point: the flags become false and the other outputs stay
        // untouched. Testing outputs.ok in the condition skips the loop when no flags were asked
        // for.
        for (int i = 0; outputs.ok && i < count; ++i) outputs.ok[i] = false;
        return 0;
    }
    return impl->evaluateBatch(count, faces, u, v, outputs);
}

void QelSubd::setRecordBudget(std::size_t bytes) {
    if (qelsubd::QelSubdImpl* impl = implOf(this)) impl->setRecordBudget(bytes);
}

std::size_t QelSubd::getRecordBudget() const {
    const auto* impl = dynamic_cast<const qelsubd::QelSubdImpl*>(this);
    return impl ? impl->records.budget() : 0;
}

// No object is passed on, so this budget does not belong to one mesh, unlike the record budget
// above.
void QelSubd::setEigenstructureBudget(std::size_t bytes) { qelsubd::setEigenBudget(bytes); }

std::size_t QelSubd::getEigenstructureBudget() { return qelsubd::eigenBudget(); }

QelSubd::Repairs QelSubd::getRepairs() const {
    const auto* impl = dynamic_cast<const qelsubd::QelSubdImpl*>(this);
    return impl ? impl->repairs() : Repairs();
}

void QelSubd::setMessageCallback(MessageCallback callback, void* user) {
    // The qualifier is needed: the bare name would find this member and call it again without end.
    qelsubd::setMessageCallback(callback, user);
}

void QelSubd::printMessage(const char* message, void* user) {
    qelsubd::printMessage(message, user);
}
