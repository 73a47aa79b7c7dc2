// What each OBJ statement adds to the mesh being read. One table maps a
// keyword to its handler; statements that carry no polygon data are
// skipped, unknown ones refused. Tags (t) are read in ObjTags.
#ifndef QELSUBD_IO_OBJ_STATEMENTS_H
#define QELSUBD_IO_OBJ_STATEMENTS_H

#include <string>
#include <string_view>
#include <vector>

#include "QelSubdIO.h"
#include "readers/ObjLines.h"

namespace qelsubd::io {

/// The mesh so far and what the faces may refer to.
struct ObjMesh {
    ControlMesh mesh;
    long long normals = 0;
    bool everyCornerHasUV = true;
    std::vector<long long> sharpEdgeLines;  // per sharp edge, for the check at the end
    bool unknownTagSeen = false;
    bool boundaryFacesAreHoles = false;  // t interpolateboundary none
    Warnings* warnings = nullptr;        // null: standard error
};

using ObjWords = std::vector<std::string_view>;

/// Applies one statement (words[0] is its keyword) or fails at its line.
void applyObjStatement(const ObjWords& words, ObjMesh& obj, const LineError& error);

/// A word of the file as messages show it: quoted, escaped and cut.
std::string quoted(std::string_view word);
/// A finite float, or a failure at the line saying what the word is.
float objNumber(std::string_view word, const LineError& error);

}  // namespace qelsubd::io

#endif
