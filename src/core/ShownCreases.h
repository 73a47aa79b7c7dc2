// The creases of an object in the ids its other calls show: the caller's on
// an unrefined split mesh, where they are mapped into a copy; otherwise the
// stored lists themselves.
#ifndef QELSUBD_CORE_SHOWN_CREASES_H
#define QELSUBD_CORE_SHOWN_CREASES_H

#include <optional>

#include "core/QelSubdImpl.h"

namespace qelsubd {

class ShownCreases {
public:
    explicit ShownCreases(const QelSubd* object) {
        const auto* impl = dynamic_cast<const QelSubdImpl*>(object);
        if (impl && impl->showsCallerIds()) mapped_ = impl->shownCreases();
        if (impl) shown_ = mapped_ ? &*mapped_ : &impl->creases;
    }
    const Creases* operator->() const { return shown_; }
    explicit operator bool() const { return shown_ != nullptr; }

private:
    std::optional<Creases> mapped_;
    const Creases* shown_ = nullptr;
};

}  // namespace qelsubd

#endif
