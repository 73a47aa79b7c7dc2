// The bytes that eigenstructures computed at run time may take. They are
// shared by every mesh and kept for the life of the process, so the budget
// is the process's too. A valence is weighed before it is computed: past
// the budget it is refused for now, and nothing is kept that would refuse
// it once the budget is raised.
#ifndef QELSUBD_PATCH_EIGEN_BUDGET_H
#define QELSUBD_PATCH_EIGEN_BUDGET_H

#include <cstddef>

namespace qelsubd {

/// Room for the largest boundary valence (about 125 MB) four times, or
/// for every interior valence to 350.
constexpr std::size_t kDefaultEigenBudget = std::size_t(512) << 20;

/// Later computations fit in `bytes`; structures already kept stay.
void setEigenBudget(std::size_t bytes);
std::size_t eigenBudget();
/// Bytes of the structures kept so far.
std::size_t eigenBytesInUse();

/// Why a lookup found no eigenstructure: a computation that failed its
/// checks (for good), or one the budget had no room for (for now).
struct EigenRefusal {
    bool overBudget = false;
    std::size_t bytes = 0;  // what the valence would take
    std::size_t inUse = 0;
    std::size_t budget = 0;
};

/// Bytes taken from the budget for one computation, given back when it is
/// dropped unless the result was kept: a failed check or an exception
/// leaves the budget as it was.
class EigenReservation {
public:
    explicit EigenReservation(std::size_t bytes);
    ~EigenReservation();
    EigenReservation(const EigenReservation&) = delete;
    EigenReservation& operator=(const EigenReservation&) = delete;

    /// False when the bytes did not fit; `why` (when given) then says so.
    bool granted(EigenRefusal* why) const;
    /// The result is stored: its bytes stay taken.
    void keep() { kept_ = true; }

private:
    std::size_t bytes_;
    std::size_t inUse_ = 0;  // when refused, what was in use
    std::size_t budget_ = 0;
    bool granted_ = false;
    bool kept_ = false;
};

}  // namespace qelsubd

#endif
