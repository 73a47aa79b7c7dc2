// Formatting a message and handing it to the current callback.
#include "base/Messages.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace qelsubd {

namespace {

// Holds one callback for the whole process, printing to stdout until another is set. reportMessage
// copies the callback and its user pointer together under the lock but calls it after unlocking,
// so a callback may itself report or set a new one. A replaced callback can thus still receive a
// message already under way.
struct Channel {
    std::mutex mutex;
    MessageCallback callback = printMessage;
    void* user = nullptr;
};

Channel& channel() {
    static Channel instance;
    return instance;
}

}  // namespace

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
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_copy(again, args);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return;
    }
    if (static_cast<std::size_t>(length) < sizeof buffer) {
        va_end(again);
        callback(buffer, user);
        return;
    }
    // The length excludes the terminator: 300 characters need 301 bytes.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, again);
    va_end(again);
    callback(text.c_str(), user);
}

}  // namespace qelsubd
