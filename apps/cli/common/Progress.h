// A progress line on standard error for runs longer than about a second,
// only when standard error is a terminal.
#ifndef QELSUBD_APPS_CLI_PROGRESS_H
#define QELSUBD_APPS_CLI_PROGRESS_H

#include <chrono>
#include <cstddef>
#include <string>

namespace qelsubd::cli {

class Progress {
public:
    Progress(std::string label, std::size_t total);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    /// Called from one thread, often; prints at most ten times a second.
    void show(std::size_t done);
    /// Clears the line if one was printed.
    void finish();

private:
    std::string label_;
    std::size_t total_;
    bool enabled_;
    bool printed_ = false;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastPrint_;
};

}  // namespace qelsubd::cli

#endif
