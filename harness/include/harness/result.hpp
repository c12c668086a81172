#pragma once
// Errors as values: a Result<T, E> holds either a T or an E.
//
//   harness::Result<std::string> text = platform::read_text_file(path);
//   if (!text) return text.error();
//   use(*text);
//
// Result<void, E> holds nothing or an E. `harness::expect` and `harness::unwrap`
// (panic.hpp) turn a failed Result into a test failure with the error's debugging form.

#include <optional>
#include <type_traits>
#include <utility>

#include "harness/error.hpp"

namespace harness {

template <class E>
struct Failure {
    E error;
};
template <class E>
Failure(E) -> Failure<E>;

template <class T, class E = Error>
class [[nodiscard]] Result {
  public:
    Result(T value) : value_(std::move(value)) {}
    Result(E error) : error_(std::move(error)) {}
    template <class F>
    Result(Failure<F> failure) : error_(std::move(failure.error)) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }

    T& value() & { return value_.value(); }
    const T& value() const& { return value_.value(); }
    T&& value() && { return std::move(value_).value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const E& error() const { return error_.value(); }
    E& error() { return error_.value(); }

  private:
    // Exactly one of the two holds a value.
    std::optional<T> value_;
    std::optional<E> error_;
};

template <class E>
class [[nodiscard]] Result<void, E> {
  public:
    Result() = default;
    Result(E error) : error_(std::move(error)), failed_(true) {}
    template <class F>
    Result(Failure<F> failure) : error_(std::move(failure.error)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    void value() const {}
    const E& error() const { return error_; }
    E& error() { return error_; }

  private:
    E error_{};
    bool failed_ = false;
};

using Status = Result<void, Error>;

}  // namespace harness
