/*
 * Builds a control mesh from PLY text or binary data in one forward pass. The header fixes the
 * sequence of values; each property is first mapped to a slot, the corner list or nothing, and
 * then every row is read through one reader that hides the format. Values the mesh has no use for
 * are still read, because the position of each value depends on those before it. Range checks
 * happen where a value enters the mesh, and failures are thrown as LoadError.
 */
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "QelSubdIO.h"
#include "readers/ObjNumbers.h"
#include "readers/PlyHeader.h"
#include "readers/Printable.h"

namespace qelsubd::io {

namespace {

// Keeps counts and indices inside int; the mesh check sees the rest.
constexpr double kMaxListLength = 2.0e9;

// Values in file order, from ASCII words or little-endian binary. Messages
// name the element and row, and for ASCII the line as well.
class ValueReader {
public:
    // The data and the name are held by reference and must outlive the reader. Counting the
    // newlines before `start` makes ASCII messages use file lines: after a 10-line header, line_
    // starts at 11.
    ValueReader(const std::string& data, size_t start, bool binary, const std::string& name)
        : data_(data), at_(start), binary_(binary), name_(name) {
        line_ = 1 + std::count(data.begin(), data.begin() + static_cast<long>(start), '\n');
    }

    // Every PLY type fits a double exactly, 32-bit integers included, so one return type serves
    // both formats. In ASCII the declared type is not consulted.
    double next(PlyType type) { return binary_ ? nextBinary(type) : nextText(); }

    size_t bytesLeft() const { return data_.size() - at_; }

    /// The value just read, which the mesh keeps as a float.
    float narrow(double wide) const {
        float value = 0;
        switch (narrowToFloat(wide, value)) {
            case NumberStatus::Ok: return value;
            case NumberStatus::NotFinite: fail(spelling(wide) + " is not a finite number");
            default: fail(spelling(wide) + " is out of range for a float");
        }
    }

    // Must come before the first read, since fail dereferences element_. Only a pointer to the
    // name is kept, so the element has to stay alive while its rows are read.
    void setPlace(const std::string& element, long long row) {
        element_ = &element;
        row_ = row;
    }

    [[noreturn]] void fail(const std::string& what) const {
        const std::string where = binary_ ? name_ : name_ + ":" + std::to_string(line_);
        throw LoadError(where + ": " + what + " at " + *element_ + " " + std::to_string(row_));
    }

private:
    // ASCII as written, binary in the shortest form that reads back.
    std::string spelling(double value) const {
        if (!binary_) return "'" + printable(token_) + "'";
        char text[32];
        const auto result = std::to_chars(text, text + sizeof text, value);
        return "'" + std::string(text, result.ptr) + "'";
    }

    double nextText() {
        // The cast matters: isspace is undefined for negative values, which a plain char above
        // 0x7f can have. Newlines are counted only here, so line_ is the line of the latest token.
        for (; at_ < data_.size() && std::isspace(static_cast<unsigned char>(data_[at_])); ++at_)
            if (data_[at_] == '\n') ++line_;
        if (at_ == data_.size()) fail("the data ends early");
        size_t end = at_;
        while (end < data_.size() && !std::isspace(static_cast<unsigned char>(data_[end]))) ++end;
        token_ = std::string_view(data_).substr(at_, end - at_);
        at_ = end;
        double value = 0;
        switch (parseDecimal(token_, value)) {
            case NumberStatus::Ok:
            // A nan in a property that the mesh skips does no harm, so it is passed on; narrow and
            // the list checks refuse it when the value is used.
            case NumberStatus::NotFinite: return value;  // refused where the mesh takes it
            case NumberStatus::OutOfRange: fail(spelling(value) + " is out of range");
            case NumberStatus::Malformed: break;
        }
        fail(spelling(value) + " is not a number");
    }

    template <typename T>
    double load() {
        // Compares against the bytes left rather than adding to at_, so the test cannot wrap. at_
        // never passes the end.
        if (data_.size() - at_ < sizeof(T)) fail("the data ends early");
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, data_.data() + at_, sizeof(T));
        at_ += sizeof(T);
        // The low byte of 1 comes first only on a little-endian host; elsewhere the bytes are
        // reversed before they are taken as a T.
        const std::uint16_t probe = 1;
        if (*reinterpret_cast<const unsigned char*>(&probe) != 1)
            for (size_t i = 0; i < sizeof(T) / 2; ++i)
                std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
        T value;
        // Copying through memcpy avoids misaligned reads, as values in a row follow each other
        // without padding.
        std::memcpy(&value, bytes, sizeof(T));
        return static_cast<double>(value);
    }

    double nextBinary(PlyType type) {
        switch (type) {
            case PlyType::Int8: return load<std::int8_t>();
            case PlyType::UInt8: return load<std::uint8_t>();
            case PlyType::Int16: return load<std::int16_t>();
            case PlyType::UInt16: return load<std::uint16_t>();
            case PlyType::Int32: return load<std::int32_t>();
            case PlyType::UInt32: return load<std::uint32_t>();
            case PlyType::Float32: return load<float>();
            case PlyType::Float64: return load<double>();
        }
        return 0;
    }

    const std::string& data_;
    size_t at_;
    bool binary_;
    const std::string& name_;
    const std::string* element_ = nullptr;
    long long row_ = 0;
    long long line_ = 1;
    // A view into data_, set by nextText and used by spelling, so a message about a value must be
    // made before the next one is read.
    std::string_view token_;
};

// Vertex properties the mesh takes, by slot: x y z, then three spellings
// of a texture coordinate pair.
const char* const kVertexSlots[] = {"x", "y", "z", "s", "t", "u", "v", "texture_u", "texture_v"};
constexpr int kSlots = 9;
constexpr int kCorners = -2;  // the face's corner list
constexpr int kSkipped = -1;

// The name alone does not decide: a list called x, or an x in another element, is skipped.
int slotOf(const PlyElement& element, const PlyProperty& property) {
    if (element.name == "vertex" && !property.list)
        for (int k = 0; k < kSlots; ++k)
            if (property.name == kVertexSlots[k]) return k;
    if (element.name == "face" && property.list &&
        (property.name == "vertex_indices" || property.name == "vertex_index"))
        return kCorners;
    return kSkipped;
}

// Before the first row: a count the rest of the file cannot hold would be
// read row by row only to end early, and rows of nothing never at all.
void checkRowsFit(const PlyElement& element, size_t left, bool binary, const std::string& name) {
    // The division cannot overflow as count * least could. With 100 bytes left and 12-byte rows,
    // 100 / 12 = 8 rows are the most accepted. `least` is at least 1 because the caller passes
    // over elements without properties.
    const size_t least = minimumRowBytes(element, binary);
    if (static_cast<unsigned long long>(element.count) <= left / least) return;
    throw LoadError(name + ":" + std::to_string(element.line) + ": " +
                    std::to_string(element.count) + " " + printable(element.name) +
                    " rows cannot fit in the " + std::to_string(left) + " bytes left");
}

}  // namespace

ControlMesh parsePly(const std::string& data, const std::string& name) {
    const PlyHeader header = parsePlyHeader(data, name);
    ValueReader values(data, header.dataStart, header.binary, name);
    ControlMesh mesh;
    std::vector<float> texture[3];  // s t, u v, texture_u texture_v
    bool sawVertices = false, sawFaces = false;
    for (const PlyElement& element : header.elements) {
        // slots runs parallel to element.properties; present tells a missing coordinate from one
        // that is 0.
        std::vector<int> slots;
        bool present[kSlots] = {};
        for (const PlyProperty& property : element.properties) {
            slots.push_back(slotOf(element, property));
            if (slots.back() >= 0) present[slots.back()] = true;
            if (slots.back() == kCorners && !isInteger(property.type))
                throw LoadError(name + ": the face list '" + printable(property.name) +
                                "' is not integral");
        }
        const bool hasCorners = std::find(slots.begin(), slots.end(), kCorners) != slots.end();
        if (element.name == "vertex") {
            if (!present[0] || !present[1] || !present[2])
                throw LoadError(name + ": the vertices have no x, y and z");
            sawVertices = true;
        }
        if (element.name == "face") {
            if (!hasCorners) throw LoadError(name + ": the faces have no vertex_indices list");
            sawFaces = true;
        }
        // Has to precede checkRowsFit, which would divide by zero for such an element.
        if (element.properties.empty()) continue;  // its rows hold nothing to read
        checkRowsFit(element, values.bytesLeft(), header.binary, name);
        for (long long row = 0; row < element.count; ++row) {
            values.setPlace(element.name, row);
            float value[kSlots] = {};
            for (size_t p = 0; p < slots.size(); ++p) {
                const PlyProperty& property = element.properties[p];
                if (!property.list) {
                    const double x = values.next(property.type);
                    if (slots[p] >= 0) value[slots[p]] = values.narrow(x);
                    continue;
                }
                const double count = values.next(property.countType);
                // Written as a negated range so that nan, which fails every comparison, is refused
                // as well. The limit lies below the largest int, which keeps the casts below
                // defined.
                if (!(count >= 0 && count <= kMaxListLength) || count != std::floor(count))
                    values.fail("a list length out of range");
                if (slots[p] == kCorners) {
                    mesh.faceVertexCounts.push_back(static_cast<int>(count));
                    mesh.faceIds.push_back(0);
                }
                // Nothing is reserved from the claimed length; a list longer than the data ends in
                // the reader's own failure.
                for (int k = 0; k < static_cast<int>(count); ++k) {
                    const double index = values.next(property.type);
                    if (slots[p] != kCorners) continue;
                    // Negative whole numbers pass on purpose of the range alone: -1 is stored as
                    // it is, and 2.5 is refused.
                    if (!(std::abs(index) <= kMaxListLength) || index != std::floor(index))
                        values.fail("a vertex index that is no index");
                    mesh.faceVertexIndices.push_back(static_cast<int>(index));
                }
            }
            if (element.name != "vertex") continue;
            for (int k = 0; k < 3; ++k) mesh.positions.push_back(value[k]);
            // Pair 0 uses slots 3 and 4, pair 1 slots 5 and 6, pair 2 slots 7 and 8. A pair with
            // only one half declared is ignored.
            for (int pair = 0; pair < 3; ++pair)
                if (present[3 + 2 * pair] && present[4 + 2 * pair])
                    for (int k = 0; k < 2; ++k) texture[pair].push_back(value[3 + 2 * pair + k]);
        }
    }
    if (!sawVertices) throw LoadError(name + ": the PLY file has no vertex element");
    if (!sawFaces) throw LoadError(name + ": the PLY file has no face element");
    // The first complete pair wins, in the order s t, u v, texture_u texture_v. Coordinates belong
    // to vertices here, so the corners use the same indices for both. This waits until all
    // elements are read, as faces may come before vertices.
    for (std::vector<float>& uvs : texture)
        if (!uvs.empty()) {
            mesh.uvs = std::move(uvs);
            mesh.faceUVIndices = mesh.faceVertexIndices;
            break;
        }
    mesh.computeOffsets();
    return mesh;
}

}  // namespace qelsubd::io
