// Temporary files that a fatal signal must not leave behind. The registry is
// a fixed table the signal handler can walk without allocating or locking:
// on SIGINT, SIGTERM, SIGHUP or SIGPIPE it unlinks every registered path and
// dies of the signal as it would have.
#ifndef QELSUBD_APPS_CLI_TEMPORARY_FILES_H
#define QELSUBD_APPS_CLI_TEMPORARY_FILES_H

#include <signal.h>

#include <string>

namespace qelsubd::cli {

/// Takes a slot for `path` (installing the handlers on first use); returns
/// the slot, or -1 when the table is full or the path too long.
int registerTemporary(const std::string& path);

/// Frees the slot; the file is then the caller's again.
void releaseTemporary(int slot);

/// Blocks the four signals while it lives, for steps that must not be cut
/// in half.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t saved_;
};

}  // namespace qelsubd::cli

#endif
