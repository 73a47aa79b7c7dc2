// Formatting a message and handing it to the current callback.
#include "base/Messages.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace qelsubd {

namespace {

struct Channel {
    std::mutex mutex;
    MessageCallback callback = printMessage;
    void* user = nullptr;
};

Channel& channel() {
    static Channel instance;
    return instance;
}

thread_local RepeatFilter* threadFilter = nullptr;

constexpr std::size_t kRememberedLines = 64;

void deliver(MessageCallback callback, void* user, const std::string& line) {
    if (threadFilter && !threadFilter->admits(line)) return;
    callback(line.c_str(), user);
}

}  // namespace

bool RepeatFilter::admits(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (std::find(seen_.begin(), seen_.end(), line) != seen_.end()) return false;
    if (seen_.size() < kRememberedLines) seen_.push_back(line);
    return true;
}

RepeatFilterScope::RepeatFilterScope(RepeatFilter& filter) : previous_(threadFilter) {
    threadFilter = &filter;
}

RepeatFilterScope::~RepeatFilterScope() { threadFilter = previous_; }

void printMessage(const char* message, void*) { std::fputs(message, stdout); }

void setMessageCallback(MessageCallback callback, void* user) {
    Channel& c = channel();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.callback = callback;
    c.user = user;
}

void reportMessage(const char* format, ...) {
    MessageCallback callback;
    void* user;
    {
        Channel& c = channel();
        std::lock_guard<std::mutex> lock(c.mutex);
        callback = c.callback;
        user = c.user;
    }
    if (!callback) return;
    char buffer[256];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return;
    }
    if (static_cast<std::size_t>(length) < sizeof buffer) {
        va_end(again);
        deliver(callback, user, buffer);
        return;
    }
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, again);
    va_end(again);
    text.resize(static_cast<std::size_t>(length));
    deliver(callback, user, text);
}

}  // namespace qelsubd
