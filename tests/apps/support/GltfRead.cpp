/*
 * Reads a glTF file into a parsed JSON document plus the bytes of its buffer, and decodes
 * accessors from the two. readGltf() looks at the first four bytes and takes either the binary
 * container path or the JSON path with a base64 buffer; both fill the same GltfFile.
 * GltfFile::accessor() then follows accessor to buffer view to bytes. Problems are recorded as
 * non-fatal test failures, and the helpers return fallback values, so a caller keeps running after
 * a bad file.
 */
#include "support/GltfRead.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace qelsubd::test {

namespace {

// Recursive descent over one shared cursor, at_: parseValue() calls itself for members and items,
// and each step leaves the cursor just past what it consumed. The text is held by reference and
// must outlive the parser.
class JsonParser {
public:
    explicit JsonParser(const std::string& text) : text_(text) {}

    Json document() {
        Json value = parseValue();
        skipSpace();
        if (at_ != text_.size()) fail("text after the document");
        return value;
    }

    bool failed() const { return failed_; }

private:
    // Moving the cursor to the end makes the enclosing loops and later reads stop, and failed_
    // keeps the follow-on errors quiet, so one syntax error yields one report.
    void fail(const std::string& what) {
        if (!failed_) ADD_FAILURE() << "JSON: " << what << " at byte " << at_;
        failed_ = true;
        at_ = text_.size();
    }

    void skipSpace() {
        while (at_ < text_.size() && std::strchr(" \t\r\n", text_[at_])) ++at_;
    }

    // Leading space is consumed even when the character does not match, so a failed take() can
    // still move the cursor.
    bool take(char c) {
        skipSpace();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    void expect(char c) {
        if (!take(c)) fail(std::string("expected '") + c + "'");
    }

    Json parseValue() {
        skipSpace();
        Json value;
        if (at_ >= text_.size()) {
            fail("unexpected end");
            return value;
        }
        const char c = text_[at_];
        if (c == '{') {
            value.kind = Json::Kind::Object;
            ++at_;
            // The empty object is settled here because the loop below demands a member first. That
            // also rejects a trailing comma: after the comma in {"a":1,} parseString() meets the
            // brace and fails. A repeated key keeps its last value.
            if (take('}')) return value;
            do {
                skipSpace();
                const std::string key = parseString();
                expect(':');
                value.members[key] = parseValue();
            } while (!failed_ && take(','));
            expect('}');
        } else if (c == '[') {
            value.kind = Json::Kind::Array;
            ++at_;
            if (take(']')) return value;
            do value.items.push_back(parseValue());
            while (!failed_ && take(','));
            expect(']');
        } else if (c == '"') {
            value.kind = Json::Kind::String;
            value.text = parseString();
        } else if (text_.compare(at_, 4, "true") == 0 || text_.compare(at_, 5, "false") == 0) {
            value.kind = Json::Kind::Bool;
            value.boolean = c == 't';
            at_ += value.boolean ? 4 : 5;
        } else if (text_.compare(at_, 4, "null") == 0) {
            at_ += 4;
        } else {
            // Whatever matched no other form is tried as a number. strtod() stops at the first
            // character it cannot use, and an untouched end pointer means there was no number at
            // all.
            value.kind = Json::Kind::Number;
            const char* begin = text_.c_str() + at_;
            char* end = nullptr;
            value.number = std::strtod(begin, &end);
            if (end == begin) fail("not a value");
            at_ += static_cast<size_t>(end - begin);
        }
        return value;
    }

    // glTF names and URIs need no escapes beyond the simple ones.
    std::string parseString() {
        std::string out;
        if (at_ >= text_.size() || text_[at_] != '"') {
            fail("expected a string");
            return out;
        }
        for (++at_; at_ < text_.size() && text_[at_] != '"'; ++at_) {
            if (text_[at_] != '\\') {
                out += text_[at_];
                continue;
            }
            // A backslash as the last character makes this read the string's terminating null,
            // which std::string allows. strchr() would find that null in its own terminator, hence
            // the explicit test below.
            const char escaped = text_[++at_];
            const char* from = "\"\\/bfnrt";
            const char* to = "\"\\/\b\f\n\r\t";
            // The two tables run in parallel: 'n' sits at index 5 of the first, and index 5 of the
            // second is the newline. Unicode escapes are not in the table and fail.
            const char* found = std::strchr(from, escaped);
            if (!found || escaped == '\0') {
                fail("unsupported escape");
                return out;
            }
            out += to[found - from];
        }
        // If the loop ran off the end, the increment below leaves the cursor one past the size,
        // which is why the other bounds tests compare with < or >= before indexing.
        if (at_ >= text_.size()) fail("unterminated string");
        ++at_;
        return out;
    }

    const std::string& text_;
    size_t at_ = 0;
    bool failed_ = false;
};

// Starts at the highest byte and shifts down to the lowest, so 02 00 00 00 gives 2 whatever the
// host's byte order. The cast stops bytes above 127 from being sign-extended. The caller must make
// sure four bytes are there.
std::uint32_t littleEndian32(const std::string& bytes, size_t at) {
    std::uint32_t value = 0;
    for (int k = 3; k >= 0; --k) value = value << 8 | static_cast<unsigned char>(bytes[at + k]);
    return value;
}

// Collects six bits per digit and emits a byte whenever eight are waiting. "TWE=" gives 18 bits:
// two bytes, "Ma", and two spare bits that are dropped at the padding. Old bits shifted out at the
// top of the accumulator do no harm, since at most the low 12 are still needed.
std::vector<unsigned char> decodeBase64(const std::string& text) {
    static const std::string kDigits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<unsigned char> out;
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        if (c == '=') break;
        const size_t digit = kDigits.find(c);
        if (digit == std::string::npos) {
            ADD_FAILURE() << "not base64: '" << c << "'";
            return out;
        }
        bits = bits << 6 | static_cast<unsigned>(digit);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<unsigned char>(bits >> count & 0xff));
        }
    }
    return out;
}

GltfFile readGlb(const std::string& bytes) {
    GltfFile file;
    EXPECT_GE(bytes.size(), 20u);
    // Twenty bytes are the 12-byte file header plus one 8-byte chunk header. EXPECT does not stop
    // the function, so the explicit return keeps the reads below in range.
    if (bytes.size() < 20) return file;
    EXPECT_EQ(bytes.substr(0, 4), "glTF");
    EXPECT_EQ(littleEndian32(bytes, 4), 2u) << "container version";
    EXPECT_EQ(littleEndian32(bytes, 8), bytes.size()) << "the header's length";
    size_t at = 12;
    for (int chunk = 0; at + 8 <= bytes.size(); ++chunk) {
        const std::uint32_t length = littleEndian32(bytes, at);
        const std::uint32_t type = littleEndian32(bytes, at + 4);
        EXPECT_EQ(length % 4, 0u) << "chunk " << chunk << " is not 4-byte aligned";
        EXPECT_LE(at + 8 + length, bytes.size()) << "chunk " << chunk << " runs past the end";
        // Leaves before slicing a chunk that overruns the data; the cursor then stays short of the
        // end, so the check after the loop fails too.
        if (at + 8 + length > bytes.size()) break;
        const std::string data = bytes.substr(at + 8, length);
        if (chunk == 0) {
            EXPECT_EQ(type, 0x4E4F534Au) << "the first chunk is not JSON";
            // JSON chunks are padded with spaces, which the parser skips.
            file.document = parseJson(data);
        } else if (chunk == 1) {
            EXPECT_EQ(type, 0x004E4942u) << "the second chunk is not BIN";
            file.buffer.assign(data.begin(), data.end());
        }
        // Chunks after the second are stepped over, with just their alignment and length checked.
        at += 8 + length;
    }
    EXPECT_EQ(at, bytes.size()) << "bytes after the last chunk";
    const Json& buffers = file.document["buffers"];
    if (buffers.items.size() == 1) {
        EXPECT_FALSE(buffers[0].has("uri")) << "a binary glTF buffer lives in the BIN chunk";
        const size_t declared = static_cast<size_t>(buffers[0]["byteLength"].integer());
        EXPECT_LE(declared, file.buffer.size());
        // The BIN chunk is padded to a multiple of four, so up to three extra bytes are legal: 10
        // declared bytes in a 12-byte chunk pass, 8 do not. Trimming to the declared size makes
        // accessor() treat reads into the padding as out of range.
        EXPECT_GE(declared + 3, file.buffer.size()) << "more than padding after the buffer";
        file.buffer.resize(std::min(declared, file.buffer.size()));
    }
    return file;
}

size_t componentSize(int componentType) {
    switch (componentType) {
        case 5120:
        case 5121: return 1;
        case 5122:
        case 5123: return 2;
        case 5125:
        case 5126: return 4;
    }
    ADD_FAILURE() << "unknown component type " << componentType;
    return 4;
}

// Builds values byte by byte, so neither host byte order nor alignment matters: bytes 34 12 read
// as 0x1234. The signed types that componentSize() can measure are not decoded here and fail the
// test.
double component(const unsigned char* at, int componentType) {
    switch (componentType) {
        case 5121: return *at;
        case 5123: return at[0] | at[1] << 8;
        case 5125:
            return static_cast<double>(std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 |
                                       std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24);
        case 5126: {
            const std::uint32_t bits = std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 |
                                       std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24;
            float value;
            // Copies the bit pattern into a float without breaking the aliasing rules.
            std::memcpy(&value, &bits, 4);
            return value;
        }
    }
    ADD_FAILURE() << "component type " << componentType << " not read here";
    return 0;
}

int componentsOf(const std::string& type) {
    const std::map<std::string, int> counts = {
        {"SCALAR", 1}, {"VEC2", 2}, {"VEC3", 3}, {"VEC4", 4}, {"MAT4", 16}};
    const auto found = counts.find(type);
    if (found != counts.end()) return found->second;
    ADD_FAILURE() << "unknown accessor type " << type;
    return 1;
}

// A static object, so the references that the lookups hand out stay valid. Further lookups on it
// give the same null again, each adding its own failure.
const Json& nullJson() {
    static const Json null;
    return null;
}

}  // namespace

const Json& Json::operator[](const std::string& key) const {
    const auto found = members.find(key);
    if (found != members.end()) return found->second;
    ADD_FAILURE() << "no member '" << key << "'";
    return nullJson();
}

const Json& Json::operator[](size_t index) const {
    if (index < items.size()) return items[index];
    ADD_FAILURE() << "no item " << index << " of " << items.size();
    return nullJson();
}

// A value of another kind still holds its default number, so after the failure the result is 0.
int Json::integer() const {
    EXPECT_EQ(kind, Kind::Number);
    EXPECT_EQ(number, static_cast<double>(static_cast<long long>(number))) << "not an integer";
    return static_cast<int>(number);
}

Json parseJson(const std::string& text) { return JsonParser(text).document(); }

std::vector<double> GltfFile::accessor(int index) const {
    const Json& accessor = document["accessors"][static_cast<size_t>(index)];
    const Json& view =
        document["bufferViews"][static_cast<size_t>(accessor["bufferView"].integer())];
    EXPECT_EQ(view["buffer"].integer(), 0);
    const int componentType = accessor["componentType"].integer();
    const size_t count = static_cast<size_t>(accessor["count"].integer());
    const int components = componentsOf(accessor["type"].text);
    const size_t element = componentSize(componentType) * components;
    const size_t stride =
        view.has("byteStride") ? static_cast<size_t>(view["byteStride"].integer()) : element;
    const size_t viewStart = view.has("byteOffset") ? view["byteOffset"].integer() : 0;
    const size_t viewLength = static_cast<size_t>(view["byteLength"].integer());
    const size_t start =
        viewStart + (accessor.has("byteOffset") ? accessor["byteOffset"].integer() : 0);
    EXPECT_EQ(start % componentSize(componentType), 0u) << "accessor " << index << " misaligned";
    std::vector<double> values;
    // Returning here also keeps count - 1 below from wrapping around.
    if (count == 0) return values;
    // The last element needs its own size and not a full stride: three 12-byte elements at stride
    // 16 end 2 * 16 + 12 = 44 bytes after the start.
    const size_t end = start + (count - 1) * stride + element;
    EXPECT_LE(end, viewStart + viewLength) << "accessor " << index << " runs past its view";
    EXPECT_LE(viewStart + viewLength, buffer.size()) << "view runs past the buffer";
    // The expectations above merely record failures; this return is what prevents a read beyond
    // the buffer.
    if (end > buffer.size()) return values;
    for (size_t i = 0; i < count; ++i)
        for (int k = 0; k < components; ++k)
            values.push_back(component(
                &buffer[start + i * stride + k * componentSize(componentType)], componentType));
    return values;
}

GltfFile readGltf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot open " << path;
    std::ostringstream contents;
    contents << in.rdbuf();
    const std::string bytes = contents.str();
    if (bytes.compare(0, 4, "glTF") == 0) return readGlb(bytes);

    GltfFile file;
    file.document = parseJson(bytes);
    const std::string uri = file.document["buffers"][0]["uri"].text;
    const std::string prefix = "data:application/octet-stream;base64,";
    EXPECT_EQ(uri.compare(0, prefix.size(), prefix), 0) << "the buffer is not embedded";
    // Any other URI leaves the buffer empty, and the size comparison below then reports the
    // mismatch with the declared length.
    if (uri.compare(0, prefix.size(), prefix) == 0)
        file.buffer = decodeBase64(uri.substr(prefix.size()));
    EXPECT_EQ(file.buffer.size(),
              static_cast<size_t>(file.document["buffers"][0]["byteLength"].integer()));
    return file;
}

}  // namespace qelsubd::test
