// The library's message channel, held in C++ and logged to Python later.
#ifndef QELSUBD_PYTHON_MESSAGES_H
#define QELSUBD_PYTHON_MESSAGES_H

#include <string>
#include <utility>
#include <vector>

namespace qelsubd_python {

/// Routes the library's messages into a buffer that takes no Python lock:
/// they come from the evaluation workers, which run without the GIL.
void installMessageChannel();

/// Logs the buffered messages to the logger "qelsubd", in the order they
/// came, and empties the buffer. Needs the GIL.
void logPendingMessages();

/// While it lives, the messages reported on this thread are kept here
/// instead of being buffered for the logger: a refusal comes on the thread
/// of the call it refuses, and belongs in that call's exception.
class MessageCapture {
public:
    MessageCapture();
    ~MessageCapture();
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;
    void add(std::string line) { lines_.push_back(std::move(line)); }
    /// The captured lines, joined by "; ".
    std::string text() const;

private:
    std::vector<std::string> lines_;
    MessageCapture* outer_;
};

}  // namespace qelsubd_python

#endif
