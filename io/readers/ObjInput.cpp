/*
 * Reads OBJ text in one pass, line by line, gathering everything in an ObjMesh. Checks that need
 * the complete mesh follow the loop: tags are finished, incomplete texture data is dropped, and
 * the offsets are computed.
 */
#include "QelSubdIO.h"
#include "readers/ObjLines.h"
#include "readers/ObjStatements.h"
#include "readers/ObjTags.h"
#include "readers/Printable.h"
#include "readers/Warnings.h"

namespace qelsubd::io {

ControlMesh parseObj(const std::string& text, const std::string& name, Warnings* warnings) {
    ObjMesh obj;
    obj.warnings = warnings;
    ObjLines lines(text, name);
    ObjWords words;
    std::string_view line;
    while (lines.next(line)) {
        splitWords(line, words);
        // Blank and comment-only lines yield no words, and applyObjStatement reads words[0]
        // unchecked.
        if (!words.empty()) applyObjStatement(words, obj, lines.error());
    }
    finishTags(obj, name);
    ControlMesh& mesh = obj.mesh;
    // Corners without a texture index hold -1, so one such corner makes the whole index array
    // unusable.
    if (!obj.everyCornerHasUV || mesh.uvs.empty()) {
        if (!mesh.uvs.empty())
            warn(warnings, escapeControls(name) +
                               ": some face corners have no texture coordinate; texture "
                               "coordinates are ignored");
        mesh.uvs.clear();
        mesh.faceUVIndices.clear();
    }
    mesh.computeOffsets();
    return mesh;
}

}  // namespace qelsubd::io
