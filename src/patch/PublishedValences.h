// Data computed on first use of a valence, published once through an
// atomic pointer: readers need no lock, and a thread that meets a valence
// while another computes it waits for that computation.
#ifndef QELSUBD_PATCH_PUBLISHED_VALENCES_H
#define QELSUBD_PATCH_PUBLISHED_VALENCES_H

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

namespace qelsubd {

/// Valences 0..MaxValence, each computed once. `compute` runs under the
/// lock, so it must not wait for tasks of the scheduler (a waiting thread
/// could take one that asks for this lock): the eigenstructures compute on
/// plain threads of their own. It may give no result, or throw: nothing is
/// then stored and a later call computes again.
template <class Computed, int MaxValence>
class Published {
public:
    template <class Compute>
    const Computed* get(int valence, Compute compute) {
        std::atomic<const Computed*>& slot = slots_[valence];
        if (const Computed* ready = slot.load(std::memory_order_acquire)) return ready;
        std::lock_guard<std::mutex> lock(mutex_);
        if (const Computed* ready = slot.load(std::memory_order_relaxed)) return ready;
        std::unique_ptr<Computed> made = compute(valence);
        if (!made) return nullptr;
        owned_[valence] = std::move(made);
        slot.store(owned_[valence].get(), std::memory_order_release);
        return owned_[valence].get();
    }

private:
    std::array<std::atomic<const Computed*>, MaxValence + 1> slots_{};
    std::array<std::unique_ptr<Computed>, MaxValence + 1> owned_;
    std::mutex mutex_;
};

}  // namespace qelsubd

#endif
