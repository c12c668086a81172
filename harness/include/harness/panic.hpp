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

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include "harness/source_location.hpp"

#include "harness/result.hpp"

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

// The text between double quotes with \\ \" \t \r \n \0 and \u{hex} escapes.
std::string quoted_form(std::string_view text);

// The sentences of a failed step that has no text of its own.
extern const std::string_view kGenericErrorText;
extern const std::string_view kGenericAbsenceText;

namespace detail {

template <class T>
std::string debug_value(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_integral_v<T>) {
        return std::to_string(value);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return quoted_form(std::string_view(value));
    } else {
        return debug_form(value);
    }
}

// Integers other than bool and the character types: those compare by value, whatever their
// signedness (-1 is never equal to an unsigned number).
template <class T>
concept ComparableInteger =
    std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
    !std::is_same_v<T, wchar_t> && !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> &&
    !std::is_same_v<T, char32_t>;

template <class L, class R>
constexpr bool values_equal(const L& left, const R& right) {
    if constexpr (ComparableInteger<L> && ComparableInteger<R>) {
        return std::cmp_equal(left, right);
    } else {
        return left == right;
    }
}

[[noreturn]] void assertion_failed(std::string_view op, const std::string& left,
                                   const std::string& right,
                                   std::optional<std::string_view> message,
                                   SourceLocation location);

}  // namespace detail

template <class L, class R>
void assert_eq(const L& left, const R& right, std::string_view message,
               SourceLocation location = SourceLocation::current()) {
    if (!detail::values_equal(left, right))
        detail::assertion_failed("==", detail::debug_value(left), detail::debug_value(right),
                                 message, location);
}

template <class L, class R>
void assert_eq(const L& left, const R& right, SourceLocation location = SourceLocation::current()) {
    if (!detail::values_equal(left, right))
        detail::assertion_failed("==", detail::debug_value(left), detail::debug_value(right),
                                 std::nullopt, location);
}

template <class L, class R>
void assert_ne(const L& left, const R& right, std::string_view message,
               SourceLocation location = SourceLocation::current()) {
    if (detail::values_equal(left, right))
        detail::assertion_failed("!=", detail::debug_value(left), detail::debug_value(right),
                                 message, location);
}

template <class L, class R>
void assert_ne(const L& left, const R& right, SourceLocation location = SourceLocation::current()) {
    if (detail::values_equal(left, right))
        detail::assertion_failed("!=", detail::debug_value(left), detail::debug_value(right),
                                 std::nullopt, location);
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
