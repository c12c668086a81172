#pragma once
// A mutual-exclusion lock holding a value, poisoned when a holder unwinds.
//
//   platform::PoisonLock<std::string> buffer;
//   if (auto guard = buffer.lock()) (*guard)->append(line);
//   else harness::unwrap(std::move(guard));  // "... PoisonError { .. }"
//
// lock() yields a Guard, or a PoisonError that still carries the Guard, so that a
// poisoned value (captured output, say) can be read and is never lost.

#include <exception>
#include <mutex>
#include <string>
#include <utility>

#include "harness/result.hpp"

namespace harness::platform {

template <class T>
class PoisonLock;

template <class T>
class LockGuard {
  public:
    LockGuard(LockGuard&& other) noexcept
        : owner_(std::exchange(other.owner_, nullptr)),
          lock_(std::move(other.lock_)),
          exceptions_at_entry_(other.exceptions_at_entry_) {}
    LockGuard& operator=(LockGuard&&) = delete;
    ~LockGuard() {
        if (owner_ && std::uncaught_exceptions() > exceptions_at_entry_) owner_->poisoned_ = true;
    }

    T& operator*() const { return owner_->value_; }
    T* operator->() const { return &owner_->value_; }

  private:
    friend class PoisonLock<T>;
    explicit LockGuard(PoisonLock<T>& owner)
        : owner_(&owner), lock_(owner.mutex_), exceptions_at_entry_(std::uncaught_exceptions()) {}

    PoisonLock<T>* owner_;
    std::unique_lock<std::mutex> lock_;
    int exceptions_at_entry_;
};

// The error of taking a poisoned lock. Its debugging form is "PoisonError { .. }".
template <class T>
struct PoisonError {
    LockGuard<T> guard;
};

template <class T>
std::string debug_form(const PoisonError<T>&) {
    return "PoisonError { .. }";
}

template <class T>
class PoisonLock {
  public:
    PoisonLock() = default;
    explicit PoisonLock(T value) : value_(std::move(value)) {}
    PoisonLock(const PoisonLock&) = delete;
    PoisonLock& operator=(const PoisonLock&) = delete;

    // Blocks until the lock is free. REQUIRES: the calling thread does not hold it.
    Result<LockGuard<T>, PoisonError<T>> lock() {
        LockGuard<T> guard(*this);
        if (poisoned_) return Failure{PoisonError<T>{std::move(guard)}};
        return guard;
    }

    bool is_poisoned() const {
        std::lock_guard<std::mutex> hold(mutex_);
        return poisoned_;
    }

  private:
    friend class LockGuard<T>;
    mutable std::mutex mutex_;
    bool poisoned_ = false;  // guarded by mutex_
    T value_;                // guarded by mutex_
};

}  // namespace harness::platform
