/*
 * Parses OBJ text into a control mesh. Lines are split into words and applied one after another to
 * a shared ObjMesh; once the last is read, tags are finished, incomplete texture coordinates
 * dropped and the offsets computed.
 */
#include "cli/input/ObjInput.h"

#include <cstdio>

#include "cli/common/Printable.h"
#include "cli/input/ObjLines.h"
#include "cli/input/ObjStatements.h"
#include "cli/input/ObjTags.h"

namespace qelsubd::cli {

ControlMesh parseObj(const std::string& text, const std::string& name) {
    ObjMesh obj;
    ObjLines lines(text, name);
    ObjWords words;
    std::string_view line;
    while (lines.next(line)) {
        splitWords(line, words);
        if (!words.empty()) applyObjStatement(words, obj, lines.error());
    }
    finishTags(obj, name);
    ControlMesh& mesh = obj.mesh;
    // Coordinates and their indices are cleared together, so neither is left without the other. A
    // file with no coordinates at all passes without the warning.
    if (!obj.everyCornerHasUV || mesh.uvs.empty()) {
        if (!mesh.uvs.empty())
            std::fprintf(stderr,
                         "qelsubd: warning: %s: some face corners have no texture coordinate; "
                         "texture coordinates are ignored\n",
                         escapeControls(name).c_str());
        mesh.uvs.clear();
        mesh.faceUVIndices.clear();
    }
    mesh.computeOffsets();
    return mesh;
}

}  // namespace qelsubd::cli
