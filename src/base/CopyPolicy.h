// What a copy of the object takes over of a member that is not plain data:
// an atomic flag is copied by value; a lock, a mutex or a cache starts fresh.
#ifndef QELSUBD_BASE_COPY_POLICY_H
#define QELSUBD_BASE_COPY_POLICY_H

#include <atomic>

namespace qelsubd {

/// An atomic whose copy holds the value the source held.
template <class T>
class CopiedAtomic {
public:
    CopiedAtomic() = default;
    explicit CopiedAtomic(T value) : value_(value) {}
    CopiedAtomic(const CopiedAtomic& other) : value_(other.load()) {}
    CopiedAtomic& operator=(const CopiedAtomic& other) {
        store(other.load());
        return *this;
    }

    T load(std::memory_order order = std::memory_order_acquire) const { return value_.load(order); }
    void store(T value, std::memory_order order = std::memory_order_release) {
        value_.store(value, order);
    }

private:
    std::atomic<T> value_{};
};

/// A member that a copy does not take over: the copy is default-constructed.
template <class T>
class FreshOnCopy {
public:
    FreshOnCopy() = default;
    FreshOnCopy(const FreshOnCopy&) {}
    FreshOnCopy& operator=(const FreshOnCopy&) { return *this; }

    T& get() { return value_; }
    const T& get() const { return value_; }
    operator T&() { return value_; }
    T* operator->() { return &value_; }
    const T* operator->() const { return &value_; }

private:
    T value_{};
};

}  // namespace qelsubd

#endif
