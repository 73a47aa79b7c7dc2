// The library's messages: one line of text each, handed to one callback per
// process. Messages come from failed evaluations and refused input, which
// have no object to carry a callback in common (a refused build has none at
// all), so the channel is process-wide, as a diagnostics stream usually is.
#ifndef QELSUBD_BASE_MESSAGES_H
#define QELSUBD_BASE_MESSAGES_H

namespace qelsubd {

using MessageCallback = void (*)(const char* message, void* user);

/// Prints the message on standard output, unchanged: the default.
void printMessage(const char* message, void* user);

/// Routes every later message to `callback` with `user`; null silences.
/// Safe to call while other threads report: a message already on its way
/// may still reach the callback it started with.
void setMessageCallback(MessageCallback callback, void* user);

/// Formats one message (printf style) and hands it to the callback.
void reportMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace qelsubd

#endif
