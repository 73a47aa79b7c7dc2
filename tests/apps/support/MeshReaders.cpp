/*
 * Reads OBJ and binary PLY files back into plain arrays for the tests to compare. readObj works
 * line by line and turns the indices of each face corner into 0-based ones as it goes. readPly
 * first turns the header into a list of elements and properties, then lets that list drive the
 * reading of the bytes behind it. Most malformed content is recorded as a test failure while
 * reading goes on, so the caller still gets a partial result.
 */
#include "support/MeshReaders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

namespace qelsubd::test {

namespace {

// OBJ indices count from 1, and negative ones count back from the latest element, so count must be
// the number read so far. With 8 positions, "3" gives 2 and "-1" gives 7.
int resolve(const std::string& text, size_t count) {
    const int index = std::stoi(text);
    return index < 0 ? static_cast<int>(count) + index : index - 1;
}

void readCorner(const std::string& corner, const ObjFile& obj, std::vector<int>& vertices,
                std::vector<int>& uvs) {
    const size_t slash = corner.find('/');
    vertices.push_back(resolve(corner.substr(0, slash), obj.positions.size() / 3));
    int uv = -1;
    if (slash != std::string::npos) {
        const size_t next = corner.find('/', slash + 1);
        // Handles "5/2/7", "5/2" and "5//7". Without a second slash next is npos, and substr cuts
        // the oversized length at the end of the text. A normal index is not read.
        const std::string text = corner.substr(slash + 1, next - slash - 1);
        if (!text.empty()) uv = resolve(text, obj.uvs.size() / 2);
    }
    // Pushed even when absent, so both lists keep one entry per corner.
    uvs.push_back(uv);
}

// For a list, type is that of its items and countType that of the length before them; otherwise
// countType stays empty.
struct PlyProperty {
    std::string name;
    std::string type;
    bool list = false;
    std::string countType;
};

struct PlyElement {
    std::string name;
    int count = 0;
    std::vector<PlyProperty> properties;
};

// Advances the stream by the size of the type, 4 or 1 bytes. The bytes are copied unswapped, so
// the little-endian file matches only a little-endian machine.
double readScalar(std::istream& in, const std::string& type) {
    if (type == "float") {
        float value;
        in.read(reinterpret_cast<char*>(&value), 4);
        return value;
    }
    if (type == "int") {
        std::int32_t value;
        in.read(reinterpret_cast<char*>(&value), 4);
        return value;
    }
    if (type == "uchar") {
        unsigned char value;
        in.read(reinterpret_cast<char*>(&value), 1);
        return value;
    }
    ADD_FAILURE() << "unexpected PLY type " << type;
    return 0;
}

std::vector<PlyElement> readPlyHeader(std::istream& in) {
    std::vector<PlyElement> elements;
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "ply");
    std::getline(in, line);
    EXPECT_EQ(line, "format binary_little_endian 1.0");
    // Stopping right after end_header leaves the stream at the first data byte, where readPly
    // carries on. Other keywords, such as comment, are passed over.
    while (std::getline(in, line) && line != "end_header") {
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        if (keyword == "element") {
            elements.emplace_back();
            words >> elements.back().name >> elements.back().count;
        } else if (keyword == "property") {
            PlyProperty property;
            words >> property.type;
            // In "property list uchar int vertex_indices" the first word read is "list"; uchar
            // then becomes the count type and int replaces "list" as the type.
            if (property.type == "list") {
                property.list = true;
                words >> property.countType >> property.type;
            }
            words >> property.name;
            elements.back().properties.push_back(property);
        }
    }
    return elements;
}

}  // namespace

ObjFile readObj(const std::string& path) {
    ObjFile obj;
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << "cannot open " << path;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword) || keyword[0] == '#') continue;
        float value;
        if (keyword == "v" || keyword == "vn") {
            std::vector<float>& into = keyword == "v" ? obj.positions : obj.normals;
            for (int i = 0; i < 3; ++i) {
                EXPECT_TRUE(words >> value) << line;
                into.push_back(value);
            }
        } else if (keyword == "vt") {
            for (int i = 0; i < 2; ++i) {
                EXPECT_TRUE(words >> value) << line;
                obj.uvs.push_back(value);
            }
        } else if (keyword == "f") {
            obj.faceVertices.emplace_back();
            obj.faceUVs.emplace_back();
            std::string corner;
            while (words >> corner)
                readCorner(corner, obj, obj.faceVertices.back(), obj.faceUVs.back());
        } else if (keyword == "t") {
            // Tags describe the surface, not the polygons read here.
        } else {
            ADD_FAILURE() << "unexpected OBJ statement: " << line;
        }
    }
    return obj;
}

PlyFile readPly(const std::string& path) {
    PlyFile ply;
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot open " << path;
    for (const PlyElement& element : readPlyHeader(in)) {
        const bool isVertex = element.name == "vertex";
        if (isVertex) ply.vertexCount = element.count;
        // Scalars of any element not named vertex land in the face map.
        auto& scalars = isVertex ? ply.vertex : ply.face;
        // Testing the stream ends the loop soon after a truncated file runs out, whatever count
        // the header claims.
        for (int i = 0; i < element.count && in; ++i)
            for (const PlyProperty& property : element.properties) {
                if (!property.list) {
                    scalars[property.name].push_back(readScalar(in, property.type));
                    continue;
                }
                // A list is its length followed by that many items: a quad with a uchar count and
                // int items takes 1 + 4 * 4 = 17 bytes.
                const int count = static_cast<int>(readScalar(in, property.countType));
                std::vector<int> indices;
                for (int k = 0; k < count; ++k)
                    indices.push_back(static_cast<int>(readScalar(in, property.type)));
                ply.faces.push_back(indices);
            }
    }
    EXPECT_TRUE(in.good()) << path << " ends early";
    // Reading exactly the last byte does not set eof; only an attempt to look further does, so the
    // check below needs this peek.
    in.peek();
    EXPECT_TRUE(in.eof()) << path << " has bytes after its elements";
    return ply;
}

}  // namespace qelsubd::test
