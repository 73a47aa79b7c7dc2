// The header of a PLY file: its format, elements and properties.
#ifndef QELSUBD_IO_PLY_HEADER_H
#define QELSUBD_IO_PLY_HEADER_H

#include <cstddef>
#include <string>
#include <vector>

namespace qelsubd::io {

enum class PlyType { Int8, UInt8, Int16, UInt16, Int32, UInt32, Float32, Float64 };

struct PlyProperty {
    std::string name;
    PlyType type = PlyType::Float32;
    bool list = false;
    PlyType countType = PlyType::UInt8;
};

struct PlyElement {
    std::string name;
    long long count = 0;
    std::vector<PlyProperty> properties;
    int line = 0;  // of its element line in the header
};

struct PlyHeader {
    bool binary = false;
    std::vector<PlyElement> elements;
    size_t dataStart = 0;
};

bool isInteger(PlyType type);

/// The fewest bytes a row can take: binary, its fixed values and list
/// counts with every list empty; ASCII, a byte for each value it must have.
std::size_t minimumRowBytes(const PlyElement& element, bool binary);

/// Parses the header at the start of `data`; `name` prefixes every message.
/// Throws LoadError on a header it cannot read, big-endian data included.
PlyHeader parsePlyHeader(const std::string& data, const std::string& name);

}  // namespace qelsubd::io

#endif
