// The built binary: help, version, bad input, info and refine.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/CliRun.h"
#include "support/MeshReaders.h"
#include "support/Scratch.h"

namespace qelsubd::test {
namespace {

// Runs the program through runCli and judges it from outside, by exit code, standard output,
// standard error and the files it leaves in a Scratch directory. Refused input goes through one
// parameterised test fed by a table of files, arguments and expected messages. The info tests
// compare printed counts with known meshes, and the refine tests read the written files back and
// check their sizes and positions. Expected counts follow from the fixture's and the bundled
// mesh's own numbers, so a change to either mesh means working them out again.
TEST(CliHelp, EveryCommandHasHelpWithAnExample) {
    for (const char* command : {"", "info", "refine", "tessellate", "eval", "render"}) {
        std::vector<std::string> args;
        // An entry without characters adds no argument, which leaves --help alone on the command
        // line.
        if (*command) args.push_back(command);
        args.push_back("--help");
        const CliResult result = runCli(args);
        EXPECT_EQ(result.exitCode, 0) << command;
        EXPECT_NE(result.out.find("Example"), std::string::npos) << command;
        EXPECT_NE(result.out.find("Usage: qelsubd"), std::string::npos) << command;
    }
}

TEST(CliHelp, VersionIsTheProjectVersion) {
    const CliResult result = runCli({"--version"});
    EXPECT_EQ(result.exitCode, 0);
    // Compares the whole output, so an extra line or a lost newline fails as well as a wrong
    // number.
    EXPECT_EQ(result.out, std::string("qelsubd ") + QELSUBD_VERSION_STRING + "\n");
}

// One row of the table: what to write, what to run and how it must fail. Whether `file` is null
// also decides how many directory entries the test expects afterwards.
struct BadInput {
    const char* name;
    const char* file;  // written to the scratch directory, if not null
    const char* contents;
    std::vector<std::string> args;  // "@" stands for the scratch directory
    int exitCode;
    const char* message;  // expected in the one line on standard error
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of BadInput. Without it a failing row would be shown as raw bytes.
void PrintTo(const BadInput& bad, std::ostream* out) { *out << bad.name; }

class CliBadInput : public ::testing::TestWithParam<BadInput> {};

TEST_P(CliBadInput, GivesOneLineAndLeavesNoOutput) {
    const BadInput& bad = GetParam();
    const Scratch scratch;
    // The temporary stream closes at the end of the statement, so the contents are on disk before
    // the program starts.
    if (bad.file) std::ofstream(scratch.path(bad.file)) << bad.contents;
    std::vector<std::string> args;
    for (std::string arg : bad.args) {
        // Only a leading '@' is replaced: \"@no/such/dir/out.obj\" becomes that path below the
        // scratch directory, while an '@' further on stays as it is.
        if (arg.find('@') == 0) arg = scratch.path(arg.substr(1));
        args.push_back(arg);
    }
    const CliResult result = runCli(args);
    EXPECT_EQ(result.exitCode, bad.exitCode);
    const std::vector<std::string> errorLines = lines(result.err);
    // Has to be an ASSERT, because the checks below index the first line.
    ASSERT_EQ(errorLines.size(), 1u) << result.err;
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(errorLines[0].rfind("qelsubd: ", 0), 0u) << errorLines[0];
    EXPECT_NE(errorLines[0].find(bad.message), std::string::npos) << errorLines[0];
    // Bytes taken from a bad file may be echoed, but no control byte except the newline may reach
    // the terminal. The cast matters where char is signed: bytes from 0x80 up would otherwise be
    // negative and count as control bytes.
    for (char c : result.err)
        EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
    EXPECT_EQ(result.out, "");
    const std::vector<std::string> left = scratch.entries();
    // The input file is the only entry allowed, so a partial output or a leftover temporary file
    // fails the row too.
    const size_t expected = bad.file ? 1 : 0;
    EXPECT_EQ(left.size(), expected) << "something was written next to the input";
}

// Vertices without a single face, which is what the EmptyMesh row needs.
const char kTriangle[] = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";

// Line numbers in the messages count from 1 and include blank lines: in MalformedCorner the face
// follows an empty fourth line and is reported at 5. With three vertices, index -3 is the first
// one, so -4 is out of range; 1e39 is above the largest float, about 3.4e38. Exit code 2 is
// expected for an unknown option, a missing --output and a refused --up word, and 1 for the other
// rows. The last argument turns each name into a test name, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliBadInput,
    ::testing::Values(
        BadInput{"MissingFile",
                 nullptr,
                 "",
                 {"refine", "@gone.obj", "-l", "1", "-o", "@out.obj"},
                 1,
                 "gone.obj: cannot open"},
        BadInput{"MalformedNumber",
                 "bad.obj",
                 "v 0 0 0\nv 1 x 0\nv 0 1 0\nf 1 2 3\n",
                 {"refine", "@bad.obj", "-l", "1", "-o", "@out.obj"},
                 1,
                 "bad.obj:2: 'x' is not a number"},
        BadInput{"MalformedCorner",
                 "bad.obj",
                 "v 0 0 0\nv 1 0 0\nv 0 1 0\n\nf 1 2/ 3//x\n",
                 {"tessellate", "@bad.obj", "-o", "@out.ply"},
                 1,
                 "bad.obj:5: malformed"},
        BadInput{"UnknownStatement",
                 "bad.obj",
                 "v 0 0 0\nvertex 1 0 0\n",
                 {"info", "@bad.obj"},
                 1,
                 "bad.obj:2: unknown statement 'vertex'"},
        BadInput{"IndexOutOfRange",
                 "bad.obj",
                 "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n",
                 {"refine", "@bad.obj", "-l", "1", "-o", "@out.obj"},
                 1,
                 "bad.obj:4: vertex index 4 out of range"},
        BadInput{"RelativeIndexOutOfRange",
                 "bad.obj",
                 "v 0 0 0\nv 1 0 0\nv 0 1 0\nf -1 -2 -4\n",
                 {"render", "@bad.obj", "-o", "@out.png"},
                 1,
                 "bad.obj:4: vertex index -4"},
        BadInput{"TextureIndexOutOfRange",
                 "bad.obj",
                 "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/2 3/1\n",
                 {"refine", "@bad.obj", "-l", "1", "-o", "@out.obj"},
                 1,
                 "bad.obj:5: texture coordinate index 2 out of range"},
        BadInput{"EmptyMesh",
                 "empty.obj",
                 kTriangle,
                 {"refine", "@empty.obj", "-l", "1", "-o", "@out.obj"},
                 1,
                 "the mesh has no faces"},
        BadInput{"NotAMeshText",
                 "bad.qsd",
                 "hello\n",
                 {"refine", "@bad.qsd", "-l", "1", "-o", "@out.obj"},
                 1,
                 "not a readable mesh text"},
        BadInput{
            "MeshTextIndexOutOfRange",
            "bad.qsd",
            "\t\t3 1 1\n\t\t0 0 0 1 0 0 0 1 0 \n\t\t0 0 \n\t\t0 \n\t\t3 \n\t\t0 1 3 \n\t\t0 0 0 \n",
            {"refine", "@bad.qsd", "-l", "1", "-o", "@out.obj"},
            1,
            "bad.qsd: "},
        BadInput{"UnknownExtension",
                 "mesh.stl",
                 kTriangle,
                 {"info", "@mesh.stl"},
                 1,
                 "mesh.stl: unknown file extension (meshes are read from .obj, .ply or .qsd, or "
                 "name the format with --format)"},
        BadInput{"PolygonOutputIsNoGltf",
                 nullptr,
                 "",
                 {"refine", "-l", "1", "-o", "@out.glb"},
                 1,
                 "out.glb: unknown file extension (this output can be .obj, .ply or .qsd, or "
                 "name the format with --output-format)"},
        BadInput{"UnknownTessellationExtension",
                 nullptr,
                 "",
                 {"tessellate", "-o", "@out.stl"},
                 1,
                 "out.stl: unknown file extension (this output can be .obj, .ply, .qsd, .gltf or "
                 ".glb, or name the format with --output-format)"},
        BadInput{"UnknownFormatWord",
                 nullptr,
                 "",
                 {"tessellate", "-o", "@out.stl", "--output-format", "stl"},
                 1,
                 "unknown format 'stl' (use obj, ply, text, gltf or glb)"},
        BadInput{"BigEndianPly",
                 "bad.ply",
                 "ply\nformat binary_big_endian 1.0\nelement vertex 0\nend_header\n",
                 {"info", "@bad.ply"},
                 1,
                 "bad.ply:2: big-endian PLY is not supported"},
        BadInput{"UnknownOption",
                 nullptr,
                 "",
                 {"tessellate", "--bogus", "-o", "@out.ply"},
                 2,
                 "--bogus"},
        BadInput{"MissingOutput", nullptr, "", {"refine", "-l", "1"}, 2, "--output"},
        BadInput{"OutputDirectoryMissing",
                 nullptr,
                 "",
                 {"refine", "-l", "1", "-o", "@no/such/dir/out.obj"},
                 1,
                 "cannot write"},
        // Found before the mesh is even read, let alone sampled.
        BadInput{"OutputFolderMissingBeforeTheWork",
                 "bad.obj",
                 "v 0 0 0\nbogus\n",
                 {"tessellate", "@bad.obj", "-o", "@gone/out.ply"},
                 1,
                 "gone/out.ply: cannot write (the folder"},
        BadInput{"RenderOutputIsNotPng",
                 nullptr,
                 "",
                 {"render", "-o", "@picture.ply"},
                 1,
                 "the picture is written as PNG; name it .png"},
        BadInput{"RenderAzimuthNotFinite",
                 nullptr,
                 "",
                 {"render", "--azimuth", "nan", "-o", "@p.png"},
                 1,
                 "--azimuth: expected a finite number"},
        BadInput{"RenderElevationNotFinite",
                 nullptr,
                 "",
                 {"render", "--elevation", "nan", "-o", "@p.png"},
                 1,
                 "--elevation: expected a finite number"},
        BadInput{"RenderZoomNotFinite",
                 nullptr,
                 "",
                 {"render", "--zoom", "nan", "-o", "@p.png"},
                 1,
                 "--zoom: expected a number from 0.01 to 100"},
        BadInput{"RenderZoomOutOfRange",
                 nullptr,
                 "",
                 {"render", "--zoom", "0", "-o", "@p.png"},
                 1,
                 "--zoom: expected a number from 0.01 to 100"},
        BadInput{"UnknownUpAxis",
                 nullptr,
                 "",
                 {"tessellate", "--up", "x", "-o", "@t.glb"},
                 2,
                 "--up: x not in {y,z}"},
        BadInput{"NonFiniteVertex",
                 "bad.obj",
                 "v 0 0 0\nv 1 0 0\nv 0 1e39 0\nf 1 2 3\n",
                 {"eval", "@bad.obj"},
                 1,
                 "bad.obj:3: '1e39' is out of range for a float"},
        BadInput{"ControlBytesAreEscaped",
                 "bad.obj",
                 "\x1b]0;owned\x07v 0 0 0\n",
                 {"info", "@bad.obj"},
                 1,
                 "unknown statement '\\x1b]0;owned\\x07v'"}),
    [](const ::testing::TestParamInfo<BadInput>& param) { return std::string(param.param.name); });

// The parser echoes what it refuses; a huge argument comes back cut, with
// or without spaces in it, whole or as the value of --name=value.
TEST(CliBadInput, LongArgumentsAreEchoedCut) {
    const std::string word(100000, 'x');  // below the system's limit of one argument
    // 4096 times three characters gives 12288, with a space after each word, so that cutting is
    // also tried on text that could be broken at spaces.
    std::string words;
    for (int k = 0; k < 4096; ++k) words += "ab ";
    // The echo keeps 64 characters and marks the cut with three dots.
    const std::string cut = std::string(64, 'x') + "...";
    // The first two rows put the long word in an option's value, once as a separate argument and
    // once after '='. In the other two \"a\" is taken as the mesh, which leaves the long argument
    // as the unexpected one.
    const struct {
        std::vector<std::string> args;
        std::string expected;
    } cases[] = {
        {{"tessellate", "-n", word, "-o", "out.ply"}, "-n: Value " + cut + " not in range"},
        {{"tessellate", "--threads=" + word, "-o", "out.ply"}, "--threads: Value " + cut},
        {{"tessellate", "a", word, "-o", "out.ply"}, "not expected: " + cut},
        {{"tessellate", "a", words, "-o", "out.ply"}, "not expected: ab ab "},
    };
    for (const auto& c : cases) {
        const CliResult result = runCli(c.args);
        EXPECT_EQ(result.exitCode, 2);
        // Bounds the whole message, so the argument cannot come back in full somewhere after the
        // expected text. The failure output is cut to the same length to keep the test log
        // readable.
        EXPECT_LT(result.err.size(), 400u) << result.err.substr(0, 400);
        EXPECT_NE(result.err.find(c.expected), std::string::npos) << result.err.substr(0, 400);
    }
}

// Counts of the fixture as built: 6 quads in a 3 x 2 grid, a pentagon and a
// triangle; 16 vertices, 23 edges (14 on the boundary), a seam of 2 edges.
TEST(CliInfo, DescribesTheFixture) {
    // The numbers check each other: 6 * 4 + 5 + 3 = 32 corners, and (32 + 14) / 2 = 23 edges, as
    // an inner edge has two corners and a boundary edge one. A quad is one logical face and
    // another polygon gives one per corner, so 6 + 5 + 3 = 14.
    const CliResult result = runCli({"info", dataFile("fixture.obj")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (const char* expected :
         {"vertices:         16\n", "faces:            8, 32 corners\n",
          "faces by corners: 3: 1, 4: 6, 5: 1\n",
          "edges:            23 (14 boundary, 2 texture seams, 0 non-manifold)\n",
          "interior valence: 4: 2\n", "logical faces:    14", "exact evaluation: 8 of 8 faces",
          "2 non-quad faces"})
        EXPECT_NE(result.out.find(expected), std::string::npos) << expected << "\n" << result.out;
}

// The bundled mesh has what it promises: extraordinary interior vertices,
// an open boundary, seams and non-quads.
TEST(CliInfo, DescribesTheBundledMesh) {
    // No mesh is named, so the bundled one is described. Its faces have 5 * 3 + 85 * 4 + 5 = 360
    // corners, the number the refine test counts on.
    const CliResult result = runCli({"info"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (const char* expected :
         {"mesh:             bundled mesh", "faces by corners: 3: 5, 4: 85, 5: 1\n",
          "(10 boundary, 18 texture seams, 0 non-manifold)",
          "interior valence: 3: 5, 4: 75, 5: 5\n"})
        EXPECT_NE(result.out.find(expected), std::string::npos) << expected << "\n" << result.out;
}

TEST(CliInfo, ReportsFacesBeyondTheLargestValence) {
    // A fan of 1025 triangles: the centre has valence 1025, past what evaluates.
    const Scratch scratch;
    // 1025 is the smallest valence past the limit of 1024. Each triangle touches the centre, so
    // none of them can be evaluated, yet info reports this and still succeeds.
    std::ofstream(scratch.path("fan.obj")) << triangleFanObj(1025);
    const CliResult result = runCli({"info", scratch.path("fan.obj")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("exact evaluation: 0 of 1025 faces"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("1025 faces not evaluable: a corner of valence above 1024"),
              std::string::npos)
        << result.out;
}

// After one step every corner of the fixture is a quad; V + E + F vertices.
TEST(CliRefine, WritesObjPlyAndTextThatReadBack) {
    const Scratch scratch;
    const std::string fixture = dataFile("fixture.obj");
    ASSERT_EQ(runCli({"refine", fixture, "-l", "1", "-o", scratch.path("r.obj")}).exitCode, 0);
    const ObjFile obj = readObj(scratch.path("r.obj"));
    // The flat list holds x, y and z for each vertex: 16 old vertices, 23 edge points and 8 face
    // points make 47, so 141 numbers.
    EXPECT_EQ(obj.positions.size(), 3u * (16 + 23 + 8));
    ASSERT_EQ(obj.faceVertices.size(), 32u);
    for (size_t f = 0; f < obj.faceVertices.size(); ++f) {
        EXPECT_EQ(obj.faceVertices[f].size(), 4u);
        for (int uv : obj.faceUVs[f]) EXPECT_GE(uv, 0);
    }

    ASSERT_EQ(runCli({"refine", fixture, "-l", "2", "-o", scratch.path("r.ply")}).exitCode, 0);
    const PlyFile ply = readPly(scratch.path("r.ply"));
    // The second step cuts each of the 32 quads into four.
    EXPECT_EQ(ply.faces.size(), 128u);
    EXPECT_EQ(ply.vertex.count("s"), 1u);
    // The first step leaves 47 vertices, 2 * 23 + 32 = 78 edges and 32 faces, so the second has 47
    // + 78 + 32 = 157 vertices before seams are split. PLY repeats a vertex for each side of a
    // seam, hence a lower bound only.
    EXPECT_GE(ply.vertexCount, 16 + 23 + 8 + 78 + 32);  // seams only add vertices

    // The bundled mesh has 360 corners, so 360 quads after one step.
    ASSERT_EQ(runCli({"refine", "-l", "1", "-o", scratch.path("b.ply")}).exitCode, 0);
    EXPECT_EQ(readPly(scratch.path("b.ply")).faces.size(), 360u);

    // The text format is checked by letting the program read its own output: 32 quads have 128
    // corners.
    ASSERT_EQ(runCli({"refine", fixture, "-l", "1", "-o", scratch.path("r.qsd")}).exitCode, 0);
    const CliResult info = runCli({"info", scratch.path("r.qsd")});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("faces:            32, 128 corners"), std::string::npos) << info.out;
}

// Refines the fixture by one step with extra flags and returns the positions as a flat x, y, z
// list. A failed run is recorded here but does not stop the calling test, which is why that test
// checks the sizes before it indexes.
std::vector<float> refinedPositions(const std::vector<std::string>& flags) {
    const Scratch scratch;
    std::vector<std::string> args = {"refine", dataFile("fixture.obj"), "-l", "1",
                                     "-o",     scratch.path("r.obj")};
    args.insert(args.end(), flags.begin(), flags.end());
    const CliResult result = runCli(args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return readObj(scratch.path("r.obj")).positions;
}

// Vertex 0 is the boundary corner (0, 0, 0); vertex 5 the interior vertex
// (1, 1, 0.5). Only the options may keep them in place.
TEST(CliRefine, OptionsReachTheLibrary) {
    const std::vector<float> smooth = refinedPositions({});
    const std::vector<float> hard = refinedPositions({"--hard-corners"});
    const std::vector<float> linear = refinedPositions({"--linear"});
    // Vertex 5 occupies elements 15 to 17, so at least 18 numbers are needed.
    ASSERT_GE(smooth.size(), 18u);
    ASSERT_EQ(hard.size(), smooth.size());
    ASSERT_EQ(linear.size(), smooth.size());
    // The sum of squares is nonzero if the corner moved in x or in y, whichever it was.
    EXPECT_NE(smooth[0] * smooth[0] + smooth[1] * smooth[1], 0.0f);
    EXPECT_EQ(hard[0], 0.0f);
    EXPECT_EQ(hard[1], 0.0f);
    // Exact comparison is fine here: 1 and 0.5 have exact float values, and the linear scheme has
    // to leave an old vertex where it was.
    EXPECT_EQ(linear[15], 1.0f);
    EXPECT_EQ(linear[16], 1.0f);
    EXPECT_EQ(linear[17], 0.5f);
    EXPECT_NE(smooth[17], 0.5f);

    // The two flags contradict each other, so the parser has to refuse the pair instead of letting
    // one win.
    const CliResult both =
        runCli({"refine", "-l", "1", "-o", "x.obj", "--hard-uv-corners", "--smooth-uv-corners"});
    EXPECT_EQ(both.exitCode, 2);
}

}  // namespace
}  // namespace qelsubd::test
