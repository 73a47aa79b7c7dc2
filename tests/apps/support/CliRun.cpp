/*
 * Starts the command line tool in a child process with its standard streams redirected, waits for
 * it to end, and hands back its exit code and what it printed. Going through files instead of
 * pipes means neither process can block on a full pipe. Apart from a given output path, those
 * files live in a Scratch directory that is gone once runCli returns, so they are read back before
 * that. The other helpers make input for such runs and split captured text.
 */
#include "support/CliRun.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/Scratch.h"

namespace qelsubd::test {

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

CliResult runCli(const std::vector<std::string>& args, const std::string& input,
                 const std::string& outputPath, long long fileSizeLimit) {
    const Scratch scratch;
    const std::string inPath = scratch.path("stdin"), errPath = scratch.path("stderr");
    const std::string outPath = outputPath.empty() ? scratch.path("stdout") : outputPath;
    // The unnamed stream closes at the end of this statement, so the input is on disk before the
    // child opens it.
    std::ofstream(inPath, std::ios::binary) << input;
    std::vector<char*> argv;
    std::string program = QELSUBD_CLI_PATH;
    argv.push_back(program.data());
    std::vector<std::string> copies(args);
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        const int in = open(inPath.c_str(), O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (fileSizeLimit >= 0) {
            const rlimit limit{static_cast<rlim_t>(fileSizeLimit),
                               static_cast<rlim_t>(fileSizeLimit)};
            // Set between fork and execv, the limit is inherited by the tool and leaves the test
            // process alone.
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    CliResult result;
    int status = 0;
    waitpid(child, &status, 0);
    // Death by a signal becomes 128 plus its number, as in a shell: signal 9 gives 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (outputPath.empty()) result.out = slurp(outPath);
    result.err = slurp(errPath);
    return result;
}

std::string dataFile(const std::string& name) {
    return std::string(QELSUBD_CLI_DATA_DIR) + "/" + name;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) result.push_back(line);
    return result;
}

std::string triangleFanObj(int triangles) {
    std::ostringstream fan;
    fan << "v 0 0 0\n";
    for (int i = 0; i < triangles; ++i)
        fan << "v " << std::cos(i * 0.12) << " " << std::sin(i * 0.12) << " 0\n";
    // Rim vertices are numbered from 2, and the modulo closes the fan: with 3 triangles the last
    // face is 1 4 2.
    for (int i = 0; i < triangles; ++i)
        fan << "f 1 " << i + 2 << " " << (i + 1) % triangles + 2 << "\n";
    return fan.str();
}

}  // namespace qelsubd::test
