/*
 * Converts words to numbers with from_chars, which ignores the locale, and accepts a word only if
 * it is consumed to its end. Floats are parsed as doubles and then narrowed, so that a value too
 * large for a float is told apart from a malformed one.
 */
#include "readers/ObjNumbers.h"

#include <charconv>
#include <cmath>

namespace qelsubd::io {

namespace {

// from_chars takes no leading '+', which OBJ writers do emit.
std::string_view withoutPlus(std::string_view text) {
    // "+5" becomes "5", but "+-5" and "++5" keep their plus and so fail as malformed; stripping it
    // would let "+-5" pass as -5.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+')
        text.remove_prefix(1);
    return text;
}

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

NumberStatus parseDecimal(std::string_view text, double& value) {
    text = withoutPlus(text);
    if (text.empty()) return NumberStatus::Malformed;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (error == std::errc::result_out_of_range) return NumberStatus::OutOfRange;
    // A partial match is refused: "1.5x" stops at the x, and "0x10" stops after the 0.
    if (error != std::errc() || ptr != end) return NumberStatus::Malformed;
    // from_chars spells these as words; a number never has a letter but e.
    if (std::isnan(value) || std::isinf(value)) return NumberStatus::NotFinite;
    for (const char c : text)
        if (isAlpha(c) && c != 'e' && c != 'E') return NumberStatus::Malformed;
    return NumberStatus::Ok;
}

NumberStatus narrowToFloat(double wide, float& value) {
    if (std::isnan(wide) || std::isinf(wide)) return NumberStatus::NotFinite;
    // Half an ulp above the largest float: from here on it rounds to inf.
    constexpr double kFloatLimit = 0x1.ffffffp127;
    // Must precede the cast. The limit itself is refused, since the tie rounds to even, which is
    // infinity.
    if (std::fabs(wide) >= kFloatLimit) return NumberStatus::OutOfRange;
    value = static_cast<float>(wide);
    return NumberStatus::Ok;
}

NumberStatus parseObjFloat(std::string_view text, float& value) {
    double wide = 0;
    const NumberStatus status = parseDecimal(text, wide);
    // `value` is left untouched unless the status is Ok.
    return status == NumberStatus::Ok ? narrowToFloat(wide, value) : status;
}

NumberStatus parseObjInteger(std::string_view text, std::int64_t& value) {
    text = withoutPlus(text);
    if (text.empty()) return NumberStatus::Malformed;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value, 10);
    // Kept apart from Malformed so that callers can report a well-formed but huge index as out of
    // range.
    if (error == std::errc::result_out_of_range) return NumberStatus::OutOfRange;
    if (error != std::errc() || ptr != end) return NumberStatus::Malformed;
    return NumberStatus::Ok;
}

}  // namespace qelsubd::io
