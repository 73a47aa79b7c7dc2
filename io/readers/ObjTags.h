// OBJ tags: t NAME ints/floats/strings ARGS..., the common convention for
// creases, corners and holes, with vertex and face indices from 0.
#ifndef QELSUBD_IO_OBJ_TAGS_H
#define QELSUBD_IO_OBJ_TAGS_H

#include <string>

#include "readers/ObjStatements.h"

namespace qelsubd::io {

/// Reads one t statement into obj.mesh.creases or obj.mesh.boundary, or
/// fails at its line. A tag of another name, or a boundary rule the library
/// cannot follow, is ignored, with one warning per file.
void applyObjTag(const ObjWords& words, ObjMesh& obj, const LineError& error);

/// After the last line: fails at the line of the first crease whose pair
/// joins no two consecutive corners of a face, makes the boundary faces
/// holes when the file asked for no boundary rule, then leaves each edge,
/// vertex and hole once, sorted, with its last sharpness (0 dropped).
void finishTags(ObjMesh& obj, const std::string& name);

}  // namespace qelsubd::io

#endif
