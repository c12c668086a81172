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

#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "harness/source_location.hpp"
#include "harness/value_compare.hpp"
#include "harness/value_text.hpp"

namespace harness::detail {

enum class OnFailure { panic, record };

// Panics with `text`, or records it as a failed check of the calling thread's test.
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
    explicit Verdict(Failure failure) : failure_(std::move(failure)) {}

    explicit operator bool() const { return !failure_.has_value(); }
    Failure take_failure() && { return std::move(*failure_); }

  private:
    Verdict() = default;
    std::optional<Failure> failure_;
};

// The text streamed after a failed assertion. Texts and characters are written as they are,
// booleans as true and false, other values by their operator<< or else by value_text.
class StreamedMessage {
  public:
    template <class T>
    StreamedMessage& operator<<(const T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            out_ << (value ? "true" : "false");
        } else if constexpr (is_char_pointer_v<std::decay_t<T>>) {
            if (is_null_text(value))
                out_ << "nullptr";
            else
                out_ << value;
        } else if constexpr (Streamable<T>) {
            out_ << value;
        } else {
            out_ << value_text(value);
        }
        return *this;
    }

    // Manipulators such as std::hex.
    StreamedMessage& operator<<(std::ostream& (*manipulator)(std::ostream&)) {
        out_ << manipulator;
        return *this;
    }

    std::string text() const { return out_.str(); }

  private:
    std::ostringstream out_;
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
#define HARNESS_DETAIL_ASSERTION(on_failure, verdict)                                   \
    switch (0)                                                                          \
    case 0:                                                                             \
    default:                                                                            \
        if (::harness::detail::Verdict harness_verdict = verdict) {                     \
        } else                                                                          \
            ::harness::detail::FailureSink(                                             \
                ::harness::detail::OnFailure::on_failure, ::std::move(harness_verdict), \
                ::harness::SourceLocation::current()) = ::harness::detail::StreamedMessage()
