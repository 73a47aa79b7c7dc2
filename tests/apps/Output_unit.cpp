// Files the tool writes: OBJ, PLY and mesh text read back by independent
// readers, PNG pictures, and nothing left behind by a failed write.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <thread>

#include "QelSubd.h"
#include "cli/commands/CommandSupport.h"
#include "cli/commands/LibraryTessellation.h"
#include "cli/common/UserError.h"
#include "cli/output/MeshWriters.h"
#include "cli/output/OutputFile.h"
#include "cli/output/PngWriter.h"
#include "cli/render/Rasterizer.h"
#include "cli/render/SurfaceColors.h"
#include "support/CliRun.h"
#include "support/GltfRead.h"
#include "support/GltfReference.h"
#include "support/MeshReaders.h"
#include "support/PngRead.h"
#include "support/Scratch.h"

namespace qelsubd::cli {
namespace {

// Keeps the prepared input beside the mesh sampled from it: most tests need only the mesh, but the
// picture test also draws a cage line from prepared.loaded.mesh.
struct Sampled {
    PreparedMesh prepared;
    TriangleMesh mesh;
};

// Preparation comes first because collectTessellation reads the prepared mesh. The rate n goes in
// through EdgeRates, so a larger n asks for a finer mesh of the same input.
Sampled sampled(const std::string& path, int n) {
    Sampled s;
    InputOptions input;
    input.mesh = path;
    s.prepared = prepareMesh(input);
    EdgeRates rates;
    rates.n = n;
    s.mesh = collectTessellation(s.prepared, rates, 2, TriangleOutput{}).mesh;
    return s;
}

// The whole mesh as a stream hands it on: parts of about `vertices`
// vertices each, with the triangles that use only vertices given so far.
std::vector<TriangleMesh> partsOf(const TriangleMesh& whole, int vertices) {
    std::vector<TriangleMesh> parts;
    int triangle = 0;
    // With 20 vertices and parts of 7 the ranges are [0, 7), [7, 14) and [14, 20); the min
    // shortens the last one.
    for (int first = 0; first < whole.vertexCount(); first += vertices) {
        const int end = std::min(whole.vertexCount(), first + vertices);
        TriangleMesh part;
        part.hasUVs = whole.hasUVs;
        // Copies one part's share of a per-vertex array, where stride is the count of numbers per
        // vertex: first 7, end 14 and stride 3 take elements 21 to 41. An empty source, such as
        // the uvs of a mesh without them, must stay empty, since offsets into it would run past
        // its end.
        auto slice = [first, end](const auto& from, std::size_t stride, auto& to) {
            if (from.empty()) return;
            to.assign(from.begin() + stride * first, from.begin() + stride * end);
        };
        slice(whole.positions, 3, part.positions);
        slice(whole.normals, 3, part.normals);
        slice(whole.uvs, 2, part.uvs);
        slice(whole.curvatures, 2, part.curvatures);
        slice(whole.sampleFaces, 1, part.sampleFaces);
        slice(whole.sampleU, 1, part.sampleU);
        slice(whole.sampleV, 1, part.sampleV);
        // The counter lives outside the part loop, so each triangle is handed on once and in its
        // original order. The first triangle that has to wait also holds back those behind it,
        // even if their vertices are already there.
        for (; triangle < whole.triangleCount(); ++triangle) {
            // Corners keep their numbers in the whole mesh; they are not counted anew from the
            // start of the part.
            const int* corners = &whole.triangles[3 * std::size_t(triangle)];
            // With end 14, triangle (5, 9, 13) goes into this part and (5, 9, 14) waits for the
            // next.
            if (*std::max_element(corners, corners + 3) >= end) break;
            part.triangles.insert(part.triangles.end(), corners, corners + 3);
            part.triangleFaces.push_back(whole.triangleFaces[std::size_t(triangle)]);
        }
        parts.push_back(std::move(part));
    }
    // The last part ends at vertexCount, so a triangle left over here would have a corner outside
    // the mesh.
    EXPECT_EQ(triangle, whole.triangleCount()) << "a triangle before its vertices";
    return parts;
}

// Reads in binary so that comparisons are to the byte. Reading goes on to end of file, which for a
// pipe means until the writer closes its end.
std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// There is no commit here: the tests read the path right after this returns, so writeTriangleMesh
// has to commit the file itself. If it throws, the OutputFile is destroyed uncommitted.
void writeMeshFile(const TriangleMesh& mesh, const std::string& path, MeshFormat format,
                   const TriangleWriterOptions& options = {}) {
    OutputFile file(path);
    writeTriangleMesh(mesh, file, format, options);
}

// Picks component k out of every group of stride values: stride 3 and k 1 take elements 1, 4, 7,
// the y of each point. Stride 1 and k 0 take the whole array. A float widens to double without
// loss, so the tests can compare with plain equality.
std::vector<double> widened(const std::vector<float>& values, int stride, int k) {
    std::vector<double> out;
    for (size_t i = k; i < values.size(); i += stride) out.push_back(values[i]);
    return out;
}

// Collects names into a set, so the order of properties does not matter, but an extra one fails
// the comparison just as a missing one does.
template <typename Map>
std::set<std::string> keys(const Map& map) {
    std::set<std::string> names;
    for (const auto& entry : map) names.insert(entry.first);
    return names;
}

// The triangles' logical faces are a face property only when asked for:
// common readers take no face property besides the vertex list.
TEST(TriangleMeshFiles, PlyCarriesEveryVertexProperty) {
    const Sampled s = sampled(test::dataFile("fixture.obj"), 2);
    const test::Scratch scratch;
    // Both rounds write to the same path, so the second also has to replace the first file.
    for (const bool triangleFaces : {false, true}) {
        SCOPED_TRACE(triangleFaces ? "with triangle faces" : "without triangle faces");
        TriangleWriterOptions options;
        options.plyTriangleFaces = triangleFaces;
        writeMeshFile(s.mesh, scratch.path("t.ply"), MeshFormat::Ply, options);
        const test::PlyFile ply = test::readPly(scratch.path("t.ply"));
        ASSERT_EQ(ply.vertexCount, s.mesh.vertexCount());
        // Importers read s t (or u v) as texture coordinates: the sample's own
        // parameters must not be u v, nor any property be called like an element.
        EXPECT_EQ(keys(ply.vertex),
                  (std::set<std::string>{"x", "y", "z", "nx", "ny", "nz", "s", "t", "curvature_u",
                                         "curvature_v", "face_index", "face_u", "face_v"}));
        // The vertex list is not among these keys; the reader hands it over separately in
        // ply.faces.
        EXPECT_EQ(keys(ply.face),
                  triangleFaces ? std::set<std::string>{"face_index"} : std::set<std::string>{});
        const char* names[] = {"x", "y", "z", "nx", "ny", "nz"};
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(ply.vertex.at(names[k]), widened(s.mesh.positions, 3, k));
            EXPECT_EQ(ply.vertex.at(names[3 + k]), widened(s.mesh.normals, 3, k));
        }
        EXPECT_EQ(ply.vertex.at("s"), widened(s.mesh.uvs, 2, 0));
        EXPECT_EQ(ply.vertex.at("curvature_v"), widened(s.mesh.curvatures, 2, 1));
        EXPECT_EQ(ply.vertex.at("face_u"), widened(s.mesh.sampleU, 1, 0));
        // Asserted, not just expected, because the loop below indexes ply.faces by the mesh's
        // triangle count.
        ASSERT_EQ(static_cast<int>(ply.faces.size()), s.mesh.triangleCount());
        for (int t = 0; t < s.mesh.triangleCount(); ++t) {
            EXPECT_EQ(ply.faces[t],
                      std::vector<int>(&s.mesh.triangles[3 * t], &s.mesh.triangles[3 * t] + 3));
            if (triangleFaces) {
                EXPECT_EQ(ply.face.at("face_index")[t], s.mesh.triangleFaces[t]);
            }
        }
    }
}

TEST(TriangleMeshFiles, ObjRoundTripsExactly) {
    const Sampled s = sampled("", 2);
    const test::Scratch scratch;
    writeMeshFile(s.mesh, scratch.path("t.obj"), MeshFormat::Obj);
    const test::ObjFile obj = test::readObj(scratch.path("t.obj"));
    // Shortest round-trip formatting: every float reads back unchanged.
    EXPECT_EQ(obj.positions, s.mesh.positions);
    EXPECT_EQ(obj.normals, s.mesh.normals);
    EXPECT_EQ(obj.uvs, s.mesh.uvs);
    ASSERT_EQ(static_cast<int>(obj.faceVertices.size()), s.mesh.triangleCount());
    for (int t = 0; t < s.mesh.triangleCount(); ++t) {
        // OBJ numbers vertices from 1 and the mesh from 0, so this equality counts on readObj
        // giving indices from 0.
        EXPECT_EQ(obj.faceVertices[t],
                  std::vector<int>(&s.mesh.triangles[3 * t], &s.mesh.triangles[3 * t] + 3));
        // The mesh holds one texture coordinate per vertex, so a corner uses the same index for
        // both.
        EXPECT_EQ(obj.faceUVs[t], obj.faceVertices[t]);
    }
}

// The accessor reader returns doubles for indices too. Each 32-bit int fits a double exactly, so
// equality still holds.
std::vector<double> widened(const std::vector<int>& values) {
    return std::vector<double>(values.begin(), values.end());
}

// The tests' own reader: the container, the scene down to the primitive,
// and every attribute and index as the tessellation holds it.
void expectGltfHolds(const test::GltfFile& file, const TriangleMesh& mesh) {
    const test::Json& document = file.document;
    EXPECT_EQ(document["asset"]["version"].text, "2.0");
    // glTF links its objects by array index, so the path is followed step by step: default scene,
    // its first node, that node's mesh, then the primitives. A failed ASSERT further down leaves
    // only this helper, and the calling test goes on.
    const test::Json& scene = document["scenes"][document["scene"].integer()];
    const test::Json& node = document["nodes"][scene["nodes"][0].integer()];
    const test::Json& primitives = document["meshes"][node["mesh"].integer()]["primitives"];
    ASSERT_EQ(primitives.items.size(), 1u);
    const test::Json& primitive = primitives[0];
    // The mode may be left out, as glTF then takes triangles; only a mode that is present has to
    // be 4.
    if (primitive.has("mode")) {
        EXPECT_EQ(primitive["mode"].integer(), 4);  // triangles
    }
    const test::Json& attributes = primitive["attributes"];

    const int position = attributes["POSITION"].integer();
    EXPECT_EQ(file.accessor(position), widened(mesh.positions, 1, 0));
    const test::Json& accessor = document["accessors"][position];
    // glTF requires the bounds of POSITION, and here they must equal the extremes of the stored
    // values exactly. The mesh must have at least one vertex, or min_element would return the end
    // iterator.
    for (int k = 0; k < 3; ++k) {
        const std::vector<double> axis = widened(mesh.positions, 3, k);
        EXPECT_EQ(accessor["min"][k].number, *std::min_element(axis.begin(), axis.end()));
        EXPECT_EQ(accessor["max"][k].number, *std::max_element(axis.begin(), axis.end()));
    }
    EXPECT_EQ(file.accessor(attributes["NORMAL"].integer()), widened(mesh.normals, 1, 0));
    ASSERT_EQ(attributes.has("TEXCOORD_0"), mesh.hasUVs);
    if (mesh.hasUVs) {
        // glTF puts v = 0 at the top of the image, so v = 0.25 is stored as 0.75 while u stays.
        // The subtraction is done in float before widening; in double it could round differently
        // and break the exact comparison.
        std::vector<float> flipped = mesh.uvs;
        for (size_t i = 1; i < flipped.size(); i += 2) flipped[i] = 1.0f - flipped[i];
        EXPECT_EQ(file.accessor(attributes["TEXCOORD_0"].integer()), widened(flipped, 1, 0));
    }
    // Mean curvature, 0 where the mesh has none.
    std::vector<double> mean;
    for (int v = 0; v < mesh.vertexCount(); ++v) {
        // Averages the two curvatures of a vertex: 1 and 3 give 2. One NaN or infinity in the pair
        // is enough to make h not finite. The sum stays in float for the same exact comparison.
        const float h = 0.5f * (mesh.curvatures[2 * v] + mesh.curvatures[2 * v + 1]);
        mean.push_back(std::isfinite(h) ? h : 0.0);
    }
    const int curvature = attributes["_CURVATURE"].integer();
    EXPECT_EQ(document["accessors"][curvature]["type"].text, "SCALAR");
    EXPECT_EQ(document["accessors"][curvature]["componentType"].integer(), 5126);  // float
    EXPECT_EQ(file.accessor(curvature), mean);
    EXPECT_EQ(file.accessor(primitive["indices"].integer()), widened(mesh.triangles));
}

// (x, y, z) of a Z-up asset as glTF's Y-up axes have it.
std::vector<float> turnedToYUp(const std::vector<float>& xyz) {
    std::vector<float> out;
    // Point (1, 2, 3) becomes (1, 3, -2). A y of 0 turns into -0, which still compares equal to 0.
    for (size_t i = 0; i + 2 < xyz.size(); i += 3)
        out.insert(out.end(), {xyz[i], xyz[i + 2], -xyz[i + 1]});
    return out;
}

// A Z-up asset is written turned: what the file holds is the turned mesh,
// its box and normals included. Undefined curvature is 0.
TEST(TriangleMeshFiles, GltfCarriesPositionsNormalsTextureCoordinatesCurvatureAndIndices) {
    const test::Scratch scratch;
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before sampled reads it. It holds two quads sharing an edge and has no vt lines.
    std::ofstream(scratch.path("plain.obj"))
        << "v 0 0 0\nv 1 0 0\nv 2 0 0.5\nv 0 1 0\nv 1 1 1\nv 2 1 0\nf 1 2 5 4\nf 2 3 6 5\n";
    for (const std::string& path : {test::dataFile("fixture.obj"), scratch.path("plain.obj")}) {
        Sampled s = sampled(path, 3);
        // Makes the first vertex's mean undefined, so the file must hold 0 there. It is set before
        // the copy below so that both expected meshes carry it.
        s.mesh.curvatures[0] = std::numeric_limits<float>::quiet_NaN();
        TriangleMesh turned = s.mesh;
        // Only positions and normals depend on the axes; texture coordinates, curvatures and
        // indices are expected unchanged.
        turned.positions = turnedToYUp(s.mesh.positions);
        turned.normals = turnedToYUp(s.mesh.normals);
        for (const char* name : {"t.glb", "t.gltf"})
            for (const UpAxis up : {UpAxis::Y, UpAxis::Z}) {
                SCOPED_TRACE(path + " as " + name + (up == UpAxis::Z ? ", Z up" : ", Y up"));
                TriangleWriterOptions options;
                options.up = up;
                // Character 4 tells the two names apart: it is b in t.glb and t in t.gltf.
                writeMeshFile(s.mesh, scratch.path(name),
                              name[4] == 'b' ? MeshFormat::Glb : MeshFormat::Gltf, options);
                expectGltfHolds(test::readGltf(scratch.path(name)),
                                up == UpAxis::Z ? turned : s.mesh);
            }
    }
}

// glTF wants unit normals: one the sampler left undefined comes from the
// triangles around it.
TEST(TriangleMeshFiles, GltfNormalsAreNeverZero) {
    // One triangle in the plane y = 0. Its edges (1, 0, 0) and (0, 0, 1) have the cross product
    // (0, -1, 0), which is what the zero normal of the first vertex has to become; the other two
    // already hold it.
    TriangleMesh mesh;
    mesh.positions = {0, 0, 0, 1, 0, 0, 0, 0, 1};
    mesh.normals = {0, 0, 0, 0, -1, 0, 0, -1, 0};
    mesh.triangles = {0, 1, 2};
    mesh.triangleFaces = {0};
    mesh.sampleFaces = {0, 0, 0};
    mesh.curvatures.assign(6, 0.0f);
    const test::Scratch scratch;
    // Turned to Y up, the triangle's normal -y becomes +z.
    const std::pair<UpAxis, std::vector<double>> cases[] = {
        {UpAxis::Y, {0, -1, 0, 0, -1, 0, 0, -1, 0}}, {UpAxis::Z, {0, 0, 1, 0, 0, 1, 0, 0, 1}}};
    for (const auto& [up, normals] : cases) {
        TriangleWriterOptions options;
        options.up = up;
        writeMeshFile(mesh, scratch.path("t.glb"), MeshFormat::Glb, options);
        const test::GltfFile file = test::readGltf(scratch.path("t.glb"));
        EXPECT_EQ(
            file.accessor(
                file.document["meshes"][0]["primitives"][0]["attributes"]["NORMAL"].integer()),
            normals);
    }

    // With no triangles the write must fail. Both arrays are cleared, since they hold one face per
    // triangle.
    mesh.triangles.clear();
    mesh.triangleFaces.clear();
    EXPECT_THROW(writeMeshFile(mesh, scratch.path("empty.glb"), MeshFormat::Glb), UserError);
    // Only the file from the loop is there, so the failed write left neither empty.glb nor a
    // temporary file.
    EXPECT_EQ(scratch.entries(), std::vector<std::string>{"t.glb"});
}

TEST(TriangleMeshFiles, MeshTextReadsBackIntoTheLibrary) {
    const Sampled s = sampled(test::dataFile("fixture.obj"), 1);
    const test::Scratch scratch;
    writeMeshFile(s.mesh, scratch.path("t.qsd"), MeshFormat::Text);
    std::ifstream in(scratch.path("t.qsd"));
    std::unique_ptr<QelSubd> subd(QelSubd::build());
    ASSERT_TRUE(subd->read(in));
    EXPECT_EQ(subd->getNumVertices(false), s.mesh.vertexCount());
    EXPECT_EQ(subd->getNumFaces(false), s.mesh.triangleCount());
    // The last triangle's tag is checked because it can only be right if the list of face ids was
    // read through to its end.
    EXPECT_EQ(subd->getFaceId(s.mesh.triangleCount() - 1), s.mesh.triangleFaces.back());
}

// The fenced block of docs/format.md that contains `marker`, with its
// stand-ins for tabs and trailing spaces turned back.
std::string formatDocBlock(const std::string& marker) {
    std::ifstream in(QELSUBD_FORMAT_DOC);
    std::stringstream doc;
    doc << in.rdbuf();
    const std::string text = doc.str();
    const size_t at = text.find(marker);
    // A function that returns a value cannot use ASSERT, so the failure is recorded here and the
    // return below stops the search from going on with npos.
    EXPECT_NE(at, std::string::npos) << "docs/format.md shows no " << marker;
    if (at == std::string::npos) return "";
    // Finds the last opening fence before the marker and skips its three backticks and newline.
    // The fence has to be bare: with a language name after the backticks it would not match.
    const size_t begin = text.rfind("```\n", at) + 4;
    std::string block = text.substr(begin, text.find("```", at) - begin);
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"→", "\t"}, {"·", " "}})
        for (size_t k = block.find(from); k != std::string::npos; k = block.find(from, k))
            block.replace(k, from.size(), to);
    return block;
}

// docs/format.md shows what write writes, to the byte.
TEST(MeshText, IsWhatTheFormatPageShows) {
    // Five points serve both meshes: the plain quad is built with the first four, and the second
    // mesh adds the fifth as the tip of a triangle.
    const float square[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0.5f, 0};
    const int quad[] = {0, 1, 2, 3}, four[] = {4};
    std::unique_ptr<QelSubd> plain(QelSubd::build(4, square, 1, four, quad, false, false));
    std::ostringstream text;
    ASSERT_TRUE(plain->write(text));
    EXPECT_EQ(text.str(), formatDocBlock("→→4 1 1"));

    // Corners are listed face after face and split by counts: the quad 0 1 2 3, then the triangle
    // 1 4 2, which share the edge between 1 and 2.
    const int corners[] = {0, 1, 2, 3, 1, 4, 2}, counts[] = {4, 3};
    std::unique_ptr<QelSubd> split(QelSubd::build(5, square, 2, counts, corners, false, false));
    split->setUseLogicalIds(true);
    std::ostringstream dump;
    ASSERT_TRUE(split->write(dump));
    const std::string shown = formatDocBlock("base face ids to logical face ids");
    // Only the part of the block before its first two tabs in a row is compared, and only with the
    // start of the dump. If the block has no such pair, find gives npos and all of it is compared.
    const std::string maps = shown.substr(0, shown.find("\t\t"));
    EXPECT_EQ(dump.str().substr(0, maps.size()), maps);
}

// A tessellation written part by part, as tessellate streams it, is the
// one written whole: each part's triangles use only vertices given so far.
TEST(TriangleMeshFiles, StreamedPartsMakeTheWholeMesh) {
    const Sampled whole = sampled(test::dataFile("fixture.obj"), 3);
    const test::Scratch scratch;
    // A PLY header states its element counts ahead of the data, so the totals must be known before
    // the first part is added.
    TriangleCounts counts{static_cast<size_t>(whole.mesh.vertexCount()),
                          static_cast<size_t>(whole.mesh.triangleCount()), true};
    OutputFile ply(scratch.path("parts.ply")), obj(scratch.path("parts.obj"));
    std::unique_ptr<TriangleStream> plyStream = openTriangleStream(ply, MeshFormat::Ply, counts);
    std::unique_ptr<TriangleStream> objStream = openTriangleStream(obj, MeshFormat::Obj, counts);
    const std::vector<TriangleMesh> parts = partsOf(whole.mesh, 7);
    // More than 10 parts of 7 vertices mean the mesh is cut in many places, so many triangles can
    // reach back over a cut.
    EXPECT_GT(parts.size(), 10u);
    for (const TriangleMesh& part : parts) {
        plyStream->add(part);
        objStream->add(part);
    }
    // The files are read below while ply and obj are still in scope, so finish itself has to put
    // them in place.
    plyStream->finish();
    objStream->finish();
    writeMeshFile(whole.mesh, scratch.path("whole.ply"), MeshFormat::Ply);
    writeMeshFile(whole.mesh, scratch.path("whole.obj"), MeshFormat::Obj);
    EXPECT_EQ(contents(scratch.path("parts.ply")), contents(scratch.path("whole.ply")));
    // The OBJ files are compared by what they hold, not by bytes, so the order in which vertex and
    // face lines alternate is left open.
    const test::ObjFile partsObj = test::readObj(scratch.path("parts.obj"));
    const test::ObjFile wholeObj = test::readObj(scratch.path("whole.obj"));
    EXPECT_EQ(partsObj.positions, wholeObj.positions);
    EXPECT_EQ(partsObj.normals, wholeObj.normals);
    EXPECT_EQ(partsObj.faceVertices, wholeObj.faceVertices);
    EXPECT_EQ(partsObj.faceUVs, wholeObj.faceUVs);

    // Counts that the parts do not meet are an error, never a broken file.
    OutputFile wrong(scratch.path("wrong.ply"));
    // Announces one triangle more than the mesh has. The stream can't know this while parts may
    // still follow, so the error is due in finish and not in add.
    counts.triangles += 1;
    std::unique_ptr<TriangleStream> wrongStream =
        openTriangleStream(wrong, MeshFormat::Ply, counts);
    wrongStream->add(whole.mesh);
    EXPECT_THROW(wrongStream->finish(), UserError);
}

// The library's own text of the triangles, tagged with their logical faces.
void writeWholeMeshText(const TriangleMesh& mesh, const std::string& path) {
    // Builds a control mesh in which each triangle is a face of three corners, and lets the
    // library write it as the reference text.
    ControlMesh triangles;
    triangles.positions = mesh.positions;
    triangles.faceVertexIndices = mesh.triangles;
    triangles.faceVertexCounts.assign(static_cast<size_t>(mesh.triangleCount()), 3);
    triangles.faceIds = mesh.triangleFaces;
    if (mesh.hasUVs) {
        triangles.uvs = mesh.uvs;
        // Texture coordinates are stored per vertex, so the vertex indices serve for them as well.
        triangles.faceUVIndices = mesh.triangles;
    }
    // Comes after the face counts are filled and before buildSubd takes the mesh.
    triangles.computeOffsets();
    std::ofstream out(path);
    ASSERT_TRUE(buildSubd(triangles, false)->write(out));
}

// glTF and the mesh text streamed in parts are the bytes
// the whole-mesh writers make (tinygltf, and the library's write), normals
// the sampler left undefined included: a triangle of a later part takes
// positions from earlier ones.
TEST(TriangleMeshFiles, StreamedGltfAndMeshTextAreWhatTheWholeMeshWritersMake) {
    const test::Scratch scratch;
    std::ofstream(scratch.path("plain.obj"))
        << "v 0 0 0\nv 1 0 0\nv 2 0 0.5\nv 0 1 0\nv 1 1 1\nv 2 1 0\nf 1 2 5 4\nf 2 3 6 5\n";
    // Zeroes every fifth normal by the vertex's number in the whole mesh, so cutting does not
    // change which ones are hit: vertex 10 is v = 3 in the part that starts at 7, and 7 + 3
    // divides by 5.
    auto undefine = [](TriangleMesh& mesh, size_t first) {
        for (int v = 0; v < mesh.vertexCount(); ++v)
            if ((first + v) % 5 == 0) std::fill_n(&mesh.normals[3 * v], 3, 0.0f);
    };
    for (const std::string& path : {test::dataFile("fixture.obj"), scratch.path("plain.obj")}) {
        Sampled whole = sampled(path, 3);
        undefine(whole.mesh, 0);
        for (MeshFormat format : {MeshFormat::Glb, MeshFormat::Gltf, MeshFormat::Text}) {
            SCOPED_TRACE(path + " as " + formatName(format));
            OutputFile streamed(scratch.path("streamed"));
            // No totals are given here, so these three formats have to manage without counts known
            // in advance.
            std::unique_ptr<TriangleStream> out = openTriangleStream(streamed, format, {});
            std::size_t first = 0;
            for (TriangleMesh& part : partsOf(whole.mesh, 7)) {
                undefine(part, first);
                // Advances only after undefine has used the part's own starting number.
                first += std::size_t(part.vertexCount());
                out->add(part);
            }
            out->finish();
            if (format == MeshFormat::Text) {
                writeWholeMeshText(whole.mesh, scratch.path("whole"));
            } else {
                OutputFile reference(scratch.path("whole"));
                test::writeWholeGltf(whole.mesh, reference, format == MeshFormat::Glb);
                // Unlike the streamed file, the reference is committed here, and this must happen
                // before contents reads it.
                reference.commit();
            }
            EXPECT_EQ(contents(scratch.path("streamed")), contents(scratch.path("whole")));
        }
    }
}

// Each inner scope ends an OutputFile's life: the first without a commit, which must leave the
// folder empty, the second after one. The second fills the file through buffer() instead of
// write().
TEST(OutputFile, AppearsOnlyWhenCommitted) {
    const test::Scratch scratch;
    {
        OutputFile file(scratch.path("a.txt"));
        file.write("half");
    }
    EXPECT_TRUE(scratch.entries().empty());
    {
        OutputFile file(scratch.path("a.txt"));
        file.buffer() = "whole";
        file.commit();
    }
    EXPECT_EQ(scratch.entries(), std::vector<std::string>{"a.txt"});
    std::ifstream in(scratch.path("a.txt"));
    std::string text;
    in >> text;
    EXPECT_EQ(text, "whole");
    // The constructor itself must throw. A try block is used because the message is checked as
    // well as the type.
    try {
        OutputFile file(scratch.path("missing/a.txt"));
        ADD_FAILURE() << "opened a file in a missing folder";
    } catch (const UserError& e) {
        EXPECT_NE(std::string(e.what()).find("does not exist"), std::string::npos) << e.what();
    }
}

// Errors from write or commit pass on to the caller, which the full device test relies on.
void writeWhole(const std::string& path, const std::string& text) {
    OutputFile file(path);
    file.write(text);
    file.commit();
}

// With follow false, lstat describes the link itself and not the file it points to. If the call
// fails, the result stays zeroed and the expectation names the path.
struct stat statOf(const std::string& path, bool follow = true) {
    struct stat info {};
    EXPECT_EQ(follow ? stat(path.c_str(), &info) : lstat(path.c_str(), &info), 0) << path;
    return info;
}

TEST(OutputFile, WritesThroughLinksAndKeepsModeOwnerAndHardLinks) {
    const test::Scratch scratch;
    writeWhole(scratch.path("target"), "old");
    // Mode 0640 differs from the 0644 a new file gets under the common umask 022, so a mode that
    // was kept can be told from a fresh one.
    ASSERT_EQ(chmod(scratch.path("target").c_str(), 0640), 0);
    // Giving a file to another owner generally takes root, so ownership is checked only then.
    if (geteuid() == 0) {
        ASSERT_EQ(chown(scratch.path("target").c_str(), 1234, 5678), 0);
    }
    ASSERT_EQ(symlink("target", scratch.path("link").c_str()), 0);
    ASSERT_EQ(symlink("missing", scratch.path("dangling").c_str()), 0);
    // Makes a second name for the same inode. Renaming a new file over target would part the two
    // and leave the old text under second.
    ASSERT_EQ(link(scratch.path("target").c_str(), scratch.path("second").c_str()), 0);
    const ino_t inode = statOf(scratch.path("target")).st_ino;

    writeWhole(scratch.path("link"), "through the link");
    EXPECT_TRUE(S_ISLNK(statOf(scratch.path("link"), false).st_mode));
    EXPECT_EQ(contents(scratch.path("second")), "through the link");
    const struct stat after = statOf(scratch.path("target"));
    // The same inode shows the file was rewritten in place. The count of 2 covers target and
    // second; symbolic links do not add to it.
    EXPECT_EQ(after.st_ino, inode);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    if (geteuid() == 0) {
        EXPECT_EQ(after.st_uid, 1234u);
    }

    // Once the names part, a plain file is replaced whole and keeps its mode.
    ASSERT_EQ(unlink(scratch.path("second").c_str()), 0);
    // Only one name is left now, so the inode may change and is not compared; text, mode and group
    // must still hold.
    writeWhole(scratch.path("target"), "replaced");
    EXPECT_EQ(contents(scratch.path("link")), "replaced");
    EXPECT_EQ(statOf(scratch.path("target")).st_mode & 07777, 0640u);
    if (geteuid() == 0) {
        EXPECT_EQ(statOf(scratch.path("target")).st_gid, 5678u);
    }

    // Writing through a link to nothing creates the file it names and leaves the link. The listing
    // below also shows that no temporary file stayed behind.
    writeWhole(scratch.path("dangling"), "made");
    EXPECT_EQ(contents(scratch.path("missing")), "made");
    const std::vector<std::string> entries = scratch.entries();
    EXPECT_EQ(std::set<std::string>(entries.begin(), entries.end()),
              (std::set<std::string>{"dangling", "link", "missing", "target"}));
}

// Moving a finished temporary file over such a path would replace the device or pipe with a
// regular file, so the file type is checked after each write.
TEST(OutputFile, WritesDevicesAndPipesDirectly) {
    const struct stat null = statOf("/dev/null");
    writeWhole("/dev/null", "nothing");
    const struct stat nullAfter = statOf("/dev/null");
    EXPECT_TRUE(S_ISCHR(nullAfter.st_mode));
    EXPECT_EQ(nullAfter.st_rdev, null.st_rdev);
    // Writes to /dev/full fail as if the disk had no space left, and 65536 bytes are sent to it.
    // The error has to come out as a UserError.
    EXPECT_THROW(writeWhole("/dev/full", std::string(1 << 16, 'x')), UserError);
    EXPECT_TRUE(S_ISCHR(statOf("/dev/full").st_mode));

    const test::Scratch scratch;
    const std::string fifo = scratch.path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening a pipe blocks until its other end is opened too, so the reader needs a thread of its
    // own, started before the write.
    std::thread reader([&]() { received = contents(fifo); });
    writeWhole(fifo, "down the pipe");
    // The join has to come before received is looked at, since the other thread fills it.
    reader.join();
    EXPECT_EQ(received, "down the pipe");
    EXPECT_TRUE(S_ISFIFO(statOf(fifo).st_mode));
    EXPECT_EQ(scratch.entries(), std::vector<std::string>{"fifo"});
}

TEST(OutputFile, FatalSignalsRemoveTheTemporaryFile) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        const test::Scratch scratch;
        const pid_t child = fork();
        // The child never commits and should die in raise. If it survives, _exit ends it with a
        // normal status, which fails the check below, and keeps it from running on through the
        // parent's tests.
        if (child == 0) {
            OutputFile file(scratch.path("big.ply"));
            file.write(std::string(1 << 20, 'x'));
            raise(signal);
            _exit(0);
        }
        int status = 0;
        // The folder may be inspected only once the child has ended, or its temporary file could
        // still be there.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Cleaning up must not swallow the signal: the parent has to see the child killed by that
        // very signal.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
        EXPECT_TRUE(scratch.entries().empty()) << signal;
    }
}

TEST(Picture, HasTheSizeAndShowsTheSurfaceAndCage) {
    const Sampled s = sampled("", 4);
    const test::Scratch scratch;
    for (bool perspective : {true, false}) {
        ViewOptions view;
        // The view is 240 by 180, twice the picture's 120 by 90 each way, to match the factor 2
        // given to the Rasterizer.
        view.width = 2 * 120;
        view.height = 2 * 90;
        view.perspective = perspective;
        const RenderView camera(s.mesh.positions, view);
        Rasterizer plain(120, 90, 2, camera);
        plain.drawSurface(s.mesh, surfacePaint(s.mesh, ColorMode::Plain), 3);
        EXPECT_GT(plain.coverage(), 0.2);
        {
            OutputFile file(scratch.path("p.png"));
            writePng(file, 120, 90, plain.resolve());
        }
        const test::Picture picture = test::readPng(scratch.path("p.png"));
        EXPECT_EQ(picture.width, 120);
        EXPECT_EQ(picture.height, 90);
        // The share is counted on the picture read back and the coverage comes from the
        // rasterizer, so they need only agree within 0.05.
        EXPECT_NEAR(test::colouredShare(picture), plain.coverage(), 0.05);

        // A new rasterizer with the same camera and surface, so the line is the only thing that
        // can make the two pictures differ.
        Rasterizer caged(120, 90, 2, camera);
        caged.drawSurface(s.mesh, surfacePaint(s.mesh, ColorMode::Plain), 3);
        const float black[3] = {0, 0, 0};
        // Six floats are the first two cage vertices, which make one segment.
        std::vector<float> segments(s.prepared.loaded.mesh.positions.begin(),
                                    s.prepared.loaded.mesh.positions.begin() + 6);
        caged.drawLines(segments, black);
        EXPECT_NE(caged.resolve(), plain.resolve());
    }
}

TEST(Picture, ColoursFollowTheirSource) {
    const Sampled s = sampled(test::dataFile("fixture.obj"), 2);
    const std::vector<float> byNormal = surfacePaint(s.mesh, ColorMode::Normal).attributes;
    // The whole paint is kept here, unlike for the other modes, because its pixel function is
    // called below.
    const SurfacePaint uvPaint = surfacePaint(s.mesh, ColorMode::UV);
    const std::vector<float>& byUV = uvPaint.attributes;
    const std::vector<float> byCurvature = surfacePaint(s.mesh, ColorMode::Curvature).attributes;
    ASSERT_EQ(byNormal.size(), 3u * s.mesh.vertexCount());
    // Maps a normal component from [-1, 1] to a colour in [0, 1]: -1 gives 0, 0 gives 0.5 and 1
    // gives 1.
    EXPECT_FLOAT_EQ(byNormal[2], 0.5f + 0.5f * s.mesh.normals[2]);
    EXPECT_EQ(byUV[1], s.mesh.uvs[1]);
    ASSERT_NE(uvPaint.pixel, nullptr);
    // Neighbouring checker squares differ in brightness.
    float dark[3], light[3];
    // The two points share v and lie 0.12 apart in u, enough to land on neighbouring squares.
    const float a[3] = {0.01f, 0.01f, 0}, b[3] = {0.13f, 0.01f, 0};
    uvPaint.pixel(a, dark);
    uvPaint.pixel(b, light);
    EXPECT_NE(dark[2], light[2]);
    EXPECT_NE(byCurvature, byUV);
    EXPECT_THROW(parseColorMode("purple"), UserError);
}

}  // namespace
}  // namespace qelsubd::cli
