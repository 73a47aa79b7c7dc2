// Checking the crease setters' arguments before they reach the library.
#include "CreaseInput.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "Arrays.h"

namespace qelsubd_python {

namespace {

[[noreturn]] void refuse(const std::string& message) { throw py::value_error(message); }

// NaN is tested apart because it fails the comparison with FLT_MAX and would otherwise come out as
// an infinity. 1e39 gives inf and -1e39 gives -inf.
float toFloat(double value) {
    if (std::isnan(value) || std::fabs(value) <= FLT_MAX) return static_cast<float>(value);
    return std::copysign(std::numeric_limits<float>::infinity(), static_cast<float>(value));
}

}  // namespace

std::vector<int> readIndices(const py::handle& value, const char* name) {
    std::vector<int> out;
    for (long long index : toIntegers(value, name)) {
        // Only the width is checked: a negative index that fits an int goes through to the
        // library.
        if (index < INT_MIN || index > INT_MAX)
            refuse(std::string(name) + ": index " + std::to_string(index) + " is out of range");
        out.push_back(static_cast<int>(index));
    }
    return out;
}

std::vector<int> readVertexPairs(const py::handle& value, const char* name) {
    const py::array pairs = py::module_::import("numpy").attr("asarray")(value);
    // Returns before the shape and dtype tests, so any empty array means no pairs.
    if (pairs.size() == 0) return {};  // [] has shape (0,)
    if (pairs.ndim() != 2 || pairs.shape(1) != 2)
        refuse(std::string(name) + " must have shape (K, 2), got " + shapeText(pairs));
    // Flattens row by row: [[0, 1], [2, 3]] becomes 0, 1, 2, 3. The dtype is still the caller's,
    // so floats are refused in toIntegers.
    return readIndices(pairs.attr("reshape")(-1), name);
}

std::vector<float> readSharpness(const py::handle& value, std::size_t count, const char* items) {
    const DoubleArray array = toDoubles(value, "sharpness");
    // An array of length 1 is not spread over several items; only a 0-d value is.
    if (array.ndim() > 1 ||
        (array.ndim() == 1 && static_cast<std::size_t>(array.size()) != count)) {
        std::ostringstream text;
        text << "sharpness must be a number or have shape (" << count << ",), one per " << items
             << ", got " << shapeText(array);
        refuse(text.str());
    }
    std::vector<float> out(count);
    // A 0-d array has just element 0, which is repeated for every item.
    for (std::size_t i = 0; i < count; ++i) out[i] = toFloat(array.data()[array.ndim() ? i : 0]);
    return out;
}

}  // namespace qelsubd_python
