// io::loadMesh, the readers' public call, against the tool reading the same
// files: the same mesh with its creases and holes, the options applied,
// and the tool's messages for what it refuses.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "QelSubd.h"
#include "QelSubdIO.h"
#include "support/CliRun.h"
#include "support/Scratch.h"

namespace qelsubd::test {
namespace {

// Two quads and a triangle, a crease along the shared edge, a corner and a
// hole, and a tag the reader does not take.
const char* const kTaggedObj =
    "v 0 0 0\nv 1 0 0\nv 2 0 0\nv 0 1 0\nv 1 1 1\nv 2 1 0\nv 1 2 0\n"
    "f 1 2 5 4\nf 2 3 6 5\nf 4 5 7\n"
    "t crease 2/1/0 1 4 2.5\nt corner 1/1/0 0 3\nt hole 1/0/0 2\nt sometag 0/0/0\n";

void write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string meshText(QelSubd& subd) {
    std::ostringstream out;
    EXPECT_TRUE(subd.write(out));
    return out.str();
}

// The tool's own reading, as mesh text (refine at level 0 keeps it as read).
std::string toolText(const std::string& path) {
    const CliResult run = runCli({"refine", path, "-l", "0", "-o", "-", "--output-format", "text"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.out;
}

TEST(LoadMesh, ReadsObjAndPlyAsTheToolDoes) {
    Scratch scratch;
    const std::string obj = scratch.path("tagged.obj");
    write(obj, kTaggedObj);
    // The tool writes PLY without the tags; the mesh must come back the same.
    const std::string ply = scratch.path("tagged.ply");
    ASSERT_EQ(runCli({"refine", obj, "-l", "0", "-o", ply}).exitCode, 0);
    for (const std::string& path : {obj, ply, dataFile("fixture.obj")}) {
        SCOPED_TRACE(path);
        io::Warnings warnings;
        io::LoadOptions options;
        options.warnings = &warnings;
        const std::unique_ptr<QelSubd> subd = io::loadMesh(path, options);
        ASSERT_TRUE(subd);
        EXPECT_EQ(meshText(*subd), toolText(path));
    }
}

TEST(LoadMesh, AppliesTagsOptionsAndWarnings) {
    Scratch scratch;
    const std::string obj = scratch.path("tagged.obj");
    write(obj, kTaggedObj);
    io::Warnings warnings;
    io::LoadOptions options;
    options.hardBoundary = true;
    options.hardUVBoundary = false;
    options.linear = true;
    options.useLogicalIds = true;
    options.recordBaseFaces = true;
    options.warnings = &warnings;
    const std::unique_ptr<QelSubd> subd = io::loadMesh(obj, options);
    EXPECT_FLOAT_EQ(subd->getEdgeSharpness(4, 1), 2.5f);
    EXPECT_FLOAT_EQ(subd->getVertexSharpness(0), 3.0f);
    EXPECT_TRUE(subd->isFaceHole(2));
    EXPECT_TRUE(subd->is3dBndHard());
    EXPECT_FALSE(subd->isUVBndHard());
    EXPECT_TRUE(subd->isLinearInterpolation());
    EXPECT_TRUE(subd->getUseLogicalIds());
    // The tool prints the same warning after its prefix.
    ASSERT_EQ(warnings.size(), 1u);
    const CliResult info = runCli({"info", obj});
    EXPECT_NE(info.err.find("qelsubd: warning: " + warnings[0] + "\n"), std::string::npos)
        << info.err;
}

TEST(LoadMesh, RefusesWithTheToolsMessages) {
    Scratch scratch;
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"bad.obj", "v 0 0 0\nv 1 0 0\nf 1 2 3\n"},
        {"badtag.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\nt crease 2/1/0 0 7 1\n"},
        {"bad.ply", "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nend_header\n"},
        {"missing.obj", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = scratch.path(c.name);
        if (c.text) write(path, c.text);
        const CliResult tool = runCli({"info", path});
        ASSERT_EQ(tool.exitCode, 1);
        try {
            io::loadMesh(path);
            ADD_FAILURE() << "loaded";
        } catch (const io::LoadError& e) {
            EXPECT_EQ("qelsubd: " + std::string(e.what()) + "\n", tool.err);
            EXPECT_EQ(e.kind() == io::LoadError::Kind::Access, c.text == nullptr);
        }
    }
}

TEST(LoadMesh, FormatFromTheOptionsOrTheName) {
    Scratch scratch;
    const std::string unnamed = scratch.path("mesh.txt");
    write(unnamed, kTaggedObj);
    EXPECT_THROW(io::loadMesh(unnamed), io::LoadError);
    io::Warnings warnings;
    io::LoadOptions options;
    options.format = io::Format::Obj;
    options.warnings = &warnings;
    EXPECT_EQ(io::loadMesh(unnamed, options)->getNumFaceVertices(), 11);
    const std::string upper = scratch.path("MESH.OBJ");
    write(upper, kTaggedObj);
    options.format = io::Format::Auto;
    EXPECT_EQ(io::loadMesh(upper, options)->getNumFaceVertices(), 11);
}

}  // namespace
}  // namespace qelsubd::test
