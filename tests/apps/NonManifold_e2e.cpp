// What the tool says about meshes that are no manifold, and how it treats a
// face that still cannot be evaluated.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/CliRun.h"
#include "support/Scratch.h"

namespace qelsubd::test {
namespace {

TEST(CliInfo, ReportsWhatWasCutAndSplit) {
    const Scratch scratch;
    std::ofstream(scratch.path("fin.obj"))
        << "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 -1 0\nv 1 -1 0\nv 0 0 1\nv 1 0 1\n"
           "v 2 1 0\nf 1 2 3 4\nf 2 1 5 6\nf 2 1 7 8\nf 3 2 2 9\n";
    const CliResult result = runCli({"info", scratch.path("fin.obj")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (const char* expected :
         {"cut edges:        1 (0-1)", "split vertices:   2, 5 copies added (0, 1)",
          "repeated corners: 1 faces (3)", "exact evaluation: 4 of 4 faces"})
        EXPECT_NE(result.out.find(expected), std::string::npos) << expected << "\n" << result.out;
}

// A fan of 513 triangles: the centre is past the largest valence, so no face of it
// evaluates. The faces are named; without --allow-gaps nothing is written.
TEST(CliTessellate, NamesFacesItCannotCoverAndFailsUnlessGapsAreAllowed) {
    const Scratch scratch;
    std::ofstream(scratch.path("fan.obj"))
        << triangleFanObj(1025) << "v 5 5 0\nv 6 5 0\nv 6 6 0\nv 5 6 0\nf 1027 1028 1029 1030\n";
    const std::string output = scratch.path("out.ply");
    const CliResult refused =
        runCli({"tessellate", scratch.path("fan.obj"), "-n", "2", "-o", output});
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_NE(refused.err.find("1025 faces are not covered by the surface: 0, 1, 2, 3, 4, 5, 6, 7 "
                               "and 1017 more; pass --allow-gaps"),
              std::string::npos)
        << refused.err;
    EXPECT_FALSE(std::ifstream(output).good());

    const CliResult allowed =
        runCli({"tessellate", scratch.path("fan.obj"), "-n", "2", "-o", output, "--allow-gaps"});
    EXPECT_EQ(allowed.exitCode, 0) << allowed.err;
    EXPECT_NE(allowed.err.find("warning: 1025 faces are not covered"), std::string::npos)
        << allowed.err;
    EXPECT_TRUE(std::ifstream(output).good());
}

}  // namespace
}  // namespace qelsubd::test
