// Runs the built qelsubd binary and captures what it says.
#ifndef QELSUBD_TESTS_APPS_CLI_RUN_H
#define QELSUBD_TESTS_APPS_CLI_RUN_H

#include <string>
#include <vector>

namespace qelsubd::test {

struct CliResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

/// Runs qelsubd with `args`, feeding `input` on standard input. Standard
/// output goes to `outputPath` when given (`out` is then empty). A
/// `fileSizeLimit` of 0 or more bytes limits every file the tool writes.
CliResult runCli(const std::vector<std::string>& args, const std::string& input = "",
                 const std::string& outputPath = "", long long fileSizeLimit = -1);

/// Path of a file in tests/apps/data.
std::string dataFile(const std::string& name);

/// OBJ text of `triangles` triangles around vertex 1, spread over about
/// 0.12 radians each.
std::string triangleFanObj(int triangles);

/// Lines of a text, without their line ends.
std::vector<std::string> lines(const std::string& text);

}  // namespace qelsubd::test

#endif
