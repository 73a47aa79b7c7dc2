// The subcommands: each registers its options with the parser and runs
// once parsing succeeded.
#ifndef QELSUBD_APPS_CLI_COMMANDS_H
#define QELSUBD_APPS_CLI_COMMANDS_H

#include <CLI/CLI.hpp>
#include <functional>

namespace qelsubd::cli {

/// A registered subcommand; `run` gives the exit code.
struct Command {
    CLI::App* parser;
    std::function<int()> run;
};

Command addInfoCommand(CLI::App& app);
Command addRefineCommand(CLI::App& app);
Command addTessellateCommand(CLI::App& app);
Command addEvalCommand(CLI::App& app);
Command addRenderCommand(CLI::App& app);

}  // namespace qelsubd::cli

#endif
