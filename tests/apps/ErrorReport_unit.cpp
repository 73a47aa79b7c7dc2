// What a subcommand throws becomes one line and exit code 1.
#include <gtest/gtest.h>

#include <cerrno>
#include <new>
#include <stdexcept>
#include <system_error>

#include "cli/common/ErrorReport.h"
#include "cli/common/UserError.h"

namespace qelsubd::cli {
namespace {

// Each callable throws a different type, and runReportingErrors has to turn it into a return value
// instead of letting it escape.
TEST(ErrorReport, EveryExpectedFailureIsOneLineAndExitOne) {
    // Messages are compared whole, prefix and final newline included. The newline inside
    // "bad\nthing" must come out as a space, or the report would take two lines.
    const struct {
        std::function<int()> run;
        const char* message;
    } cases[] = {
        {[]() -> int { throw UserError("m.obj:3: bad\nthing"); }, "qelsubd: m.obj:3: bad thing\n"},
        {[]() -> int { throw std::bad_alloc(); }, "qelsubd: out of memory\n"},
        {[]() -> int { throw std::system_error(EAGAIN, std::generic_category(), "thread"); },
         "qelsubd: the system refused: thread: Resource temporarily unavailable\n"},
    };
    for (const auto& c : cases) {
        // GetCapturedStderr ends the capture, so each case starts its own before running.
        testing::internal::CaptureStderr();
        const int code = runReportingErrors(c.run);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        EXPECT_EQ(code, 1);
    }
    // Without an exception the callable's own result is handed back.
    EXPECT_EQ(runReportingErrors([]() { return 0; }), 0);
}

}  // namespace
}  // namespace qelsubd::cli
