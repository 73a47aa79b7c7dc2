/*
 * Runs a command and turns the listed exceptions into a one-line message and exit code 1.
 * Exceptions of other types pass through to the caller.
 */
#include "cli/common/ErrorReport.h"

#include <cstdio>
#include <new>
#include <string>
#include <system_error>

#include "QelSubdIO.h"
#include "cli/common/Printable.h"
#include "cli/common/UserError.h"

namespace qelsubd::cli {

namespace {

int report(const std::string& message) {
    std::fprintf(stderr, "qelsubd: %s\n", oneLine(message).c_str());
    return 1;
}

}  // namespace

int runReportingErrors(const std::function<int()>& run) {
    int code = 0;
    try {
        code = run();
    } catch (const UserError& e) {
        code = report(e.what());
    } catch (const io::LoadError& e) {
        code = report(e.what());
    } catch (const std::bad_alloc&) {
        code = report("out of memory");
    } catch (const std::system_error& e) {
        // Mostly a thread the system would not start.
        code = report(std::string("the system refused: ") + e.what());
    }
    // Output may still sit in the buffer, so a full disk can first show at this flush. The failure
    // then replaces even a successful exit code.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        report("cannot write to standard output");
        code = 1;
    }
    return code;
}

}  // namespace qelsubd::cli
