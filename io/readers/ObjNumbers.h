// The numbers of an OBJ statement. Only plain decimal values that a float
// holds are taken: nan, inf, hex floats and overflow are refused instead
// of being loaded as something else.
#ifndef QELSUBD_IO_OBJ_NUMBERS_H
#define QELSUBD_IO_OBJ_NUMBERS_H

#include <cstdint>
#include <string_view>

namespace qelsubd::io {

enum class NumberStatus { Ok, Malformed, NotFinite, OutOfRange };

NumberStatus parseObjFloat(std::string_view text, float& value);

/// A plain decimal in a double: NotFinite for nan and inf (with `value`
/// set to them), OutOfRange beyond the double range.
NumberStatus parseDecimal(std::string_view text, double& value);

/// `wide` as a float: NotFinite for nan and inf, OutOfRange where it would
/// round to inf.
NumberStatus narrowToFloat(double wide, float& value);

/// A decimal integer in 64 bits; OutOfRange when it does not fit.
NumberStatus parseObjInteger(std::string_view text, std::int64_t& value);

}  // namespace qelsubd::io

#endif
