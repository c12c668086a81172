#pragma once
// Failing a test: panics, comparing assertions and the two ways to take a value out of a result.
//
//   harness::panic("the listener never started");
//   harness::assert_eq(exit_code, 0, "send must exit 0");
//   std::string text = harness::expect(platform::read_text_file(p), "info.json missing");
//   auto home = harness::unwrap(platform::TempDir::create("sandbox"));
//
// A panic writes its report (thread name, OS thread id, location, message) at once, into the
// panicking thread's output capture or to standard error, and then unwinds by throwing a
// `harness::PanicUnwind`. That type is not a std::exception, so `catch (const std::exception&)`
// in a test never swallows a panic. The runner catches it on the test's thread.

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include "harness/source_location.hpp"

#include "harness/compared_values.hpp"
#include "harness/exceptions_required.hpp"
#include "harness/result.hpp"
#include "harness/value_compare.hpp"
#include "harness/value_text.hpp"

namespace harness {

// The object a panic throws. Only the runner and thread roots catch it.
class PanicUnwind {
  public:
    explicit PanicUnwind(std::string message) : message_(std::move(message)) {}
    const std::string& message() const { return message_; }

  private:
    std::string message_;
};

// Writes the panic report for `message` at `location`, then throws PanicUnwind.
[[noreturn]] void panic(std::string message, SourceLocation location = SourceLocation::current());

// The sentences of a failed step that has no text of its own.
extern const std::string_view kGenericErrorText;
extern const std::string_view kGenericAbsenceText;

namespace detail {

// "assertion `left {op} right` failed[: {message}]" and the two values on lines of their own.
std::string assertion_text(std::string_view op, const std::string& left, const std::string& right,
                           std::optional<std::string_view> message);

[[noreturn]] void assertion_failed(std::string_view op, const std::string& left,
                                   const std::string& right,
                                   std::optional<std::string_view> message,
                                   SourceLocation location);

template <class L, class R>
void compare_or_fail(bool want_equal, const L& left, const R& right,
                     std::optional<std::string_view> message, SourceLocation location) {
    const GuardedComparison equal = guarded_comparison([&] { return values_equal(left, right); });
    if (equal.held == want_equal && !equal.thrown) return;
    const std::optional<std::string> shown = comparison_message(message, equal.thrown);
    assertion_failed(want_equal ? "==" : "!=", compared_value_text<R>(left),
                     compared_value_text<L>(right), shown, location);
}

}  // namespace detail

template <class L, class R>
void assert_eq(const L& left, const R& right, std::string_view message,
               SourceLocation location = SourceLocation::current()) {
    detail::compare_or_fail(true, left, right, message, location);
}

template <class L, class R>
void assert_eq(const L& left, const R& right, SourceLocation location = SourceLocation::current()) {
    detail::compare_or_fail(true, left, right, std::nullopt, location);
}

template <class L, class R>
void assert_ne(const L& left, const R& right, std::string_view message,
               SourceLocation location = SourceLocation::current()) {
    detail::compare_or_fail(false, left, right, message, location);
}

template <class L, class R>
void assert_ne(const L& left, const R& right, SourceLocation location = SourceLocation::current()) {
    detail::compare_or_fail(false, left, right, std::nullopt, location);
}

// A step with a text of its own: "{text}: {error}" for a failed result, "{text}" for an absent
// value.
template <class T, class E>
T expect(Result<T, E> result, std::string_view text,
         SourceLocation location = SourceLocation::current()) {
    if (!result.ok()) panic(std::string(text) + ": " + debug_form(result.error()), location);
    if constexpr (!std::is_void_v<T>) return std::move(result).value();
}

template <class T>
T expect(std::optional<T> value, std::string_view text,
         SourceLocation location = SourceLocation::current()) {
    if (!value) panic(std::string(text), location);
    return std::move(*value);
}

// A step without a text of its own: the generic error text or the generic absence text.
template <class T, class E>
T unwrap(Result<T, E> result, SourceLocation location = SourceLocation::current()) {
    if (!result.ok())
        panic(std::string(kGenericErrorText) + ": " + debug_form(result.error()), location);
    if constexpr (!std::is_void_v<T>) return std::move(result).value();
}

template <class T>
T unwrap(std::optional<T> value, SourceLocation location = SourceLocation::current()) {
    if (!value) panic(std::string(kGenericAbsenceText), location);
    return std::move(*value);
}

}  // namespace harness
