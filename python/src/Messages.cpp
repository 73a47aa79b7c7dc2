// Messages are buffered, not logged where they arise: a worker that waited
// for the GIL could wait forever on a Python thread that holds it while it
// waits for the mesh the worker is evaluating, and a million failing points
// would otherwise run one at a time through the interpreter.
#include "Messages.h"

#include <pybind11/pybind11.h>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "QelSubd.h"

namespace py = pybind11;

namespace qelsubd_python {

namespace {

// Beyond this many unlogged lines only a count is kept: a batch of bad
// points must not fill memory or the log.
constexpr std::size_t kMaxHeld = 1000;

struct Pending {
    std::mutex mutex;
    std::vector<std::string> lines;
    std::size_t dropped = 0;
    std::atomic<bool> any{false};
};

// Never destroyed: workers may still report while the process exits.
Pending& pending() {
    static Pending* instance = new Pending;
    return *instance;
}

thread_local MessageCapture* capturing = nullptr;

void holdMessage(const char* message, void*) {
    std::string line(message);
    while (!line.empty() && line.back() == '\n') line.pop_back();
    // The library's line names the fault; Python users also get the fix.
    if (line.find(" called on a non-quad with ") != std::string::npos)
        line +=
            " (with use_logical_ids=True, the default, such faces evaluate as logical faces; "
            "or subdivide the mesh first)";
    if (capturing) {
        capturing->add(std::move(line));
        return;
    }
    Pending& p = pending();
    std::lock_guard<std::mutex> lock(p.mutex);
    if (p.lines.size() < kMaxHeld)
        p.lines.push_back(std::move(line));
    else
        ++p.dropped;
    p.any.store(true, std::memory_order_release);
}

}  // namespace

MessageCapture::MessageCapture() : outer_(capturing) { capturing = this; }

MessageCapture::~MessageCapture() { capturing = outer_; }

std::string MessageCapture::text() const {
    std::string joined;
    for (const std::string& line : lines_) joined += (joined.empty() ? "" : "; ") + line;
    return joined;
}

void installMessageChannel() { QelSubd::setMessageCallback(holdMessage, nullptr); }

void logPendingMessages() {
    Pending& p = pending();
    if (!p.any.load(std::memory_order_acquire)) return;
    std::vector<std::string> lines;
    std::size_t dropped = 0;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        lines.swap(p.lines);
        dropped = p.dropped;
        p.dropped = 0;
        p.any.store(false, std::memory_order_relaxed);
    }
    // Taken out of the buffer first, so that a handler may call the module.
    py::object logger = py::module_::import("logging").attr("getLogger")("qelsubd");
    py::object warning = logger.attr("warning");
    for (const std::string& line : lines) warning("%s", line);
    if (dropped) warning("%d more messages of the library were dropped", dropped);
}

}  // namespace qelsubd_python
