// The built binary on the limit surface: tessellate, eval and render on the
// bundled mesh and the fixture, checked against the library itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

#include "QelSubd.h"
#include "cli/input/MeshInput.h"
#include "support/CliRun.h"
#include "support/GltfRead.h"
#include "support/MeshReaders.h"
#include "support/PngRead.h"
#include "support/Scratch.h"

namespace qelsubd::test {
namespace {

// The library object the tool evaluates, built the same way from the file.
std::unique_ptr<QelSubd> librarySurface(const std::string& path) {
    const cli::LoadedMesh loaded = cli::loadMesh(path, "");
    std::unique_ptr<QelSubd> subd = cli::buildSubd(loaded.mesh, false);
    // The tool's face_index counts logical faces, so the library must do the same: the fixture's 8
    // faces have ids 0 to 13, and without this the ids from the pentagon on would mean something
    // else.
    subd->setUseLogicalIds(true);
    return subd;
}

// Positions are single precision of size about 4: a few float steps.
constexpr double kPositionTolerance = 1e-5;

// Feeds each vertex's own face_index, face_u and face_v back to the library and compares the point
// it gets with the stored one. A failing ASSERT leaves only this helper; the calling test goes on.
void expectOnLimitSurface(const PlyFile& ply, QelSubd& subd) {
    int checked = 0;
    for (int i = 0; i < ply.vertexCount; ++i) {
        double p[3];
        ASSERT_TRUE(subd.evaluatePosition(static_cast<int>(ply.vertex.at("face_index")[i]),
                                          ply.vertex.at("face_u")[i], ply.vertex.at("face_v")[i], p,
                                          nullptr, nullptr));
        EXPECT_NEAR(ply.vertex.at("x")[i], p[0], kPositionTolerance) << "vertex " << i;
        EXPECT_NEAR(ply.vertex.at("y")[i], p[1], kPositionTolerance) << "vertex " << i;
        EXPECT_NEAR(ply.vertex.at("z")[i], p[2], kPositionTolerance) << "vertex " << i;
        ++checked;
    }
    // Without this a file with no vertices would pass, as the loop would have compared nothing.
    EXPECT_GT(checked, 0);
}

// Two vertices at one place are only allowed for the two sides of a seam.
void expectWelded(const PlyFile& ply) {
    std::vector<int> order(static_cast<size_t>(ply.vertexCount));
    for (int i = 0; i < ply.vertexCount; ++i) order[i] = i;
    const auto& x = ply.vertex.at("x");
    // Sorting by x puts possible duplicates close together. The inner loop below can then stop at
    // the first vertex that is too far off in x, instead of comparing all pairs.
    std::sort(order.begin(), order.end(), [&](int a, int b) { return x[a] < x[b]; });
    for (size_t a = 0; a < order.size(); ++a)
        for (size_t b = a + 1; b < order.size() && x[order[b]] - x[order[a]] < kPositionTolerance;
             ++b) {
            const int i = order[a], j = order[b];
            double d = 0;
            for (const char* k : {"y", "z"})
                d = std::max(d, std::abs(ply.vertex.at(k)[i] - ply.vertex.at(k)[j]));
            // Close in x alone is no duplicate; y and z have to agree as well.
            if (d >= kPositionTolerance) continue;
            // The two sides of a seam share the position but not the texture coordinate. If s and
            // t agree too, the vertex should have been written once.
            const double du = std::abs(ply.vertex.at("s")[i] - ply.vertex.at("s")[j]) +
                              std::abs(ply.vertex.at("t")[i] - ply.vertex.at("t")[j]);
            EXPECT_GT(du, 1e-4) << "vertices " << i << " and " << j << " are duplicates";
        }
}

TEST(CliTessellate, SamplesLieOnTheLimitSurfaceAndAreWelded) {
    for (const std::string& path : {dataFile("fixture.obj"), std::string(QELSUBD_DEFAULT_MESH)}) {
        SCOPED_TRACE(path);
        const Scratch scratch;
        const CliResult result =
            runCli({"tessellate", path, "-n", "3", "--threads", "3", "-o", scratch.path("t.ply")});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // A successful run keeps standard error empty; the timing line belongs to standard output
        // when the data goes to a file.
        EXPECT_EQ(result.err, "");
        EXPECT_NE(result.out.find("samples/s"), std::string::npos) << result.out;
        const PlyFile ply = readPly(scratch.path("t.ply"));
        std::unique_ptr<QelSubd> subd = librarySurface(path);
        expectOnLimitSurface(ply, *subd);
        expectWelded(ply);
        for (int i = 0; i < ply.vertexCount; ++i) {
            // A nan in the normal fails here too, since EXPECT_NEAR is never satisfied by nan.
            const double length =
                std::hypot(ply.vertex.at("nx")[i], ply.vertex.at("ny")[i], ply.vertex.at("nz")[i]);
            EXPECT_NEAR(length, 1.0, 1e-5) << "normal of vertex " << i;
        }
    }
}

// A PLY control mesh (the refined fixture, seams split) tessellates, and the
// tessellation's own PLY reads back as a mesh.
TEST(CliTessellate, ReadsPlyMeshes) {
    const Scratch scratch;
    const std::string refined = scratch.path("r.ply");
    ASSERT_EQ(runCli({"refine", dataFile("fixture.obj"), "-l", "1", "-o", refined}).exitCode, 0);
    const CliResult result =
        runCli({"tessellate", refined, "-n", "2", "-o", scratch.path("t.ply")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const PlyFile ply = readPly(scratch.path("t.ply"));
    // The reference surface is built from the refined file, not from the fixture, because the face
    // ids and parameters in the output refer to the mesh that was tessellated.
    std::unique_ptr<QelSubd> subd = librarySurface(refined);
    expectOnLimitSurface(ply, *subd);

    const CliResult info = runCli({"info", scratch.path("t.ply")});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    // Each PLY vertex carries one s, t pair, so reading the file back gives as many texture
    // coordinates as vertices. All faces have to be triangles.
    for (const std::string& expected :
         {"vertices:         " + std::to_string(ply.vertexCount) + "\n",
          "texture coords:   " + std::to_string(ply.vertexCount) + "\n",
          "faces by corners: 3: " + std::to_string(ply.faces.size()) + "\n"})
        EXPECT_NE(info.out.find(expected), std::string::npos) << expected << info.out;
}

TEST(CliTessellate, EveryFormatHoldsTheSameMesh) {
    const Scratch scratch;
    for (const char* name : {"t.ply", "t.obj", "t.qsd", "t.glb", "t.gltf"})
        ASSERT_EQ(runCli({"tessellate", "-n", "2", "-o", scratch.path(name)}).exitCode, 0) << name;
    // The extension .bin names no format, so this run succeeds only if --output-format takes
    // precedence over the file name.
    ASSERT_EQ(
        runCli({"tessellate", "-n", "2", "-o", scratch.path("named.bin"), "--output-format", "glb"})
            .exitCode,
        0);
    const PlyFile ply = readPly(scratch.path("t.ply"));
    const ObjFile obj = readObj(scratch.path("t.obj"));
    // PLY copies a seam's position for each side; OBJ names it once, with
    // a texture coordinate of each side, so the same triangles hold the same
    // corners.
    ASSERT_EQ(obj.faceVertices.size(), ply.faces.size());
    // The flat position list has three numbers per point. It must be shorter than the PLY's,
    // because a seam point is stored once here and twice there.
    EXPECT_LT(obj.positions.size(), 3u * ply.vertexCount) << "the bundled mesh has a seam";
    EXPECT_EQ(obj.uvs.size(), 2u * ply.vertexCount);
    // Mismatches are counted and checked once, so a broken writer gives one failure instead of one
    // for each coordinate.
    int differing = 0;
    for (size_t t = 0; t < ply.faces.size(); ++t)
        for (size_t k = 0; k < 3; ++k) {
            const size_t p = size_t(ply.faces[t][k]);
            const size_t v = size_t(obj.faceVertices[t][k]), vt = size_t(obj.faceUVs[t][k]);
            // The PLY reader hands out doubles, so they go back to float before the exact
            // comparison: the decimal text in the OBJ has to give the same float again. \"xyz\"[a]
            // picks the column name, \"y\" for a = 1.
            for (size_t a = 0; a < 3; ++a)
                differing +=
                    obj.positions[3 * v + a] != float(ply.vertex.at(std::string(1, "xyz"[a]))[p]);
            differing += obj.uvs[2 * vt] != float(ply.vertex.at("s")[p]);
            differing += obj.uvs[2 * vt + 1] != float(ply.vertex.at("t")[p]);
        }
    EXPECT_EQ(differing, 0);
    const CliResult info = runCli({"info", scratch.path("t.qsd")});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("faces by corners: 3: " + std::to_string(ply.faces.size()) + "\n"),
              std::string::npos)
        << info.out;

    // The glTF accessors are compared with these lists as a whole, so vertex order, triangle order
    // and the order of corners must match the PLY's, not just the set of values.
    std::vector<double> positions, indices;
    for (int i = 0; i < ply.vertexCount; ++i)
        for (const char* axis : {"x", "y", "z"}) positions.push_back(ply.vertex.at(axis)[i]);
    for (const std::vector<int>& face : ply.faces)
        indices.insert(indices.end(), face.begin(), face.end());
    for (const char* name : {"t.glb", "t.gltf", "named.bin"}) {
        SCOPED_TRACE(name);
        const GltfFile gltf = readGltf(scratch.path(name));
        const Json& attributes = gltf.document["meshes"][0]["primitives"][0]["attributes"];
        EXPECT_EQ(gltf.accessor(attributes["POSITION"].integer()), positions);
        EXPECT_EQ(gltf.accessor(gltf.document["meshes"][0]["primitives"][0]["indices"].integer()),
                  indices);
        EXPECT_TRUE(attributes.has("TEXCOORD_0"));
    }
}

// --up z turns positions and normals so that the mesh's +Z is glTF's +Y;
// _CURVATURE is the mean of the PLY's two curvatures (0 where undefined).
TEST(CliTessellate, GltfTurnsAZUpMeshAndCarriesMeanCurvature) {
    const Scratch scratch;
    // The PLY from the same sampling is the reference; it keeps the mesh's own axes.
    ASSERT_EQ(runCli({"tessellate", "-n", "2", "-o", scratch.path("t.ply")}).exitCode, 0);
    const PlyFile ply = readPly(scratch.path("t.ply"));
    std::vector<double> positions, normals, curvature, ownAxes;
    for (int i = 0; i < ply.vertexCount; ++i) {
        const auto& v = ply.vertex;
        ownAxes.insert(ownAxes.end(), {v.at("x")[i], v.at("y")[i], v.at("z")[i]});
        // The turn takes (x, y, z) to (x, z, -y): (1, 2, 3) becomes (1, 3, -2), and the up
        // direction (0, 0, 1) becomes (0, 1, 0). The minus sign makes it a rotation and not a
        // mirror image, which would turn the triangles inside out.
        positions.insert(positions.end(), {v.at("x")[i], v.at("z")[i], -v.at("y")[i]});
        normals.insert(normals.end(), {v.at("nx")[i], v.at("nz")[i], -v.at("ny")[i]});
        // Computed in float, since the result is compared exactly with a single-precision
        // attribute; a mean taken in double could differ in the last digits.
        const float mean = 0.5f * (float(v.at("curvature_u")[i]) + float(v.at("curvature_v")[i]));
        // One undefined curvature is enough to make the mean nan or infinite, and 0 is expected in
        // its place.
        curvature.push_back(std::isfinite(mean) ? mean : 0.0);
    }
    for (const char* name : {"t.glb", "t.gltf"}) {
        SCOPED_TRACE(name);
        const CliResult result =
            runCli({"tessellate", "-n", "2", "--up", "z", "-o", scratch.path(name)});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const GltfFile gltf = readGltf(scratch.path(name));
        const Json& attributes = gltf.document["meshes"][0]["primitives"][0]["attributes"];
        EXPECT_EQ(gltf.accessor(attributes["POSITION"].integer()), positions);
        EXPECT_EQ(gltf.accessor(attributes["NORMAL"].integer()), normals);
        EXPECT_EQ(gltf.accessor(attributes["_CURVATURE"].integer()), curvature);
        // glTF requires min and max on the position accessor. They have to be the bounds of the
        // turned positions, so writing the box before the turn would fail here.
        const Json& box = gltf.document["accessors"][attributes["POSITION"].integer()];
        for (int k = 0; k < 3; ++k) {
            double low = positions[k], high = positions[k];
            // Starts at component k and goes in steps of three, so k = 1 visits elements 1, 4, 7
            // and so on, the y values.
            for (size_t i = k; i < positions.size(); i += 3) {
                low = std::min(low, positions[i]);
                high = std::max(high, positions[i]);
            }
            EXPECT_EQ(box["min"][k].number, low);
            EXPECT_EQ(box["max"][k].number, high);
        }
    }
    // Y up is what the tool always wrote: the mesh's own axes.
    ASSERT_EQ(runCli({"tessellate", "-n", "2", "--up", "y", "-o", scratch.path("y.glb")}).exitCode,
              0);
    const GltfFile asIs = readGltf(scratch.path("y.glb"));
    EXPECT_EQ(asIs.accessor(
                  asIs.document["meshes"][0]["primitives"][0]["attributes"]["POSITION"].integer()),
              ownAxes);
}

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Reads words and converts them with stod, because extracting a double straight from a stream does
// not accept \"nan\", which the tool prints for points it cannot evaluate.
std::vector<double> numbers(const std::string& line) {
    std::istringstream in(line);
    std::vector<double> values;
    std::string word;
    while (in >> word) values.push_back(std::stod(word));
    return values;
}

TEST(CliEval, PrintsTheLibrarysLimitPointPerLine) {
    const std::string fixture = dataFile("fixture.obj");
    // Logical faces 0..13: six quads, then the pentagon's five pieces, then
    // the triangle's three.
    const std::string input =
        "0 0.5 0.5\n# comment\n\n7 0.25 0.75\n13 0.2 0.1\n14 0.5 0.5\n2 1.5 0\n";
    // Seven input lines give five output lines: the comment and the blank line are skipped, while
    // a point that cannot be evaluated still gets its line. Such points do not make the run fail
    // either.
    const CliResult result = runCli({"eval", fixture}, input);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> out = lines(result.out);
    ASSERT_EQ(out.size(), 5u) << result.out;
    std::unique_ptr<QelSubd> subd = librarySurface(fixture);
    // The ids cover each kind of face: 0 is a quad, 7 the second of the pentagon's pieces (6 to
    // 10) and 13 the last of the triangle's (11 to 13).
    const struct {
        int face;
        double u, v;
    } points[] = {{0, 0.5, 0.5}, {7, 0.25, 0.75}, {13, 0.2, 0.1}};
    for (int k = 0; k < 3; ++k) {
        const std::vector<double> values = numbers(out[k]);
        // A line holds the position in values 0 to 2, the derivatives along u and v in 3 to 8, s
        // and t in 9 and 10, and the two curvatures in 11 and 12.
        ASSERT_EQ(values.size(), 13u) << out[k];
        double p[3], s, t, ku, kv;
        ASSERT_TRUE(
            subd->evaluatePosition(points[k].face, points[k].u, points[k].v, p, nullptr, nullptr));
        ASSERT_TRUE(subd->evaluateUV(points[k].face, points[k].u, points[k].v, &s, &t));
        ASSERT_TRUE(subd->evaluateCurvature(points[k].face, points[k].u, points[k].v, &ku, &kv));
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(values[i], p[i], 1e-7) << out[k];
        EXPECT_NEAR(values[9], s, 1e-7);
        EXPECT_NEAR(values[10], t, 1e-7);
        // None of these points needs a frame change: same curvature.
        EXPECT_NEAR(values[11], ku, 1e-6 * (1 + std::abs(ku)));
        EXPECT_NEAR(values[12], kv, 1e-6 * (1 + std::abs(kv)));
    }
    EXPECT_TRUE(std::isnan(numbers(out[3])[0]));  // face 14 does not exist
    EXPECT_TRUE(std::isnan(numbers(out[4])[0]));  // u = 1.5 lies outside the face
    // The summary counts both the face that does not exist and the parameter outside its face.
    EXPECT_NE(result.err.find("2 of 5 points not evaluated"), std::string::npos) << result.err;
}

// Derivatives of a whole quad are along its own u and v, also where the
// library evaluates it through a refined quad: they match differences.
TEST(CliEval, DerivativesAreAlongTheFacesOwnParameters) {
    const double h = 1e-3;
    std::string input;
    // One point in each quarter of the face, so that each of the four refined quads gets its turn.
    for (double u : {0.3, 0.7})
        for (double v : {0.3, 0.7}) {
            std::ostringstream line;
            // Three lines per point: the point itself, then u moved by h, then v moved by h. The
            // stream prints six significant digits, enough for 0.301; a much smaller h would be
            // rounded away and the differences would become zero.
            line << "4 " << u << " " << v << "\n4 " << u + h << " " << v << "\n4 " << u << " "
                 << v + h << "\n";
            input += line.str();
        }
    const CliResult result = runCli({"eval", dataFile("fixture.obj")}, input);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> out = lines(result.out);
    // Four points of three lines each. The loop below reads k + 1 and k + 2 without a check and
    // depends on this.
    ASSERT_EQ(out.size(), 12u);
    for (size_t k = 0; k < out.size(); k += 3) {
        const std::vector<double> at = numbers(out[k]), du = numbers(out[k + 1]),
                                  dv = numbers(out[k + 2]);
        // Forward differences err by O(h) times second derivatives of
        // order 1: within 1e-2.
        double puu[3], puv[3], pvv[3];
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR((du[i] - at[i]) / h, at[3 + i], 1e-2) << out[k];
            EXPECT_NEAR((dv[i] - at[i]) / h, at[6 + i], 1e-2) << out[k];
            // Differences of the printed first derivatives give the second ones. The mixed
            // derivative comes from the u step of the v derivative.
            puu[i] = (du[3 + i] - at[3 + i]) / h;
            puv[i] = (du[6 + i] - at[6 + i]) / h;
            pvv[i] = (dv[6 + i] - at[6 + i]) / h;
        }
        // The two curvature values belong to u and v in that order.
        const double* pu = &at[3];
        const double* pv = &at[6];
        // The cross product in the order u, v gives the normal, and that order fixes the sign of
        // the curvatures.
        const double n[3] = {pu[1] * pv[2] - pu[2] * pv[1], pu[2] * pv[0] - pu[0] * pv[2],
                             pu[0] * pv[1] - pu[1] * pv[0]};
        const double length = std::sqrt(dot(n, n));
        // Coefficients of the first fundamental form (e, f, g) and of the second (l, m, nn), the
        // latter taken along the unit normal.
        const double e = dot(pu, pu), f = dot(pu, pv), g = dot(pv, pv);
        const double l = dot(puu, n) / length, m = dot(puv, n) / length, nn = dot(pvv, n) / length;
        const double d = e * g - f * f;
        // These are the diagonal entries of the shape operator in the basis of the two
        // derivatives. If those are perpendicular, f is 0 and the values reduce to l / e and nn /
        // g. The wide tolerance, 5 percent plus 0.05, allows for second derivatives that come from
        // differences.
        EXPECT_NEAR(at[11], (g * l - f * m) / d, 0.05 * (1 + std::abs(at[11]))) << out[k];
        EXPECT_NEAR(at[12], (e * nn - f * m) / d, 0.05 * (1 + std::abs(at[12]))) << out[k];
    }
}

// A malformed line is named and answered with nan; the lines after it are
// still evaluated, and the run fails at the end.
TEST(CliEval, ReportsMalformedLinesAndGoesOn) {
    const CliResult result =
        runCli({"eval"}, "0 0.5 0.5\n0 half 0.5\n# note\n0 0.5 1e999\n1 0.25 0.5 7\n1 0.5 0.5\n");
    EXPECT_EQ(result.exitCode, 1);
    for (const char* expected : {"stdin:2: expected 'face u v'", "stdin:4: expected",
                                 "stdin:5: expected", "3 malformed lines"})
        EXPECT_NE(result.err.find(expected), std::string::npos) << expected << "\n" << result.err;
    const std::vector<std::string> out = lines(result.out);
    // Six lines without the comment leave five answers, so a caller can match answers to points by
    // position even when some are malformed.
    ASSERT_EQ(out.size(), 5u);
    for (size_t i = 0; i < out.size(); ++i) {
        const std::vector<double> values = numbers(out[i]);
        // An answer of nan keeps all 13 columns.
        ASSERT_EQ(values.size(), 13u);
        // Answers 1 to 3 belong to the malformed lines. The last one must be a number again, which
        // shows that evaluation went on.
        EXPECT_EQ(std::isnan(values[0]), i >= 1 && i <= 3) << out[i];
    }
}

// A flat plate in the xy plane and a wall in the xz plane, 2 x 2 quads each.
const char kPlate[] =
    "v -1 -1 0\nv 0 -1 0\nv 1 -1 0\nv -1 0 0\nv 0 0 0\nv 1 0 0\nv -1 1 0\nv 0 1 0\nv 1 1 0\n"
    "f 1 2 5 4\nf 2 3 6 5\nf 4 5 8 7\nf 5 6 9 8\n";
// The plate with y and z exchanged, so both meshes share the same face list.
const char kWall[] =
    "v -1 0 -1\nv 0 0 -1\nv 1 0 -1\nv -1 0 0\nv 0 0 0\nv 1 0 0\nv -1 0 1\nv 0 0 1\nv 1 0 1\n"
    "f 1 2 5 4\nf 2 3 6 5\nf 4 5 8 7\nf 5 6 9 8\n";

// Renders a 96 x 96 picture with extra options and returns the share of it that colouredShare
// counts. Each call writes the same v.png, so only the latest picture is kept.
double renderedShare(const Scratch& scratch, const std::string& mesh,
                     const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"render", mesh, "--size", "96x96",
                                     "-n",     "2",  "-o",     scratch.path("v.png")};
    args.insert(args.end(), extra.begin(), extra.end());
    const CliResult result = runCli(args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return colouredShare(readPng(scratch.path("v.png")));
}

// --up z stands a Z-up mesh up: its plate is seen edge-on from the front and
// whole from above, its wall whole from the front and edge-on from the side.
// With the default y up the plate is a wall facing the front.
TEST(CliRender, UpAxisAzimuthAndElevationPlaceTheCamera) {
    const Scratch scratch;
    std::ofstream(scratch.path("plate.obj")) << kPlate;
    std::ofstream(scratch.path("wall.obj")) << kWall;
    const struct {
        const char* mesh;
        std::vector<std::string> view;
        bool seen;
    } cases[] = {
        {"plate.obj", {"--up", "z", "--elevation", "0", "--azimuth", "0"}, false},
        {"plate.obj", {"--up", "z", "--elevation", "90"}, true},
        {"plate.obj", {"--up", "y", "--elevation", "0", "--azimuth", "0"}, true},
        {"plate.obj", {"--elevation", "90"}, false},
        {"wall.obj", {"--up", "z", "--elevation", "0", "--azimuth", "0"}, true},
        {"wall.obj", {"--up", "z", "--elevation", "0", "--azimuth", "90"}, false},
    };
    for (const auto& c : cases) {
        std::string view = c.mesh;
        for (const std::string& word : c.view) view += " " + word;
        SCOPED_TRACE(view);
        const double share = renderedShare(scratch, scratch.path(c.mesh), c.view);
        // The two limits lie far apart on purpose of the check: a surface seen whole fills much of
        // the picture, while one seen edge-on may still leave a few pixels.
        if (c.seen) {
            EXPECT_GT(share, 0.4);
        } else {
            EXPECT_LT(share, 0.02);
        }
    }
    // Half the zoom, a quarter of the area.
    const std::vector<std::string> front = {"--up", "z", "--elevation", "90"};
    std::vector<std::string> half = front;
    half.insert(half.end(), {"--zoom", "0.5"});
    // Halving the zoom halves width and height, so the area goes to 0.5 * 0.5 = 0.25. As a ratio
    // the result does not depend on how much of the picture the plate fills; the tolerance takes
    // up pixels gained or lost along the outline.
    const double ratio = renderedShare(scratch, scratch.path("plate.obj"), half) /
                         renderedShare(scratch, scratch.path("plate.obj"), front);
    EXPECT_NEAR(ratio, 0.25, 0.04);
}

// Pixels of the bottom `rows` rows: strongly blue, strongly red, black.
struct BandPixels {
    double blueX = 0, redX = 0;  // mean column
    int blue = 0, red = 0, inkLeft = 0, inkRight = 0;
};

// Scans the last `rows` rows of the picture, stored row by row from the top with three bytes per
// pixel.
BandPixels bandPixels(const Picture& picture, int rows) {
    BandPixels band;
    for (int y = picture.height - rows; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const unsigned char* p = &picture.rgb[3 * (size_t(y) * picture.width + x)];
            // Asking for a lead of 60 between red and blue leaves out grey, white and black, where
            // the two are about equal. A pixel cannot count as both, and the column sum becomes
            // the mean after the loop.
            if (p[2] > p[0] + 60) ++band.blue, band.blueX += x;
            if (p[0] > p[2] + 60) ++band.red, band.redX += x;
            // Ink means that even the brightest channel is nearly black. Only the outer fifths are
            // counted, where the end values stand: at width 240 these are columns 0 to 47 and 192
            // to 239.
            if (std::max({p[0], p[1], p[2]}) < 20) {
                if (x < picture.width / 5) ++band.inkLeft;
                if (x >= picture.width - picture.width / 5) ++band.inkRight;
            }
        }
    // With no pixel of a colour the mean stays 0, and the division by zero is avoided.
    if (band.blue > 0) band.blueX /= band.blue;
    if (band.red > 0) band.redX /= band.red;
    return band;
}

// Curvature pictures carry their scale at the bottom: a bar from blue to
// red, its end values written in black on either side.
TEST(CliRender, CurvatureShowsItsColourScale) {
    const Scratch scratch;
    for (const bool legend : {true, false}) {
        SCOPED_TRACE(legend ? "with legend" : "without legend");
        std::vector<std::string> args = {
            "render", "--size", "240x160", "--color", "curvature", "-o", scratch.path("c.png")};
        if (!legend) args.push_back("--no-legend");
        const CliResult result = runCli(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // Only the lowest 7 of the 160 rows are looked at, so that the colours of the surface do
        // not mix with those of the bar.
        const BandPixels band = bandPixels(readPng(scratch.path("c.png")), 7);
        if (legend) {
            EXPECT_GT(band.blue, 20);
            EXPECT_GT(band.red, 20);
            // Blue has to lie left of red, so a bar drawn the wrong way round fails even if its
            // colours are right.
            EXPECT_LT(band.blueX, band.redX);
            EXPECT_GT(band.inkLeft, 10);
            EXPECT_GT(band.inkRight, 10);
        } else {
            // Counts are never negative, so a sum of 0 means that each of them is 0. It also
            // requires the surface itself to stay out of these rows.
            EXPECT_EQ(band.blue + band.red + band.inkLeft + band.inkRight, 0);
        }
    }
}

TEST(CliRender, PicturesHaveTheRequestedSizeAndShowTheSurface) {
    const Scratch scratch;
    // Two of the sizes are not square, one wide and one tall, so exchanging width and height
    // cannot go unnoticed.
    const struct {
        std::vector<std::string> extra;
        int width, height;
    } cases[] = {
        {{"--size", "320x240"}, 320, 240},
        {{"--size", "200x300", "--cage", "--view", "orthographic"}, 200, 300},
        {{"--size", "160x160", "--color", "normal", "-n", "2"}, 160, 160},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"render", "-o", scratch.path("p.png")};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const CliResult result = runCli(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const Picture picture = readPng(scratch.path("p.png"));
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, c.height);
        EXPECT_GT(colouredShare(picture), 0.15) << c.width << "x" << c.height;
    }
    // For these colourings only success is checked, on a mesh that includes faces other than
    // quads.
    for (const char* colour : {"curvature", "uv"}) {
        const CliResult result = runCli({"render", dataFile("fixture.obj"), "--size", "64x64",
                                         "--color", colour, "-o", scratch.path("c.png")});
        EXPECT_EQ(result.exitCode, 0) << colour << ": " << result.err;
    }
    // A size without a height is refused with exit code 1, not the 2 that the parser gives for an
    // unknown option.
    EXPECT_EQ(runCli({"render", "--size", "64", "-o", scratch.path("bad.png")}).exitCode, 1);
}

// "-o -" puts the data on standard output and the summary on standard error.
TEST(CliOutput, DashIsStandardOutput) {
    // A dash has no extension to tell the format from, so the format is named here.
    const CliResult obj = runCli({"tessellate", "-n", "1", "--output-format", "obj", "-o", "-"});
    ASSERT_EQ(obj.exitCode, 0) << obj.err;
    // The data must start at the very first byte; a summary line printed ahead of it would spoil
    // the stream for the next program.
    EXPECT_EQ(obj.out.rfind("# limit surface tessellation", 0), 0u);
    EXPECT_NE(obj.out.find("\nf "), std::string::npos);
    EXPECT_NE(obj.err.find("tessellate: bundled mesh"), std::string::npos) << obj.err;

    const CliResult png = runCli({"render", "--size", "32x32", "-o", "-"});
    ASSERT_EQ(png.exitCode, 0) << png.err;
    // The PNG signature starts with the byte 0x89 and the letters PNG. The escape ends before the
    // P, which is no hexadecimal digit.
    EXPECT_EQ(png.out.substr(0, 4), "\x89PNG");
    EXPECT_NE(png.err.find("render: bundled mesh"), std::string::npos) << png.err;

    const CliResult refine = runCli({"refine", "-l", "1", "--output-format", "obj", "-o", "-"});
    ASSERT_EQ(refine.exitCode, 0) << refine.err;
    EXPECT_EQ(refine.out.rfind("# written by qelsubd", 0), 0u);
}

// Standard output that cannot take the report is an error.
TEST(CliOutput, FullStandardOutputFails) {
    // /dev/full is a Linux device that fails each write as a full disk would. Output that is
    // buffered may meet the error only when it is flushed, so the program has to check after its
    // last line too.
    const CliResult info = runCli({"info"}, "", "/dev/full");
    EXPECT_EQ(info.exitCode, 1);
    EXPECT_NE(info.err.find("cannot write to standard output"), std::string::npos) << info.err;
    const CliResult eval = runCli({"eval"}, "0 0.5 0.5\n", "/dev/full");
    EXPECT_EQ(eval.exitCode, 1);
}

// Past a file-size limit every format fails as a full disk does: one clear
// line, no temporary file left, the file it would have replaced untouched.
TEST(CliOutput, FileSizeLimitFailsTheWriteAndKeepsTheOldFile) {
    constexpr long long kLimit = 4096;  // below every output here
    const struct {
        std::vector<std::string> args;
        const char* name;
    } cases[] = {
        {{"tessellate", "-n", "1"}, "t.obj"},       {{"tessellate", "-n", "1"}, "t.ply"},
        {{"tessellate", "-n", "1"}, "t.qsd"},       {{"tessellate", "-n", "1"}, "t.glb"},
        {{"tessellate", "-n", "1"}, "t.gltf"},      {{"refine", "-l", "1"}, "r.ply"},
        {{"render", "--size", "128x128"}, "p.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Scratch scratch;
        const std::string target = scratch.path(c.name);
        // The old file is closed at the end of this statement, before the program tries to replace
        // it.
        std::ofstream(target) << "the old file\n";
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-o", target});
        const CliResult result = runCli(args, "", "", kLimit);
        // On POSIX systems a write past the size limit raises SIGXFSZ, which by default ends the
        // process. A regular exit code of 1 shows that the program lived to report the error.
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err.rfind("qelsubd: " + target + ": cannot write", 0), 0u) << result.err;
        // The bracketed words are the system's own text for the error, so the message has to carry
        // the cause and not just say that writing failed.
        EXPECT_NE(result.err.find("(File too large)\n"), std::string::npos) << result.err;
        EXPECT_EQ(lines(result.err).size(), 1u) << result.err;
        // The target must be the only entry, which rules out a leftover temporary file under
        // another name.
        EXPECT_EQ(scratch.entries(), std::vector<std::string>{c.name});
        std::ifstream in(target);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(kept, "the old file\n");
    }
}

}  // namespace
}  // namespace qelsubd::test
