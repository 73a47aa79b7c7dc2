/*
 * Turns the text at the start of a PLY file into a list of elements and their typed properties,
 * and finds the byte where the data begins. Lines are taken one at a time and dispatched on their
 * first word; a property line belongs to the element line most recently seen, so order matters.
 * The type table and the sizes behind it also give the smallest row, from which a reader can judge
 * a row count before reading.
 */
#include "readers/PlyHeader.h"

#include <sstream>

#include "QelSubdIO.h"
#include "readers/Printable.h"

namespace qelsubd::io {

namespace {

// Each type has two accepted spellings, matched exactly. On an unknown word `type` keeps its old
// value, so callers must look at the result.
bool parseType(const std::string& word, PlyType& type) {
    static const struct {
        const char* names[2];
        PlyType type;
    } kTypes[] = {
        {{"char", "int8"}, PlyType::Int8},        {{"uchar", "uint8"}, PlyType::UInt8},
        {{"short", "int16"}, PlyType::Int16},     {{"ushort", "uint16"}, PlyType::UInt16},
        {{"int", "int32"}, PlyType::Int32},       {{"uint", "uint32"}, PlyType::UInt32},
        {{"float", "float32"}, PlyType::Float32}, {{"double", "float64"}, PlyType::Float64}};
    for (const auto& entry : kTypes)
        if (word == entry.names[0] || word == entry.names[1]) {
            type = entry.type;
            return true;
        }
    return false;
}

std::size_t sizeOf(PlyType type) {
    switch (type) {
        case PlyType::Int8:
        case PlyType::UInt8: return 1;
        case PlyType::Int16:
        case PlyType::UInt16: return 2;
        case PlyType::Int32:
        case PlyType::UInt32:
        case PlyType::Float32: return 4;
        case PlyType::Float64: return 8;
    }
    return 1;
}

}  // namespace

bool isInteger(PlyType type) { return type != PlyType::Float32 && type != PlyType::Float64; }

// Three float32 values and a list with a uint8 count need 4 + 4 + 4 + 1 = 13 bytes in binary, and
// 4 in ASCII. An element without properties gives 0, which a caller must not divide by.
std::size_t minimumRowBytes(const PlyElement& element, bool binary) {
    std::size_t bytes = 0;
    for (const PlyProperty& property : element.properties)
        bytes += binary ? sizeOf(property.list ? property.countType : property.type) : 1;
    return bytes;
}

PlyHeader parsePlyHeader(const std::string& data, const std::string& name) {
    PlyHeader header;
    size_t at = 0;
    int lineNumber = 0;
    auto fail = [&](const std::string& what) {
        throw LoadError(name + ":" + std::to_string(lineNumber) + ": " + what);
    };
    bool sawFormat = false;
    for (;;) {
        const size_t end = data.find('\n', at);
        // A line counts only once its '\n' is found, so an end_header that ends the file without
        // one fails here too.
        if (end == std::string::npos) fail("the PLY header has no end_header line");
        std::string line = data.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        // Files with CRLF line ends leave a '\r' that would otherwise stay in a line echoed by a
        // message.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        if (lineNumber == 1) {
            if (keyword != "ply") fail("not a PLY file (no 'ply' line)");
        } else if (keyword == "format") {
            std::string format;
            words >> format;
            if (format == "binary_big_endian") fail("big-endian PLY is not supported");
            if (format != "ascii" && format != "binary_little_endian")
                fail("unknown PLY format '" + printable(format) + "'");
            header.binary = format != "ascii";
            sawFormat = true;
        } else if (keyword == "element") {
            PlyElement element;
            element.line = lineNumber;
            // A count too large for long long fails the extraction and is refused like a missing
            // one; the sign check lets later code treat the count as unsigned.
            if (!(words >> element.name >> element.count) || element.count < 0)
                fail("malformed element line");
            header.elements.push_back(element);
        } else if (keyword == "property") {
            if (header.elements.empty()) fail("property before any element");
            PlyProperty property;
            std::string type;
            words >> type;
            if (type == "list") {
                property.list = true;
                std::string countType, itemType;
                words >> countType >> itemType;
                if (!parseType(countType, property.countType) ||
                    !parseType(itemType, property.type) || !isInteger(property.countType))
                    fail("malformed list property");
            } else if (!parseType(type, property.type)) {
                fail("unknown property type '" + printable(type) + "'");
            }
            if (!(words >> property.name)) fail("property without a name");
            // Properties keep their header order, which is the order of the values in each row.
            header.elements.back().properties.push_back(property);
        } else if (keyword == "end_header") {
            break;
        } else if (keyword != "comment" && keyword != "obj_info" && !keyword.empty()) {
            fail("unknown header line '" + printable(line) + "'");
        }
    }
    // The format may stand anywhere before end_header, so its absence is known only after the
    // loop.
    if (!sawFormat) throw LoadError(name + ": the PLY header has no format line");
    // `at` is one past the '\n' of end_header, the first data byte; binary data may begin with any
    // byte, so nothing more is skipped.
    header.dataStart = at;
    return header;
}

}  // namespace qelsubd::io
