// Running a subcommand: what it throws becomes one line on standard error
// and an exit code, and standard output is checked once it is done.
#ifndef QELSUBD_APPS_CLI_ERROR_REPORT_H
#define QELSUBD_APPS_CLI_ERROR_REPORT_H

#include <functional>

namespace qelsubd::cli {

/// The exit code of `run`, or 1 with a message for an error it throws or a
/// standard output that could not be written.
int runReportingErrors(const std::function<int()>& run);

}  // namespace qelsubd::cli

#endif
