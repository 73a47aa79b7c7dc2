// The library's message channel, held in C++ and logged to Python later.
#ifndef QELSUBD_PYTHON_MESSAGES_H
#define QELSUBD_PYTHON_MESSAGES_H

namespace qelsubd_python {

/// Routes the library's messages into a buffer that takes no Python lock:
/// they come from the evaluation workers, which run without the GIL.
void installMessageChannel();

/// Logs the buffered messages to the logger "qelsubd", in the order they
/// came, and empties the buffer. Needs the GIL.
void logPendingMessages();

}  // namespace qelsubd_python

#endif
