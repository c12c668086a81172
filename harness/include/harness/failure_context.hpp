#pragma once
// Context that failure messages show while it is in scope, formatted only when one is raised.
//
//   for (int row = 0; row < 16; ++row) {
//       HARNESS_CAPTURE(row, input[row]);  // note: row := 3   note: input[row] := "a,b"
//       HARNESS_INFO("parsing row ", row, " of ", name);  // note: parsing row 3 of "list"
//       harness::check_eq(parse(input[row]), expected[row]);
//   }
//
// Each adds its lines to every failure message (a panic, an assertion, a check) that the
// calling thread raises while it lives, after harness::note's lines of the same age: oldest
// first. Nothing is formatted, and no text is made, unless a failure happens. HARNESS_CAPTURE
// shows each expression as written, " := " and its value in the debugging form that assertions
// use (harness::value_text). HARNESS_INFO shows its arguments one after another: texts and
// characters as they are, every other value in its debugging form. Both keep a reference to
// each named value (which must outlive them, as a variable of the scope does) and a copy of
// each temporary.

#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "harness/unique_identifier.hpp"
#include "harness/value_text.hpp"

namespace harness::detail {

// One piece of the calling thread's failure context. Frames link themselves into a stack of
// the thread on construction and leave it on destruction, so they live only as locals.
class ContextFrame {
  public:
    ContextFrame(const ContextFrame&) = delete;
    ContextFrame& operator=(const ContextFrame&) = delete;

    // Appends the frame's lines to a failure message, each after a line feed.
    virtual void append_to(std::string& message) const = 0;
    const ContextFrame* enclosing() const { return enclosing_; }

  protected:
    ContextFrame();
    virtual ~ContextFrame();

  private:
    const ContextFrame* enclosing_;
};

// The arguments of a stringized argument list as the compiler reads them: split at the commas
// outside parentheses, brackets, braces and literals, each trimmed. With `angle_brackets`,
// commas inside <> stay too (a list of types, where < is never a comparison).
std::vector<std::string_view> spelled_list(std::string_view text, bool angle_brackets);

template <class T>
void append_info_piece(std::string& text, const T& value) {
    if constexpr (std::is_same_v<T, char>) {
        text += value;
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        if constexpr (std::is_pointer_v<T>) {
            if (value == nullptr) {
                text += "nullptr";
                return;
            }
        }
        text += std::string_view(value);
    } else {
        text += value_text(value);
    }
}

template <class... Values>
class Capture final : public ContextFrame {
  public:
    template <class... Args>
    explicit Capture(std::string_view expressions, Args&&... values)
        : expressions_(expressions), values_(std::forward<Args>(values)...) {}

    void append_to(std::string& message) const override {
        const std::vector<std::string_view> names = spelled_list(expressions_, false);
        std::size_t index = 0;
        std::apply(
            [&](const auto&... value) {
                ((message += "\nnote: ", message += index < names.size() ? names[index] : "?",
                  message += " := ", message += value_text(value), ++index),
                 ...);
            },
            values_);
    }

  private:
    std::string_view expressions_;
    std::tuple<Values...> values_;
};

template <class... Args>
Capture(std::string_view, Args&&...) -> Capture<Args...>;

template <class... Pieces>
class Info final : public ContextFrame {
  public:
    template <class... Args>
    explicit Info(Args&&... pieces) : pieces_(std::forward<Args>(pieces)...) {}

    void append_to(std::string& message) const override {
        message += "\nnote: ";
        std::apply([&](const auto&... piece) { (append_info_piece(message, piece), ...); },
                   pieces_);
    }

  private:
    std::tuple<Pieces...> pieces_;
};

template <class... Args>
Info(Args&&...) -> Info<Args...>;

}  // namespace harness::detail

#define HARNESS_CAPTURE(...)                                                               \
    const ::harness::detail::Capture HARNESS_DETAIL_UNIQUE(harness_capture_)(#__VA_ARGS__, \
                                                                             __VA_ARGS__)

#define HARNESS_INFO(...) \
    const ::harness::detail::Info HARNESS_DETAIL_UNIQUE(harness_info_)(__VA_ARGS__)
