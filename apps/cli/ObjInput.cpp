/*
 * Turns OBJ text into one ControlMesh: checkObjLines validates and cleans the lines, tinyobjloader
 * parses the result without triangulating, and the faces of all shapes are joined. Texture
 * coordinates are kept only when every corner has one.
 */
#include "cli/ObjInput.h"

#include <tiny_obj_loader.h>

#include <cstdio>
#include <sstream>

#include "cli/ObjLineCheck.h"
#include "cli/UserError.h"

namespace qelsubd::cli {

namespace {

std::string firstLine(const std::string& text) {
    const size_t end = text.find('\n');
    return end == std::string::npos ? text : text.substr(0, end);
}

// Indices from the loader refer to the attribute arrays that all shapes share, so faces of later
// shapes are appended without an offset.
void appendFaces(const tinyobj::attrib_t& attrib, const tinyobj::mesh_t& shape, ControlMesh& mesh,
                 bool& allCornersHaveUVs) {
    size_t corner = 0;
    // One byte is enough for the count because checkObjLines rejects faces with more than 255
    // corners.
    for (unsigned char count : shape.num_face_vertices) {
        mesh.faceVertexCounts.push_back(count);
        mesh.faceIds.push_back(0);
        for (unsigned char i = 0; i < count; ++i, ++corner) {
            const tinyobj::index_t& index = shape.indices[corner];
            mesh.faceVertexIndices.push_back(index.vertex_index);
            // A corner without a texture coordinate has a negative index. It is stored all the
            // same to keep both index lists parallel; parseObj then drops the whole list.
            mesh.faceUVIndices.push_back(index.texcoord_index);
            if (index.texcoord_index < 0 || attrib.texcoords.empty()) allCornersHaveUVs = false;
        }
    }
}

}  // namespace

ControlMesh parseObj(const std::string& text, const std::string& name) {
    const std::string clean = checkObjLines(text, name);
    std::istringstream in(clean);
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warnings;
    std::string errors;
    // Materials are not read: no reader is given, so mtllib is ignored.
    const bool loaded = tinyobj::LoadObj(&attrib, &shapes, &materials, &warnings, &errors, &in,
                                         nullptr, false, false);
    if (!loaded || !errors.empty())
        throw UserError(name + ": " + firstLine(errors.empty() ? "cannot parse" : errors));

    ControlMesh mesh;
    mesh.positions.assign(attrib.vertices.begin(), attrib.vertices.end());
    bool allCornersHaveUVs = true;
    for (const tinyobj::shape_t& shape : shapes)
        appendFaces(attrib, shape.mesh, mesh, allCornersHaveUVs);
    // Still true for a mesh without faces; hasUVs() is false even so, because the index list is
    // empty.
    if (allCornersHaveUVs) {
        mesh.uvs.assign(attrib.texcoords.begin(), attrib.texcoords.end());
    } else {
        if (!attrib.texcoords.empty())
            std::fprintf(stderr,
                         "qelsubd: warning: %s: some face corners have no texture coordinate; "
                         "texture coordinates are ignored\n",
                         name.c_str());
        mesh.faceUVIndices.clear();
    }
    mesh.computeOffsets();
    return mesh;
}

}  // namespace qelsubd::cli
