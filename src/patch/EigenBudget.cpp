/*
 * Keeps a process-wide count of reserved bytes against an adjustable limit, charged by a
 * reservation's constructor and returned by its destructor unless kept.
 */
#include "patch/EigenBudget.h"

#include <atomic>

namespace qelsubd {

namespace {

std::atomic<std::size_t> budgetBytes{kDefaultEigenBudget};
std::atomic<std::size_t> usedBytes{0};

}  // namespace

void setEigenBudget(std::size_t bytes) { budgetBytes.store(bytes); }

std::size_t eigenBudget() { return budgetBytes.load(); }

std::size_t eigenBytesInUse() { return usedBytes.load(); }

// Reservations of different tables race: the check and the charge are one
// compare-and-swap.
EigenReservation::EigenReservation(std::size_t bytes) : bytes_(bytes) {
    budget_ = budgetBytes.load();
    std::size_t used = usedBytes.load();
    // Subtracting avoids overflow in used + bytes_, and the first test keeps the subtraction from
    // wrapping when the budget was lowered below use. A failed exchange reloads `used`, so both
    // tests run again.
    while (used <= budget_ && bytes_ <= budget_ - used) {
        if (usedBytes.compare_exchange_weak(used, used + bytes_)) {
            granted_ = true;
            return;
        }
    }
    inUse_ = used;
}

EigenReservation::~EigenReservation() {
    if (granted_ && !kept_) usedBytes.fetch_sub(bytes_);
}

bool EigenReservation::granted(EigenRefusal* why) const {
    if (!granted_ && why) *why = {true, bytes_, inUse_, budget_};
    return granted_;
}

}  // namespace qelsubd
