// qelsubd: refine, sample and picture Catmull-Clark limit surfaces.
#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "QelSubd.h"
#include "cli/commands/Commands.h"
#include "cli/common/ErrorReport.h"
#include "cli/common/Printable.h"

namespace {

// Exit code for a command line that does not parse, kept apart from the 1 that a UserError gives.
constexpr int kUsageError = 2;

// The library's messages are diagnostics: they go where the tool's own go,
// never among the numbers it prints.
void messageToStandardError(const char* message, void*) { std::fputs(message, stderr); }

}  // namespace

int main(int argc, char** argv) {
    using namespace qelsubd::cli;
    // Past a file-size limit (ulimit -f) a write then fails with EFBIG and
    // takes the path of a full disk: a message, the temporary file removed
    // and the old file kept, where the signal would kill the tool silently.
    std::signal(SIGXFSZ, SIG_IGN);
    QelSubd::setMessageCallback(messageToStandardError, nullptr);
    CLI::App app(
        "qelsubd: refine, sample and picture Catmull-Clark limit surfaces.\n"
        "Every subcommand works on the bundled mesh when MESH is left out.",
        "qelsubd");
    app.set_version_flag("--version", std::string("qelsubd ") + QELSUBD_VERSION_STRING);
    app.require_subcommand(1, 1);
    app.footer(
        "Examples:\n"
        "  qelsubd info\n"
        "  qelsubd tessellate mesh.obj -n 8 -o surface.ply\n"
        "  qelsubd render -o default.png --color curvature --cage\n"
        "Run 'qelsubd SUBCOMMAND --help' for the options of one subcommand.\n");
    const std::vector<Command> commands = {addInfoCommand(app), addRefineCommand(app),
                                           addTessellateCommand(app), addEvalCommand(app),
                                           addRenderCommand(app)};

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // The parser echoes arguments whole: a huge one must not flood stderr.
        const std::vector<std::string_view> arguments(argv + 1, argv + argc);
        std::fprintf(stderr, "qelsubd: %s (see qelsubd --help)\n",
                     oneLine(cutEchoes(e.what(), arguments)).c_str());
        return kUsageError;
    }

    for (const Command& command : commands)
        if (command.parser->parsed()) return runReportingErrors(command.run);
    return 0;
}
