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
#include <type_traits>
#include <utility>

#include "harness/pack.hpp"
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

// Appends a line "note: {expression} := {value}" (after a line feed) for each of the `count`
// values, where the expressions are those of `expressions`, a stringized argument list, in
// order ("?" where it has no such argument).
void append_captured(std::string& message, std::string_view expressions, const std::string* values,
                     std::size_t count);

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
        : expressions_(expressions), values_(std::in_place, std::forward<Args>(values)...) {}

    void append_to(std::string& message) const override {
        values_.apply([&](const auto&... value) {
            if constexpr (sizeof...(value) > 0) {
                const std::string texts[] = {value_text(value)...};
                append_captured(message, expressions_, texts, sizeof...(value));
            }
        });
    }

  private:
    std::string_view expressions_;
    Pack<Values...> values_;
};

template <class... Args>
Capture(std::string_view, Args&&...) -> Capture<Args...>;

template <class... Pieces>
class Info final : public ContextFrame {
  public:
    template <class... Args>
    explicit Info(Args&&... pieces) : pieces_(std::in_place, std::forward<Args>(pieces)...) {}

    void append_to(std::string& message) const override {
        message += "\nnote: ";
        pieces_.apply([&](const auto&... piece) { (append_info_piece(message, piece), ...); });
    }

  private:
    Pack<Pieces...> pieces_;
};

template <class... Args>
Info(Args&&...) -> Info<Args...>;

}  // namespace harness::detail

// Each is a whole declaration, its `;` included, so that a `;` after it is an empty statement
// and may be left out.
#define HARNESS_CAPTURE(...)                                                               \
    const ::harness::detail::Capture HARNESS_DETAIL_UNIQUE(harness_capture_)(#__VA_ARGS__, \
                                                                             __VA_ARGS__);

#define HARNESS_INFO(...) \
    const ::harness::detail::Info HARNESS_DETAIL_UNIQUE(harness_info_)(__VA_ARGS__);
