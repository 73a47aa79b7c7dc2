// The library's messages: one line of text each, handed to one callback per
// process. Messages come from failed evaluations and refused input, which
// have no object to carry a callback in common (a refused build has none at
// all), so the channel is process-wide, as a diagnostics stream usually is.
#ifndef QELSUBD_BASE_MESSAGES_H
#define QELSUBD_BASE_MESSAGES_H

#include <mutex>
#include <string>
#include <vector>

namespace qelsubd {

using MessageCallback = void (*)(const char* message, void* user);

/// Prints the message on standard output, unchanged: the default.
void printMessage(const char* message, void* user);

/// Routes every later message to `callback` with `user`; null silences.
/// Safe to call while other threads report: a message already on its way
/// may still reach the callback it started with.
void setMessageCallback(MessageCallback callback, void* user);

/// Formats one message (printf style) and hands it to the callback, unless
/// the thread's repeat filter has passed the same line on before.
void reportMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// The lines of one call that works on many faces or points: a corner
/// beyond the limits fails every cell around it with the same line, which
/// the call passes on once. Thread-safe; it remembers a few dozen lines,
/// enough for every line that repeats, and passes later new ones on as
/// they come.
class RepeatFilter {
public:
    /// True the first time `line` comes.
    bool admits(const std::string& line);

private:
    std::mutex mutex_;
    std::vector<std::string> seen_;
};

/// Routes the current thread's messages through `filter` while it lives:
/// set in each task of the call.
class RepeatFilterScope {
public:
    explicit RepeatFilterScope(RepeatFilter& filter);
    ~RepeatFilterScope();
    RepeatFilterScope(const RepeatFilterScope&) = delete;
    RepeatFilterScope& operator=(const RepeatFilterScope&) = delete;

    /// True when the filter admits `line`. The task's last line is kept
    /// here, so that a run of the same line takes no lock.
    bool admits(const std::string& line);

private:
    RepeatFilter& filter_;
    RepeatFilterScope* previous_;
    std::string last_;
};

}  // namespace qelsubd

#endif
