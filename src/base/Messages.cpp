// Formatting a message and handing it to the current callback.
#include "base/Messages.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace qelsubd {

namespace {

// Formats a printf-style message into a string, drops it if the thread's current repeat filter
// rejects it, and hands it to the process-wide callback. One mutex guards the callback and its
// user pointer, so they change as a pair. Filter scopes hang on a thread-local pointer, while the
// filter behind them has its own lock and can serve several threads.
struct Channel {
    std::mutex mutex;
    MessageCallback callback = printMessage;
    void* user = nullptr;
};

Channel& channel() {
    static Channel instance;
    return instance;
}

thread_local RepeatFilterScope* threadFilter = nullptr;

constexpr std::size_t kRememberedLines = 64;

}  // namespace

bool RepeatFilter::admits(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (std::find(seen_.begin(), seen_.end(), line) != seen_.end()) return false;
    // With 64 lines held, a new line is still admitted but not stored, so it passes again each
    // time the filter is asked.
    if (seen_.size() < kRememberedLines) seen_.push_back(line);
    return true;
}

RepeatFilterScope::RepeatFilterScope(RepeatFilter& filter)
    : filter_(filter), previous_(threadFilter) {
    // Scopes nest like a stack: each must end on its own thread, before the one it replaced.
    threadFilter = this;
}

RepeatFilterScope::~RepeatFilterScope() { threadFilter = previous_; }

bool RepeatFilterScope::admits(const std::string& line) {
    if (line == last_) return false;
    last_ = line;
    return filter_.admits(line);
}

void printMessage(const char* message, void*) { std::fputs(message, stdout); }

void setMessageCallback(MessageCallback callback, void* user) {
    Channel& c = channel();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.callback = callback;
    c.user = user;
}

void reportMessage(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    // The first vsnprintf uses up args; a second pass needs this copy.
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return;
    }
    std::string text;
    if (static_cast<std::size_t>(length) < sizeof buffer) {
        text.assign(buffer, static_cast<std::size_t>(length));
    } else {
        // A length of 300 takes 301 characters, the last for the terminator, which the resize
        // drops.
        text.assign(static_cast<std::size_t>(length) + 1, '\0');
        std::vsnprintf(&text[0], text.size(), format, again);
        text.resize(static_cast<std::size_t>(length));
    }
    va_end(again);
    // Filtered before the channel's lock: the repeats of a batch call take
    // no lock at all.
    if (threadFilter && !threadFilter->admits(text)) return;
    // Copied under the lock but called after its release, so a callback may itself report or
    // replace the callback without deadlock.
    MessageCallback callback;
    void* user;
    {
        Channel& c = channel();
        std::lock_guard<std::mutex> lock(c.mutex);
        callback = c.callback;
        user = c.user;
    }
    if (callback) callback(text.c_str(), user);
}

}  // namespace qelsubd
