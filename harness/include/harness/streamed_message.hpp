#pragma once
// The machinery behind every assertion macro: a verdict, and a message streamed into it.
//
//   HARNESS_ASSERT_EQ(read, written) << "key " << key << " of " << keys.size();
//   HARNESS_CHECK(cache.empty()) << "after " << rounds << " rounds";
//
// A macro expands to `if (verdict holds) {} else FailureSink(...) = StreamedMessage() << ...;`,
// so what is streamed is evaluated only when the assertion failed, and a macro is one statement
// (an `else` after it belongs to the caller's `if`). The streamed text is the assertion's
// message; after a message argument (HARNESS_ASSERT(ok, "text") << more) it follows that text
// directly.

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "harness/decomposed_condition.hpp"
#include "harness/source_location.hpp"
#include "harness/value_compare.hpp"
#include "harness/value_text.hpp"

namespace harness::detail {

enum class OnFailure { panic, record, warn };

// Panics with `text`, records it as a failed check of the calling thread's test, or reports it
// as a warning that fails nothing.
void fail(OnFailure on_failure, std::string text, SourceLocation location);

// A failed assertion's text around its message: "{head}[: {message}]{tail}".
struct Failure {
    std::string head;
    std::string tail{};
    std::optional<std::string> message{};
};

// The failure's text with `streamed` added to its message.
std::string failure_text(Failure failure, std::string_view streamed);

// Whether an assertion held, and when it did not, how it failed.
class Verdict {
  public:
    static Verdict held() { return Verdict(); }
    explicit Verdict(Failure failure) : failure_(new Failure(std::move(failure))) {}
    Verdict(Verdict&& other) noexcept : failure_(std::exchange(other.failure_, nullptr)) {}
    Verdict& operator=(Verdict&&) = delete;
    ~Verdict() { delete failure_; }

    explicit operator bool() const { return failure_ == nullptr; }
    Failure take_failure() && { return std::move(*failure_); }

  private:
    Verdict() = default;
    Failure* failure_ = nullptr;  // owned; made only when the assertion failed
};

// The numbers a std::ostream writes by an overload of their own, a character type among them.
template <class T>
inline constexpr bool is_stream_number_v =
    std::is_same_v<T, bool> || is_byte_character_v<T> || std::is_same_v<T, short> ||
    std::is_same_v<T, unsigned short> || std::is_same_v<T, int> ||
    std::is_same_v<T, unsigned int> || std::is_same_v<T, long> ||
    std::is_same_v<T, unsigned long> || std::is_same_v<T, long long> ||
    std::is_same_v<T, unsigned long long> || std::is_same_v<T, float> ||
    std::is_same_v<T, double> || std::is_same_v<T, long double>;

template <class T>
concept FixedUnderlyingType = std::is_enum_v<T> && requires {
    T{std::underlying_type_t<T>{}};
};

// The text streamed after a failed assertion, written as into a std::ostringstream: manipulators
// apply; texts and characters are written as they are, booleans as true and false, null
// character pointers as nullptr, other values by their operator<< or else by value_text. Where
// <ostream> is not included, pointers, unscoped enums and std::vector<bool>'s elements are
// written as the stream's own overloads write them.
class StreamedMessage {
  public:
    StreamedMessage() = default;
    StreamedMessage(const StreamedMessage&) = delete;
    StreamedMessage& operator=(const StreamedMessage&) = delete;
    ~StreamedMessage();

    template <class T>
    StreamedMessage& operator<<(const T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            put_text(value ? "true" : "false");
        } else if constexpr (is_char_pointer_v<std::decay_t<T>>) {
            put_text(is_null_text(value) ? std::string_view("nullptr") : std::string_view(value));
        } else if constexpr (std::is_same_v<T, std::string> ||
                             std::is_same_v<T, std::string_view>) {
            put_text(value);
        } else if constexpr (is_stream_number_v<T>) {
            put(value);
        } else if constexpr (std::is_same_v<T, std::nullptr_t>) {
            put_text("nullptr");
        } else if constexpr (Streamable<T>) {
            stream() << value;
        } else if constexpr (std::is_function_v<T>) {
            put(true);
        } else if constexpr ((std::is_pointer_v<T> &&
                              !is_character_v<std::remove_cv_t<std::remove_pointer_t<T>>>) ||
                             std::is_member_pointer_v<T>) {
            if constexpr (std::is_convertible_v<T, const void*>)
                put(static_cast<const void*>(value));
            else
                put(static_cast<bool>(value));
        } else if constexpr (std::is_enum_v<T> && std::is_convertible_v<T, int>) {
            put_unscoped_enum(value);
        } else if constexpr (BitReference<T>) {
            put(static_cast<bool>(value));
        } else {
            put_text(value_text(value));
        }
        return *this;
    }

    // Manipulators such as std::endl, std::hex and one's own.
    StreamedMessage& operator<<(std::ostream& (*manipulator)(std::ostream&));
    StreamedMessage& operator<<(std::ios& (*manipulator)(std::ios&));
    StreamedMessage& operator<<(std::ios_base& (*manipulator)(std::ios_base&));

    std::string text() const;

  private:
    // The stream is made at the first write: a message is streamed only when an assertion failed.
    std::ostream& stream();
    void put_text(std::string_view text);
    // Defined for each type of is_stream_number_v, and for const void*.
    template <class Number>
    void put(Number value);

    // As the stream's overload for the type it promotes to: the fixed underlying type, if any.
    template <class T>
    void put_unscoped_enum(T value) {
        if constexpr (!FixedUnderlyingType<T>)
            put(+value);
        else if constexpr (is_stream_number_v<std::underlying_type_t<T>>)
            put(static_cast<std::underlying_type_t<T>>(value));
        else
            put_text(value_text(value));
    }

    std::ostringstream* out_ = nullptr;
};

// Raises the failure of a verdict once the message is complete.
class FailureSink {
  public:
    FailureSink(OnFailure on_failure, Verdict&& verdict, SourceLocation location)
        : on_failure_(on_failure),
          failure_(std::move(verdict).take_failure()),
          location_(location) {}

    void operator=(const StreamedMessage& message) {
        fail(on_failure_, failure_text(std::move(failure_), message.text()), location_);
    }

  private:
    OnFailure on_failure_;
    Failure failure_;
    SourceLocation location_;
};

// The spelling of a macro's arguments (as #__VA_ARGS__ gives it) cut into `count` expressions.
// Commas inside brackets and literals never cut; where template arguments hold commas, the cut
// is the one that leaves every part with balanced angle brackets.
std::string spelled_argument(std::string_view spelled, std::size_t count, std::size_t index);

}  // namespace harness::detail

// `verdict` is evaluated once; the switch keeps a caller's `else` off the macro's `if`.
#define HARNESS_DETAIL_ASSERTION(on_failure, verdict)                                        \
    switch (0)                                                                               \
    case 0:                                                                                  \
    default:                                                                                 \
        HARNESS_DETAIL_DECOMPOSE_BEGIN                                                       \
    if (::harness::detail::Verdict harness_verdict = verdict) HARNESS_DETAIL_DECOMPOSE_END { \
        }                                                                                    \
    else                                                                                     \
        ::harness::detail::FailureSink(                                                      \
            ::harness::detail::OnFailure::on_failure, ::std::move(harness_verdict),          \
            ::harness::SourceLocation::current()) = ::harness::detail::StreamedMessage()
