// A small glTF 2.0 reader of its own (JSON parser, binary container, data
// URIs, accessors), so that the tests check the files and not the writing
// library against itself.
#ifndef QELSUBD_TESTS_APPS_GLTF_READ_H
#define QELSUBD_TESTS_APPS_GLTF_READ_H

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qelsubd::test {

/// A JSON value; what a test reads of the wrong kind fails the test.
struct Json {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<Json> items;
    std::map<std::string, Json> members;

    bool has(const std::string& key) const { return members.count(key) > 0; }
    /// The member `key`, or a null value (and a test failure) when missing.
    const Json& operator[](const std::string& key) const;
    const Json& operator[](size_t index) const;
    int integer() const;
};

/// Parses JSON text; a syntax error fails the test.
Json parseJson(const std::string& text);

struct GltfFile {
    Json document;
    std::vector<unsigned char> buffer;  // buffer 0: the GLB chunk or the data URI
    /// The values of accessor `index`, widened to double, `count` x components.
    std::vector<double> accessor(int index) const;
};

/// Reads .glb (checking its header and chunks) or .gltf with its buffer in a
/// base64 data URI; malformed content fails the test.
GltfFile readGltf(const std::string& path);

}  // namespace qelsubd::test

#endif
