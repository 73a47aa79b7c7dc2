/*
 * Draws one percentage line on standard error and rewrites it in place with a carriage return.
 * show drops calls by terminal, total and elapsed time; finish wipes the line, and the destructor
 * calls it too, so that leaving early does not strand a half-done line.
 */
#include "cli/common/Progress.h"

#include <unistd.h>

#include <cstdio>

namespace qelsubd::cli {

namespace {

constexpr std::chrono::milliseconds kQuietStart(1000);
constexpr std::chrono::milliseconds kInterval(100);

}  // namespace

Progress::Progress(std::string label, std::size_t total)
    : label_(std::move(label)),
      total_(total),
      enabled_(isatty(STDERR_FILENO) == 1),
      start_(std::chrono::steady_clock::now()),
      lastPrint_(start_) {}

Progress::~Progress() { finish(); }

void Progress::show(std::size_t done) {
    if (!enabled_ || total_ == 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - start_ < kQuietStart || now - lastPrint_ < kInterval) return;
    lastPrint_ = now;
    printed_ = true;
    std::fprintf(stderr, "\r%s: %3d%% (%zu of %zu)", label_.c_str(),
                 static_cast<int>(100.0 * static_cast<double>(done) / static_cast<double>(total_)),
                 done, total_);
    std::fflush(stderr);
}

void Progress::finish() {
    if (!printed_) return;
    // A second finish, such as the destructor's, then writes nothing.
    printed_ = false;
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
}

}  // namespace qelsubd::cli
