/*
 * Keeps a table of paths that the signal handler removes before the process dies.
 * registerTemporary fills a slot under a mutex, while the handler reads only the atomic flags and
 * the paths, since it must not lock. SignalsHeld blocks the same signals on the calling thread and
 * later puts back the mask it found, so it must end on the thread that made it.
 */
#include "cli/output/TemporaryFiles.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace qelsubd::cli {

namespace {

constexpr int kSlots = 8;
constexpr std::size_t kPathBytes = 4096;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

struct Slot {
    std::atomic<bool> used{false};
    char path[kPathBytes];
};

Slot g_slots[kSlots];
std::mutex g_claim;

static_assert(std::atomic<bool>::is_always_lock_free, "the handler reads the flags");

void removeTemporaries(int signal) {
    for (Slot& slot : g_slots)
        if (slot.used.load()) unlink(slot.path);
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    // The signal is blocked while its handler runs, so it stays pending here and takes its default
    // action once the handler returns.
    raise(signal);
}

void installHandlers() {
    for (int signal : kSignals) {
        struct sigaction current {};
        sigaction(signal, nullptr, &current);
        // A signal the caller chose to ignore stays ignored (nohup, a shell
        // that ignores SIGPIPE).
        if (current.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = removeTemporaries;
        sigemptyset(&action.sa_mask);
        for (int other : kSignals) sigaddset(&action.sa_mask, other);
        sigaction(signal, &action, nullptr);
    }
}

sigset_t heldSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kSignals) sigaddset(&set, signal);
    return set;
}

}  // namespace

int registerTemporary(const std::string& path) {
    static std::once_flag installed;
    std::call_once(installed, installHandlers);
    // The terminating zero needs a byte too: the longest path that fits has 4095.
    if (path.size() >= kPathBytes) return -1;
    const std::lock_guard<std::mutex> lock(g_claim);
    for (int i = 0; i < kSlots; ++i) {
        if (g_slots[i].used.load()) continue;
        std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
        // Set only after the path is complete, so the handler cannot unlink a half-copied name.
        g_slots[i].used.store(true);
        return i;
    }
    return -1;
}

void releaseTemporary(int slot) {
    if (slot >= 0 && slot < kSlots) g_slots[slot].used.store(false);
}

SignalsHeld::SignalsHeld() {
    const sigset_t held = heldSignals();
    pthread_sigmask(SIG_BLOCK, &held, &saved_);
}

SignalsHeld::~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

}  // namespace qelsubd::cli
