// Python values to C++ arrays, with ValueError for what does not fit, and
// C++ arrays back to numpy copies.
#ifndef QELSUBD_PYTHON_ARRAYS_H
#define QELSUBD_PYTHON_ARRAYS_H

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <string>
#include <vector>

namespace qelsubd_python {

namespace py = pybind11;

using DoubleArray = py::array_t<double, py::array::c_style | py::array::forcecast>;

/// Numbers of any numeric dtype as a C-contiguous double array.
DoubleArray toDoubles(const py::handle& value, const char* name);

/// Integers (numpy integer dtypes, Python ints; an empty sequence too) as
/// 64-bit values; floats and anything else are refused.
std::vector<long long> toIntegers(const py::handle& value, const char* name);

/// One int that must lie in [low, high].
int checkedInt(long long value, long long low, long long high, const char* name);

/// Points of `columns` coordinates each, shape (N, columns), finite and in
/// float range, as floats.
std::vector<float> toFloatPoints(const py::handle& value, int columns, const char* name);

/// Shape of an array as "(a, b)" for messages.
std::string shapeText(const py::array& array);

/// A numpy copy of `count` values shaped (count / columns, columns), or 1-D
/// when `columns` is 0.
template <typename T>
py::array_t<T> toNumpy(const T* values, std::size_t count, std::size_t columns) {
    py::array_t<T> out = columns ? py::array_t<T>({count / columns, columns})
                                 : py::array_t<T>(static_cast<py::ssize_t>(count));
    T* to = out.mutable_data();
    for (std::size_t i = 0; i < count; ++i) to[i] = values[i];
    return out;
}

}  // namespace qelsubd_python

#endif
