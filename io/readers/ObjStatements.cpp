/*
 * Dispatches an OBJ statement by keyword and appends its data to the mesh. Vertices, texture
 * coordinates and normals grow the counts that later faces are checked against, so statements must
 * be applied in file order. Every failure throws through LineError, which ends the read, so a
 * partly added face is never used.
 */
#include "readers/ObjStatements.h"

#include <climits>
#include <cstdint>
#include <string>

#include "readers/ObjNumbers.h"
#include "readers/ObjTags.h"
#include "readers/Printable.h"

namespace qelsubd::io {

std::string quoted(std::string_view word) { return "'" + printable(word) + "'"; }

// The failing cases need no break or return because fail never returns.
float objNumber(std::string_view word, const LineError& error) {
    float value = 0;
    switch (parseObjFloat(word, value)) {
        case NumberStatus::Ok: return value;
        case NumberStatus::NotFinite: error.fail(quoted(word) + " is not a finite number");
        case NumberStatus::OutOfRange: error.fail(quoted(word) + " is out of range for a float");
        case NumberStatus::Malformed: break;
    }
    error.fail(quoted(word) + " is not a number");
}

namespace {

// Accepts `least` to `most` numbers and stores the first `keep`.
void readNumbers(const ObjWords& words, size_t least, size_t most, size_t keep,
                 std::vector<float>& out, const char* what, const LineError& error) {
    const size_t count = words.size() - 1;
    if (count < least || count > most)
        error.fail(std::string(what) + " needs " + std::to_string(least) +
                   (least == most ? "" : " to " + std::to_string(most)) + " numbers, found " +
                   std::to_string(count));
    for (size_t i = 1; i < words.size(); ++i) {
        // Parsed even when not kept, so "v 1 2 3 x" fails although the fourth number would be
        // dropped.
        const float value = objNumber(words[i], error);
        if (i <= keep) out.push_back(value);
    }
}

// One index of a corner, as a 0-based index into what is defined so far;
// relative indices count back from the last element.
int index(std::string_view text, long long defined, const char* what, const LineError& error) {
    std::int64_t value = 0;
    const NumberStatus status = parseObjInteger(text, value);
    if (status == NumberStatus::Malformed)
        error.fail(std::string("malformed ") + what + " index " + quoted(text));
    // Needs its own test: 0 would pass the range check below and come out as `defined`, one past
    // the last element.
    if (status == NumberStatus::Ok && value == 0)
        error.fail(std::string(what) + " index 0 (indices start at 1)");
    if (status != NumberStatus::Ok || value > defined || value < -defined)
        error.fail(std::string(what) + " index " + printable(text) + " out of range (" +
                   std::to_string(defined) + " defined so far)");
    // With 8 defined, "3" gives 2, "-1" gives 7 and "-8" gives 0; "9" and "-9" have already
    // failed.
    return static_cast<int>(value > 0 ? value - 1 : defined + value);
}

// Takes "7", "7/2", "7//5" and "7/2/5". "7/" counts as a corner without a texture index, while
// "7/2/" and a fourth part are malformed.
void addCorner(std::string_view corner, ObjMesh& obj, const LineError& error) {
    std::string_view parts[3];
    size_t count = 0;
    size_t start = 0;
    for (;;) {
        const size_t slash = corner.find('/', start);
        // Tested before the store, which would otherwise write past parts[2].
        if (count == 3) error.fail("malformed face corner " + quoted(corner));
        // When no slash is left the length is huge and substr cuts it at the end of the word.
        parts[count++] = corner.substr(start, slash - start);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    if (parts[0].empty() || (count == 3 && parts[2].empty()))
        error.fail("malformed face corner " + quoted(corner));
    ControlMesh& mesh = obj.mesh;
    mesh.faceVertexIndices.push_back(index(parts[0], mesh.numVertices(), "vertex", error));
    if (count >= 2 && !parts[1].empty()) {
        mesh.faceUVIndices.push_back(index(parts[1], mesh.numUVs(), "texture coordinate", error));
    } else {
        // The placeholder keeps faceUVIndices as long as faceVertexIndices. parseObj clears the
        // array once everyCornerHasUV is false, so -1 does not reach the library.
        mesh.faceUVIndices.push_back(-1);
        obj.everyCornerHasUV = false;
    }
    // The normal index is only checked; its value is discarded.
    if (count == 3) index(parts[2], obj.normals, "normal", error);
}

void vertex(const ObjWords& words, ObjMesh& obj, const LineError& error) {
    // x y z, optionally w or a colour r g b
    readNumbers(words, 3, 6, 3, obj.mesh.positions, "a vertex", error);
    // Keeps the vertex count within int, which the cast in index() relies on.
    if (obj.mesh.positions.size() / 3 > INT_MAX) error.fail("too many vertices");
}

void textureCoordinate(const ObjWords& words, ObjMesh& obj, const LineError& error) {
    readNumbers(words, 2, 3, 2, obj.mesh.uvs, "a texture coordinate", error);
    if (obj.mesh.uvs.size() / 2 > INT_MAX) error.fail("too many texture coordinates");
}

void normal(const ObjWords& words, ObjMesh& obj, const LineError& error) {
    // With keep at 0 nothing is stored; normals are validated and counted so that face corners can
    // be checked against the count.
    std::vector<float> unused;
    readNumbers(words, 3, 3, 0, unused, "a normal", error);
    ++obj.normals;
}

void face(const ObjWords& words, ObjMesh& obj, const LineError& error) {
    const size_t corners = words.size() - 1;
    if (corners < 3) error.fail("face with " + std::to_string(corners) + " corners");
    ControlMesh& mesh = obj.mesh;
    // Bounds the total over all faces, so the int running sum in computeOffsets cannot overflow.
    if (mesh.faceVertexIndices.size() + corners > size_t(INT_MAX))
        error.fail("too many face corners");
    for (size_t i = 1; i < words.size(); ++i) addCorner(words[i], obj, error);
    mesh.faceVertexCounts.push_back(static_cast<int>(corners));
    // One id per face, always 0, keeping faceIds parallel to faceVertexCounts.
    mesh.faceIds.push_back(0);
}

void skip(const ObjWords&, ObjMesh&, const LineError&) {}

using Handler = void (*)(const ObjWords&, ObjMesh&, const LineError&);

// One row of the keyword table. All handlers share a signature, so skipped statements and tags
// need no special case.
struct Statement {
    std::string_view keyword;
    Handler handle;
};

// Groups, materials, smoothing, lines, points and free-form geometry carry
// no polygon data here.
constexpr Statement kStatements[] = {
    {"v", vertex},       {"vt", textureCoordinate},
    {"vn", normal},      {"f", face},
    {"g", skip},         {"o", skip},
    {"s", skip},         {"usemtl", skip},
    {"mtllib", skip},    {"l", skip},
    {"p", skip},         {"vp", skip},
    {"cstype", skip},    {"deg", skip},
    {"bmat", skip},      {"step", skip},
    {"curv", skip},      {"curv2", skip},
    {"surf", skip},      {"parm", skip},
    {"trim", skip},      {"hole", skip},
    {"scrv", skip},      {"sp", skip},
    {"end", skip},       {"con", skip},
    {"mg", skip},        {"bevel", skip},
    {"c_interp", skip},  {"d_interp", skip},
    {"lod", skip},       {"shadow_obj", skip},
    {"trace_obj", skip}, {"ctech", skip},
    {"stech", skip},     {"vw", skip},
    {"t", applyObjTag},
};

}  // namespace

// Keywords match exactly, case included, and words must not be empty.
void applyObjStatement(const ObjWords& words, ObjMesh& obj, const LineError& error) {
    for (const Statement& statement : kStatements)
        if (statement.keyword == words[0]) return statement.handle(words, obj, error);
    error.fail("unknown statement " + quoted(words[0]));
}

}  // namespace qelsubd::io
