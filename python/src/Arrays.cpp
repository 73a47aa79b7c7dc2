// Conversions between Python values and the library's arrays.
#include "Arrays.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <sstream>

namespace qelsubd_python {

namespace {

// Being noreturn lets callers such as asArray end a branch here without returning a value.
[[noreturn]] void refuse(const std::string& message) { throw py::value_error(message); }

py::array asArray(const py::handle& value, const char* name) {
    try {
        // Lists and scalars become arrays; an array passes through as it is.
        return py::module_::import("numpy").attr("asarray")(value);
    } catch (py::error_already_set& e) {
        refuse(std::string(name) + " is not an array: " + e.what());
    }
}

}  // namespace

// Follows Python's tuple notation: a 1-D array of five gives "(5,)", a 0-d one "()".
std::string shapeText(const py::array& array) {
    std::ostringstream text;
    text << '(';
    for (py::ssize_t d = 0; d < array.ndim(); ++d) text << (d ? ", " : "") << array.shape(d);
    text << (array.ndim() == 1 ? ",)" : ")");
    return text.str();
}

DoubleArray toDoubles(const py::handle& value, const char* name) {
    const py::array array = asArray(value, name);
    const char kind = array.dtype().kind();
    // Booleans and integers widen exactly; strings and objects are not
    // numbers, and complex values would lose their imaginary part.
    if (kind != 'f' && kind != 'i' && kind != 'u' && kind != 'b')
        refuse(std::string(name) + " must hold real numbers, not dtype " +
               std::string(py::str(array.dtype())));
    // An array that is already C-contiguous float64 is not copied, so the result may share memory
    // with the caller's array.
    return DoubleArray::ensure(array);
}

// Checks the shape, then emptiness, then the dtype. The dtype test must come after the empty case,
// because numpy makes [] a float64 array, which would be refused.
std::vector<long long> toIntegers(const py::handle& value, const char* name) {
    const py::array array = asArray(value, name);
    if (array.ndim() != 1)
        refuse(std::string(name) + " must be 1-D, got shape " + shapeText(array));
    std::vector<long long> out;
    if (array.size() == 0) return out;  // [] comes as floats
    const char kind = array.dtype().kind();
    if (kind != 'i' && kind != 'u')
        refuse(std::string(name) + " must hold integers, not dtype " +
               std::string(py::str(array.dtype())));
    // Only uint64 can hold values that long long cannot. A plain cast would wrap them, turning
    // 2^64 - 1 into -1, which would look like an ordinary index.
    if (kind == 'u' && array.dtype().itemsize() == 8) {
        const auto wide = py::array_t<unsigned long long, py::array::c_style>::ensure(array);
        const unsigned long long* v = wide.data();
        for (py::ssize_t i = 0; i < wide.size(); ++i) {
            if (v[i] > static_cast<unsigned long long>(LLONG_MAX))
                refuse(std::string(name) + " holds a value beyond every int");
            out.push_back(static_cast<long long>(v[i]));
        }
        return out;
    }
    // The integer types left all fit into 64 signed bits, so this cast keeps every value.
    const auto values =
        py::array_t<long long, py::array::c_style | py::array::forcecast>::ensure(array);
    out.assign(values.data(), values.data() + values.size());
    return out;
}

// Compares in 64 bits and narrows only afterwards, so the bounds must themselves be ints. Callers
// that pass count - 1 as `high` get the range 0 .. -1 for an empty list, which refuses every
// value.
int checkedInt(long long value, long long low, long long high, const char* name) {
    if (value < low || value > high) {
        std::ostringstream text;
        text << name << " " << value << " is outside " << low << " .. " << high;
        refuse(text.str());
    }
    return static_cast<int>(value);
}

std::vector<float> toFloatPoints(const py::handle& value, int columns, const char* name) {
    const DoubleArray array = toDoubles(value, name);
    // The order matters: shape(1) itself throws when the array has fewer than two dimensions.
    if (array.ndim() != 2 || array.shape(1) != columns) {
        std::ostringstream text;
        text << name << " must have shape (N, " << columns << "), got " << shapeText(array);
        refuse(text.str());
    }
    std::vector<float> out(static_cast<std::size_t>(array.size()));
    const double* v = array.data();
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Tested as a double, before the cast: 1e39 is finite here but has no float value.
        if (!std::isfinite(v[i]) || std::fabs(v[i]) > FLT_MAX) {
            std::ostringstream text;
            // Names the row, not the flat position: with 3 columns, element 7 is reported as row
            // 2.
            text << name << "[" << i / columns << "] is not a finite float: " << v[i];
            refuse(text.str());
        }
        out[i] = static_cast<float>(v[i]);
    }
    return out;
}

}  // namespace qelsubd_python
