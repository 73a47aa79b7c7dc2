// Batch evaluation: numpy arrays in, numpy arrays out, computed by the
// library's evaluateMany on all cores while the GIL is released.
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Arrays.h"
#include "Bindings.h"
#include "Messages.h"
#include "QelSubd.h"

namespace qelsubd_python {

namespace {

// evaluateMany counts in ints.
constexpr py::ssize_t kMaxChunk = py::ssize_t{1} << 30;

/// What evaluate() returns; None for the outputs not asked for.
struct Evaluation {
    // Row count shared by the outputs; len() of the result reports it.
    py::ssize_t count = 0;
    // Starts as the sum of what evaluateMany returns, then drops by one for a point whose vertex
    // data failed although its surface point was ok.
    py::ssize_t succeeded = 0;
    // A default py::object is a null handle, not None, so evaluate() has to assign each of these
    // slots before returning: `ok` directly, the rest through output().
    py::object ok, position, du, dv, uv, curvature;
    py::object normal, duu, duv, dvv, k1, k2, dir1, dir2, mean, gaussian;
    // Unlike the slots above these are never None: without names they stay empty dicts, and
    // without derivatives the last two do.
    py::dict data, dataDu, dataDv;  // by name: (N, width) each
};

// One vertex data array asked for: its id, width and outputs.
struct DataOutput {
    // -1 until dataOutputsFor finds the name; the library hands out ids from 0 up and signals
    // refusal with a negative one.
    int id = -1;
    int width = 0;
    double* values = nullptr;
    // Null when derivatives were not asked for; evaluate() tests this before it adds a chunk
    // offset, and the NaN fill skips it.
    double* du = nullptr;
    double* dv = nullptr;
};

// Looks each name up and allocates its arrays. It creates Python objects, so it runs before
// evaluate() lets go of the GIL; the workers then see raw pointers alone.
std::vector<DataOutput> dataOutputsFor(MeshHandle& handle, Evaluation& result,
                                       const py::object& names, bool derivatives, py::ssize_t n) {
    std::vector<DataOutput> outputs;
    // An empty list also tells evaluate() to allocate no dataOk buffer and to skip the data pass.
    if (names.is_none()) return outputs;
    for (const auto& item : names) {
        const std::string name = item.cast<std::string>();
        // A linear search over (name, id) pairs, where the first match wins. A mesh read from text
        // has its ids as names, so id 0 is asked for as "0".
        auto found = std::find_if(handle.dataIds.begin(), handle.dataIds.end(),
                                  [&name](const auto& entry) { return entry.first == name; });
        if (found == handle.dataIds.end())
            throw py::value_error("no vertex data named '" + name + "'");
        DataOutput o;
        o.id = found->second;
        o.width = handle.mesh->getVertexDataWidth(o.id);
        // Allocates an (n, width) array, files it in the given dict under the name and returns its
        // buffer, laid out row after row as the chunk offsets expect.
        auto make = [&](py::dict& into) {
            py::array_t<double> a({n, static_cast<py::ssize_t>(o.width)});
            into[py::str(name)] = a;
            return a.mutable_data();
        };
        o.values = make(result.data);
        if (derivatives) {
            o.du = make(result.dataDu);
            o.dv = make(result.dataDv);
        }
        outputs.push_back(o);
    }
    return outputs;
}

/// What evaluate() was asked for.
struct Wanted {
    // evaluate() fills this by position in a braced list. All the fields are bool, so a changed
    // order here would still compile and would swap outputs silently.
    bool derivatives, uv, curvature, normals, second, principal;
};

// The library's outputs for evaluate(): its own arrays where one column
// block is one output, staging arrays where Python splits one (k1 and k2,
// dir1 and dir2).
struct Outputs {
    // Pointers to the first row of each output. evaluate() advances a copy per chunk and keeps
    // this one for the NaN fill.
    QelSubd::BatchOutputs at;
    // `at` points into these two vectors when principal curvatures are wanted. Moving an Outputs
    // keeps their buffers in place; a copy would leave `at` pointing into the source object.
    std::vector<double> principal, directions;
};

Outputs outputsFor(Evaluation& result, const Wanted& w, py::ssize_t n);

// The points, as the library takes them. Arrays already of the right kind
// are used in place; a 0-d value stands for every point.
struct Points {
    // Settled by commonLength before any of the pointers below is set.
    py::ssize_t count = 0;
    // Stays null while the ids are still wide; narrowFaceIds sets it, so that has to run before
    // evaluateMany is called.
    const int* faces = nullptr;
    const double* u = nullptr;
    const double* v = nullptr;
    // Ids of another integer type, narrowed once the GIL is released.
    const long long* wideFaces = nullptr;
    // Set for a 0-d id: wideFaces then has a single element, which is read for each point.
    bool oneWideFace = false;
    std::unique_ptr<int[]> faceStore;  // left unset: the workers touch it first
    // Filled when u or v is a scalar, and empty when the caller's array is used in place.
    std::vector<double> uStore, vStore;
    // References that keep the borrowed arrays alive while the GIL is released. They have to be
    // dropped with the GIL held, which is why Points lives in evaluate()'s outer scope.
    py::object keepFaces, keepU, keepV;
};

// A scalar gives -1 rather than 1 or 0, so that it stays distinct from arrays of those lengths in
// commonLength.
py::ssize_t lengthOf(const py::array& array, const char* name) {
    if (array.ndim() > 1)
        throw py::value_error(std::string(name) + " must be 1-D, got shape " + shapeText(array));
    return array.ndim() == 0 ? -1 : array.shape(0);
}

// Lengths 5, -1, 5 give 5, and -1, 0, 0 give an empty batch. An array of length 1 is not
// stretched: 3, 1, 3 throws, since only a scalar stands for all points.
py::ssize_t commonLength(py::ssize_t a, py::ssize_t b, py::ssize_t c) {
    // Three scalars describe one point, and the outputs still get a leading dimension of 1.
    if (a < 0 && b < 0 && c < 0) return 1;
    const py::ssize_t n = std::max({a, b, c});
    for (py::ssize_t length : {a, b, c})
        if (length >= 0 && length != n)
            throw py::value_error("faces, u and v must have one length (or be scalars); got " +
                                  std::to_string(a) + ", " + std::to_string(b) + " and " +
                                  std::to_string(c) + " (-1: scalar)");
    return n;
}

// Ids beyond an int saturate: they address no face either way.
int saturated(long long id) {
    // A plain cast would keep the low 32 bits and turn 4294967296 into 0, a real face id. Clamping
    // gives 2147483647 instead.
    return static_cast<int>(std::clamp<long long>(id, INT_MIN, INT_MAX));
}

// Leaves either `faces` set, for a 1-D int array used in place, or `wideFaces`, for other integer
// types and for a scalar of whatever type.
void readFaceIds(const py::object& value, Points& points) {
    const py::array array = py::module_::import("numpy").attr("asarray")(value);
    const char kind = array.dtype().kind();
    // The size test lets an empty list through: numpy makes it a float64 array, which would
    // otherwise be refused for its dtype although it holds no id.
    if (array.size() != 0 && kind != 'i' && kind != 'u')
        throw py::value_error("faces must hold integers, not dtype " +
                              std::string(py::str(array.dtype())));
    using Int32 = py::array_t<int, py::array::c_style>;
    if (array.ndim() == 1 && py::isinstance<Int32>(array)) {
        points.keepFaces = array;
        // ensure() hands back the same array here, so the pointer stays good through keepFaces
        // after the temporary is gone.
        points.faces = Int32::ensure(array).data();
        return;
    }
    // The conversion to long long needs Python and happens here with the GIL held; the narrowing
    // to int works on plain memory and is left to narrowFaceIds.
    const auto wide =
        py::array_t<long long, py::array::c_style | py::array::forcecast>::ensure(array);
    points.keepFaces = wide;
    points.wideFaces = wide.data();
    points.oneWideFace = array.ndim() == 0;
}

// On all cores: serially this would cost a few per cent of the batch.
void narrowFaceIds(Points& points) {
    // Ids used in place are already ints and `faces` is set, so there is nothing to do.
    if (!points.wideFaces) return;
    // Plain new[] leaves the ints unset, where a vector would first write zeros on this one
    // thread.
    points.faceStore.reset(new int[static_cast<std::size_t>(points.count)]);
    int* to = points.faceStore.get();
    const long long* from = points.wideFaces;
    const bool one = points.oneWideFace;
    // The grain is 65536 ids: a range of that size or less is not split further, so small batches
    // are not cut into tasks that cost more than the copying.
    tbb::parallel_for(tbb::blocked_range<py::ssize_t>(0, points.count, 1 << 16),
                      [=](const tbb::blocked_range<py::ssize_t>& r) {
                          for (py::ssize_t i = r.begin(); i != r.end(); ++i)
                              to[i] = saturated(from[one ? 0 : i]);
                      });
    points.faces = to;
}

// Returns n values to read from: the caller's own buffer for a 1-D array, or `store` filled with n
// copies of a scalar.
const double* readParameter(const py::object& value, const char* name, py::ssize_t n,
                            std::vector<double>& store, py::object& keep) {
    const DoubleArray array = toDoubles(value, name);
    // Outside the face the patch is extrapolated, which no caller means: the
    // tool's eval refuses such points too. A value that is not finite passes
    // on and fails its point.
    const double* data = array.data();
    // A scalar is an array of size 1 and is checked here too, even when n is 0. Without the
    // isfinite test an infinity would be refused for the whole batch instead of failing its own
    // point.
    for (py::ssize_t i = 0; i < array.size(); ++i)
        if (std::isfinite(data[i]) && (data[i] < 0 || data[i] > 1))
            throw py::value_error(std::string(name) + " must lie in [0, 1], got " +
                                  py::repr(py::float_(data[i])).cast<std::string>() +
                                  (array.ndim() == 1 ? " at point " + std::to_string(i) : ""));
    // `keep` takes a reference because the local `array` ends with this call while the returned
    // pointer is used long after.
    if (array.ndim() == 1) {
        keep = array;
        return array.data();
    }
    // Reached for a 0-d array only, as lengthOf has refused more than one dimension. With n = 0
    // the store is empty and its pointer is never read, since the chunk loop does not run.
    store.assign(static_cast<std::size_t>(n), array.data()[0]);
    return store.data();
}

// All the Python work on the inputs happens here, so errors in them are raised before any output
// is allocated or the mesh is locked.
Points readPoints(const py::object& faces, const py::object& u, const py::object& v) {
    const py::object numpy = py::module_::import("numpy");
    const py::array faceArray = numpy.attr("asarray")(faces);
    const DoubleArray uArray = toDoubles(u, "u");
    const DoubleArray vArray = toDoubles(v, "v");
    Points points;
    // The lengths are settled first because the reads below treat whatever is not 1-D as a single
    // value, and because a scalar u or v is expanded to this count.
    points.count =
        commonLength(lengthOf(faceArray, "faces"), lengthOf(uArray, "u"), lengthOf(vArray, "v"));
    readFaceIds(faceArray, points);
    points.u = readParameter(uArray, "u", points.count, points.uStore, points.keepU);
    points.v = readParameter(vArray, "v", points.count, points.vStore, points.keepV);
    return points;
}

// Allocates one output, or stores None in the slot and returns null. The null pointer is how the
// chunk offsets and the NaN fill know to pass over an output nobody asked for.
double* output(py::object& slot, bool wanted, py::ssize_t n, py::ssize_t columns) {
    if (!wanted) {
        slot = py::none();
        return nullptr;
    }
    // 0 columns: one value per point, in a 1-D array.
    py::array_t<double> array =
        columns == 0 ? py::array_t<double>(n) : py::array_t<double>({n, columns});
    // Taken before the array is moved into the slot; the move hands over the reference and leaves
    // the buffer where it is.
    double* data = array.mutable_data();
    slot = std::move(array);
    return data;
}

/// A batch's hold on the mesh, taken without the GIL. The logical
/// refinement changes the mesh, so it runs first, exclusively, and never
/// inside a batch that another batch runs beside.
class Batch {
public:
    // Takes the shared lock and returns with it held once the mesh needs no logical refinement,
    // that is, when it has no non-quads or logical ids are off.
    explicit Batch(MeshHandle& handle) : lock_(handle.access) {
        // A loop and not an `if`: between unlock and lock another thread may change the mesh or
        // its options, so the condition is tested again under the shared lock.
        while (handle.mayHaveNonQuads && handle.mesh->getUseLogicalIds()) {
            // A std::shared_mutex cannot be upgraded, and asking for the exclusive lock while
            // still holding the shared one would block this thread on itself.
            lock_.unlock();
            {
                // The inner block ends this lock before the shared one is taken again below, for
                // the same reason.
                std::unique_lock<std::shared_mutex> exclusive(handle.access);
                refineForLogicalIds(handle);
            }
            lock_.lock();
        }
    }

private:
    // Shared, so several batches can evaluate one mesh at a time, while an exclusive holder waits
    // for all of them to finish. Released by the destructor.
    std::shared_lock<std::shared_mutex> lock_;
};

// Every output pointer of `o`, with the doubles it holds per point.
template <class Visit>
void forEachOutput(QelSubd::BatchOutputs& o, Visit visit) {
    // The counts given here must agree with the columns allocated in outputsFor, as both the chunk
    // offsets and the NaN fill are computed from them. Going through double** lets a visitor that
    // takes double*& move the pointer itself.
    for (double** p : {&o.positions, &o.dPdu, &o.dPdv, &o.normals, &o.Puu, &o.Puv, &o.Pvv})
        visit(*p, 3);
    for (double** p : {&o.uvs, &o.curvatures, &o.principalCurvatures}) visit(*p, 2);
    // Two directions of three doubles per point, k1's and then k2's, as splitColumns later
    // separates them.
    visit(o.principalDirections, 6);
    for (double** p : {&o.meanCurvatures, &o.gaussianCurvatures}) visit(*p, 1);
}

// The library's rows of `columns` doubles, split into Python's arrays.
void splitColumns(const std::vector<double>& from, int columns, std::initializer_list<double*> to) {
    // The staging vector is empty when principal curvatures were not wanted. The targets are null
    // then, so this return has to come before the loops.
    if (from.empty()) return;
    const py::ssize_t n = static_cast<py::ssize_t>(from.size()) / columns;
    // For directions, 6 columns over two targets make 3 each: row i gives doubles 6i to 6i + 2 to
    // dir1 and 6i + 3 to 6i + 5 to dir2.
    const int each = columns / static_cast<int>(to.size());
    int first = 0;
    for (double* out : to) {
        for (py::ssize_t i = 0; i < n; ++i)
            std::copy_n(&from[static_cast<std::size_t>(i * columns + first)], each, out + i * each);
        // Moves on to the next target's columns within the same rows.
        first += each;
    }
}

// Positions are allocated whatever the flags say; each other output follows its flag. Must run
// with the GIL held, since output() creates numpy arrays.
Outputs outputsFor(Evaluation& result, const Wanted& w, py::ssize_t n) {
    Outputs o;
    o.at.positions = output(result.position, true, n, 3);
    o.at.dPdu = output(result.du, w.derivatives, n, 3);
    o.at.dPdv = output(result.dv, w.derivatives, n, 3);
    o.at.uvs = output(result.uv, w.uv, n, 2);
    o.at.curvatures = output(result.curvature, w.curvature, n, 2);
    o.at.normals = output(result.normal, w.normals, n, 3);
    o.at.Puu = output(result.duu, w.second, n, 3);
    o.at.Puv = output(result.duv, w.second, n, 3);
    o.at.Pvv = output(result.dvv, w.second, n, 3);
    // 0 columns gives the shape (n,), which holds as many doubles as the width of 1 that
    // forEachOutput reports for it.
    o.at.meanCurvatures = output(result.mean, w.principal, n, 0);
    o.at.gaussianCurvatures = output(result.gaussian, w.principal, n, 0);
    if (w.principal) {
        // Sized in full before data() is taken, because a later resize could move the buffer away
        // from the pointers stored below.
        o.principal.resize(static_cast<std::size_t>(2 * n));
        o.directions.resize(static_cast<std::size_t>(6 * n));
        o.at.principalCurvatures = o.principal.data();
        o.at.principalDirections = o.directions.data();
    }
    return o;
}

// Reads the inputs and allocates every output under the GIL, computes in chunks without it under a
// shared hold on the mesh, then marks failed rows and splits the staged columns before taking the
// GIL back.
Evaluation evaluate(MeshHandle& handle, const py::object& faces, const py::object& u,
                    const py::object& v, bool derivatives, bool uv, bool curvature, bool normals,
                    bool second, bool principal, const py::object& data) {
    Points points = readPoints(faces, u, v);
    const py::ssize_t n = points.count;
    Evaluation result;
    result.count = n;
    // Raw memory with no initial values; evaluateMany writes each chunk's share of it.
    py::array_t<bool> ok(n);
    bool* okData = ok.mutable_data();
    result.ok = ok;
    Outputs o = outputsFor(result, {derivatives, uv, curvature, normals, second, principal}, n);
    // These four are not among the library's outputs. They get their values at the end from the
    // staging vectors, NaN rows included.
    double* k1 = output(result.k1, principal, n, 0);
    double* k2 = output(result.k2, principal, n, 0);
    double* dir1 = output(result.dir1, principal, n, 3);
    double* dir2 = output(result.dir2, principal, n, 3);
    const std::vector<DataOutput> dataOutputs =
        dataOutputsFor(handle, result, data, derivatives, n);
    // Scratch flags for one data array and one chunk at a time, filled from index 0 each time,
    // whereas okData covers the whole batch.
    std::unique_ptr<bool[]> dataOk(dataOutputs.empty() ? nullptr : new bool[n]);
    {
        // Up to the end of this block no Python object may be touched; the code works on raw
        // pointers and plain counters.
        py::gil_scoped_release released;
        narrowFaceIds(points);
        {
            // Its own block ends the hold right after the last chunk. The NaN fill and the
            // splitting touch this call's buffers alone, and the mesh is free again before the
            // thread waits for the GIL.
            Batch batch(handle);
            // With n = 1073741829 this makes a chunk of 1073741824 points and one of 5. With n = 0
            // it does not run at all.
            for (py::ssize_t first = 0; first < n; first += kMaxChunk) {
                const int count = static_cast<int>(std::min(kMaxChunk, n - first));
                // A copy of the pointers, so that o.at still addresses row 0 for the NaN fill
                // below.
                QelSubd::BatchOutputs chunk = o.at;
                // The reference parameter makes the shift act on `chunk` itself. A null stays
                // null: adding an offset to it would make it look like a wanted output.
                forEachOutput(chunk, [first](double*& p, int columns) {
                    if (p) p += first * columns;
                });
                // Set by hand because forEachOutput visits the double outputs and not this bool
                // array.
                chunk.ok = okData + first;
                result.succeeded += handle.mesh->evaluateMany(
                    count, points.faces + first, points.u + first, points.v + first, chunk);
                // A point is ok when its data are too.
                for (const DataOutput& d : dataOutputs) {
                    // Counted in doubles and kept in ssize_t: for width 3 the second chunk starts
                    // at 3221225472, which no int holds.
                    const py::ssize_t at = first * d.width;
                    handle.mesh->evaluateManyData(d.id, count, points.faces + first,
                                                  points.u + first, points.v + first, d.values + at,
                                                  d.du ? d.du + at : nullptr,
                                                  d.dv ? d.dv + at : nullptr, dataOk.get());
                    // Tests okData first, so a point that fails in two data arrays, or already
                    // failed on the surface, is taken off the count once at most.
                    for (int i = 0; i < count; ++i)
                        if (okData[first + i] && !dataOk[i]) {
                            okData[first + i] = false;
                            --result.succeeded;
                        }
                }
            }
        }
        // Failed points come as zeros, which could pass for results.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // The second condition skips the whole scan when no point failed, the common case for a
        // large batch.
        for (py::ssize_t i = 0; i < n && result.succeeded < n; ++i) {
            if (okData[i]) continue;
            // Overwrites the full row in each output that was asked for, the staged principal
            // values among them.
            forEachOutput(o.at, [i, nan](double* p, int columns) {
                if (p) std::fill(p + columns * i, p + columns * (i + 1), nan);
            });
            for (const DataOutput& d : dataOutputs)
                for (double* p : {d.values, d.du, d.dv})
                    if (p) std::fill(p + d.width * i, p + d.width * (i + 1), nan);
        }
        // Comes after the NaN fill, so that k1, k2, dir1 and dir2 inherit the NaN rows and need no
        // fill of their own.
        splitColumns(o.principal, 2, {k1, k2});
        splitColumns(o.directions, 6, {dir1, dir2});
    }
    // Runs once the GIL is back, because the messages go to Python's logging.
    logPendingMessages();
    return result;
}

// Uses the same hold as evaluate(), so a mesh that needs the logical refinement gets it here,
// before the records are gathered.
int prepare(MeshHandle& handle) {
    int ready = 0;
    {
        py::gil_scoped_release released;
        // Declared after `released` and so destroyed before it: the mesh lock is gone by the time
        // this thread waits for the GIL.
        Batch batch(handle);
        ready = handle.mesh->prepare();
    }
    logPendingMessages();
    return ready;
}

// The library's refusal message for a bad rate, and Python's for rates
// given two ways.
QelSubd::TessellationOptions tessellationOptions(const py::object& rate,
                                                 const py::object& edgeRates,
                                                 const py::object& edgeLength,
                                                 std::vector<int>& rateStore) {
    // With none of the three given, the options keep the library's default rate.
    QelSubd::TessellationOptions o;
    const int given =
        (rate.is_none() ? 0 : 1) + (edgeRates.is_none() ? 0 : 1) + (edgeLength.is_none() ? 0 : 1);
    if (given > 1) throw py::value_error("give one of rate, edge_rates and edge_length");
    // Clamped for the same reason as face ids: a cast would turn 4294967300 into 4, a valid rate,
    // where 2147483647 is left for the library to judge.
    if (!rate.is_none())
        o.rate = static_cast<int>(std::clamp<long long>(rate.cast<long long>(), INT_MIN, INT_MAX));
    if (!edgeRates.is_none()) {
        for (long long r : toIntegers(edgeRates, "edge_rates"))
            rateStore.push_back(static_cast<int>(std::clamp<long long>(r, INT_MIN, INT_MAX)));
        o.rates = QelSubd::TessellationRates::PerEdge;
        // Points into the caller's rateStore, which therefore has to outlive the options, and is
        // taken after the last push_back because growth moves the buffer.
        o.edgeRates = rateStore.data();
        o.edgeRateCount = static_cast<int>(rateStore.size());
        // An empty list still names an array, of length 0.
        static const int none = 0;
        if (rateStore.empty()) o.edgeRates = &none;
    }
    if (!edgeLength.is_none()) {
        o.rates = QelSubd::TessellationRates::EdgeLength;
        o.edgeLength = edgeLength.cast<double>();
        // Sets the cap on the rates that a short target length can produce to the library's own
        // maximum.
        o.maxRate = QelSubd::getMaxTessellationRate();
    }
    return o;
}

// `wanted` decides, not the size: an output that was asked for but came out empty is an empty
// array and not None.
template <typename Array>
py::object arrayOrNone(const Array& values, bool wanted, std::size_t columns) {
    if (!wanted) return py::none();
    return toNumpy(values.data(), values.size(), columns);
}

py::dict tessellate(MeshHandle& handle, const py::object& rate, const py::object& edgeRates,
                    const py::object& edgeLength, bool normals, bool uv, bool curvature,
                    bool quads) {
    // Declared here and not in tessellationOptions because `o` keeps a pointer into it until the
    // library call is over.
    std::vector<int> rateStore;
    QelSubd::TessellationOptions o = tessellationOptions(rate, edgeRates, edgeLength, rateStore);
    o.normals = normals;
    o.uvs = uv;
    o.curvature = curvature;
    o.quads = quads;
    QelSubd::Tessellation t;
    bool done = false;
    std::string refusal;
    {
        // Spans the library call and the reading of its text, so that a refusal ends up in the
        // exception.
        MessageCapture capture;
        {
            py::gil_scoped_release released;
            Batch batch(handle);
            done = handle.mesh->tessellate(o, t);
        }
        // Copied out while the capture is still alive and after the GIL is back.
        refusal = capture.text();
    }
    logPendingMessages();
    // Thrown once the lock and the capture have ended. The fixed text covers a refusal that left
    // no message.
    if (!done) throw py::value_error(refusal.empty() ? "the library refused tessellate" : refusal);
    // With uv=True on a mesh without texture coordinates both lists are empty, so the uv entries
    // are None instead of empty arrays.
    const bool withUVs = !t.triangleUVs.empty() || (uv && !t.uvs.empty());
    py::dict out;
    out["vertices"] = toNumpy(t.positions.data(), t.positions.size(), 3);
    out["faces"] = toNumpy(t.triangles.data(), t.triangles.size(), 3);
    out["quads"] = arrayOrNone(t.quads, quads, 4);
    out["normals"] = arrayOrNone(t.normals, normals, 3);
    out["uvs"] = arrayOrNone(t.uvs, withUVs, 2);
    out["uv_faces"] = arrayOrNone(t.triangleUVs, withUVs, 3);
    // Needs both requests: quads=True on a mesh without texture coordinates still gives 'quads'
    // but None here.
    out["uv_quads"] = arrayOrNone(t.quadUVs, withUVs && quads, 4);
    out["uv_split_vertices"] = arrayOrNone(t.uvSplitVertices, withUVs, 0);
    out["curvature"] = arrayOrNone(t.curvatures, curvature, 2);
    // A last argument of 0 makes a 1-D array, as it does in output().
    out["face"] = toNumpy(t.vertexFaces.data(), t.vertexFaces.size(), 0);
    out["u"] = toNumpy(t.vertexU.data(), t.vertexU.size(), 0);
    out["v"] = toNumpy(t.vertexV.data(), t.vertexV.size(), 0);
    out["triangle_faces"] = toNumpy(t.triangleFaces.data(), t.triangleFaces.size(), 0);
    out["edge_rates"] = toNumpy(t.edgeRates.data(), t.edgeRates.size(), 0);
    out["skipped_faces"] = toNumpy(t.skippedFaces.data(), t.skippedFaces.size(), 0);
    return out;
}

}  // namespace

void bindEvaluation(py::module_& module, MeshClass& cls) {
    // Registered before evaluate is bound so that the generated signature can show the Python
    // name. It has no constructor, so Python code gets one from evaluate() alone.
    py::class_<Evaluation>(module, "Evaluation",
                           "Results of Mesh.evaluate, one row per point. A point that failed "
                           "has ok False and NaN in every output.")
        .def_readonly("ok", &Evaluation::ok, "(N,) bool: every requested output was evaluated.")
        .def_readonly("position", &Evaluation::position, "(N, 3) limit positions.")
        .def_readonly("du", &Evaluation::du, "(N, 3) dP/du, or None.")
        .def_readonly("dv", &Evaluation::dv, "(N, 3) dP/dv, or None.")
        .def_readonly("uv", &Evaluation::uv, "(N, 2) limit texture coordinates, or None.")
        .def_readonly("curvature", &Evaluation::curvature,
                      "(N, 2) curvature along u and along v, or None.")
        .def_readonly("normal", &Evaluation::normal,
                      "(N, 3) unit normals, du x dv normalised, or None.")
        .def_readonly("duu", &Evaluation::duu, "(N, 3) d2P/du2, or None.")
        .def_readonly("duv", &Evaluation::duv, "(N, 3) d2P/dudv, or None.")
        .def_readonly("dvv", &Evaluation::dvv, "(N, 3) d2P/dv2, or None.")
        .def_readonly("k1", &Evaluation::k1,
                      "(N,) the larger principal curvature (positive where the surface bends "
                      "towards the normal), or None.")
        .def_readonly("k2", &Evaluation::k2, "(N,) the smaller principal curvature, or None.")
        .def_readonly("dir1", &Evaluation::dir1, "(N, 3) unit direction of k1, or None.")
        .def_readonly("dir2", &Evaluation::dir2,
                      "(N, 3) unit direction of k2 (dir1 x dir2 = normal), or None.")
        .def_readonly("mean", &Evaluation::mean, "(N,) mean curvature (k1 + k2) / 2, or None.")
        .def_readonly("gaussian", &Evaluation::gaussian, "(N,) Gaussian curvature k1 k2, or None.")
        .def_readonly("data", &Evaluation::data,
                      "Name to (N, width) limits of the vertex data asked for.")
        .def_readonly("data_du", &Evaluation::dataDu, "Name to (N, width) d/du of the data.")
        .def_readonly("data_dv", &Evaluation::dataDv, "Name to (N, width) d/dv of the data.")
        .def_readonly("succeeded", &Evaluation::succeeded, "How many points have ok True.")
        .def("__len__", [](const Evaluation& e) { return e.count; })
        .def("__repr__", [](const Evaluation& e) {
            // Reads the stored counts and not the arrays, so it stays cheap for large batches.
            return "<qelsubd.Evaluation: " + std::to_string(e.succeeded) + " of " +
                   std::to_string(e.count) + " points ok>";
        });

    // pybind11 pairs the py::arg list with evaluate()'s parameters by position. The six flags are
    // all bool, so a swapped pair would compile and set the wrong one.
    cls.def("evaluate", &evaluate, py::arg("faces"), py::arg("u"), py::arg("v"),
            py::arg("derivatives") = true, py::arg("uv") = true, py::arg("curvature") = false,
            py::arg("normals") = false, py::arg("second") = false, py::arg("principal") = false,
            py::arg("data") = py::none(),
            "Evaluates the limit surface at the points (faces[i], u[i], v[i]) on all cores, "
            "without the GIL. Face ids as the options say (num_evaluation_faces). A point that "
            "fails has ok False and NaN outputs; the library's message for it goes to the "
            "logger 'qelsubd'. On a mesh that still has non-quad faces texture coordinates fail: "
            "subdivide first or pass uv=False. normals adds 'normal'; second adds 'duu', "
            "'duv', 'dvv'; principal adds 'k1', 'k2', 'dir1', 'dir2', 'mean' and 'gaussian'. "
            "Normals fail where the surface has no tangent plane, the others where "
            "curvature fails. data: names of vertex data arrays, whose limits come in "
            "'data' (and with derivatives 'data_du', 'data_dv'), dicts of name to (N, width).");
    // The three rate arguments default to None so that tessellationOptions can tell "not given"
    // from a value and refuse two at once.
    cls.def(
        "tessellate", &tessellate, py::arg("rate") = py::none(), py::arg("edge_rates") = py::none(),
        py::arg("edge_length") = py::none(), py::arg("normals") = true, py::arg("uv") = true,
        py::arg("curvature") = false, py::arg("quads") = false,
        "A watertight triangle mesh of the limit surface, as a dict of numpy arrays: "
        "'vertices' (V, 3), 'faces' (T, 3) counterclockwise, 'normals' (V, 3), 'uvs' "
        "(V + S, 2) with 'uv_faces' (T, 3) (texture vertices past V are splits at seams "
        "of the position vertices in 'uv_split_vertices'), 'face', 'u', 'v' (V,) where "
        "each vertex was evaluated, 'triangle_faces', 'edge_rates' (one per edge of "
        "edge, in the order the faces' corners first reach them), 'skipped_faces'; with quads=True "
        "also 'quads' (Q, 4) and 'uv_quads'. "
        "Rates: one of rate (every edge, default 4), edge_rates (as long as a result's "
        "'edge_rates') or "
        "edge_length (object-space target; at most 1024 per edge). Bad rates raise ValueError.");
    cls.def("prepare", &prepare,
            "Gathers the patch records of every face on all cores, so that later evaluations "
            "only find them. Returns the number of faces whose records are all in place.");
}

}  // namespace qelsubd_python
