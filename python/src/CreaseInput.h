// The arguments of the crease and hole setters, checked for shape and type
// and made into the arrays the library takes. Which indices name vertices,
// edges and faces, and which sharpness is acceptable, the library checks
// itself and says why it refuses.
#ifndef QELSUBD_PYTHON_CREASE_INPUT_H
#define QELSUBD_PYTHON_CREASE_INPUT_H

#include <pybind11/pybind11.h>

#include <cstddef>
#include <vector>

namespace qelsubd_python {

/// Integers as ints: a 1-D array or sequence; values no int holds are
/// refused here, since they cannot reach the library.
std::vector<int> readIndices(const pybind11::handle& value, const char* name);

/// Vertex pairs from a (K, 2) integer array or a sequence of pairs,
/// flattened; an empty sequence is no pairs.
std::vector<int> readVertexPairs(const pybind11::handle& value, const char* name);

/// One sharpness per item: a scalar for all `count` of them, or a 1-D array
/// of `count` numbers. Beyond float range a value becomes an infinity of
/// its sign, which the library refuses like any infinity.
std::vector<float> readSharpness(const pybind11::handle& value, std::size_t count,
                                 const char* items);

}  // namespace qelsubd_python

#endif
