/*
 * Checks that a StreamedMessage writes values as a string stream does, and the places where it
 * differs, such as booleans, null texts and wide characters. Each TextCase holds a call that
 * streams some values and the exact text it must give; the call runs inside the test body, not
 * when the table is built. Most rows go through `streamed`, which puts its arguments into one
 * message from left to right, so a manipulator affects the values after it.
 */
#include "harness/streamed_message.hpp"

#include <gtest/gtest.h>

#include <iomanip>
#include <ios>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_case_for_tests.hpp"
#include "platform/case_names_for_tests.hpp"

namespace harness {
namespace {

using detail::StreamedMessage;

struct Point {
    int x;
    int y;
    friend std::ostream& operator<<(std::ostream& out, const Point& p) {
        return out << '(' << p.x << ", " << p.y << ')';
    }
};

enum Plain { zero, one };
// With char as its fixed underlying type, `ex` is streamed as the character x, while `one` of
// Plain is streamed as the number 1.
enum Letter : char { ex = 'x' };
enum class Colour { red, green, blue };

// Has no operator<<, so it can only be written through value_text.
struct Opaque {};

std::ostream& bracket(std::ostream& out) {
    return out << '[';
}

template <class... Values>
std::string streamed(const Values&... values) {
    // The fold streams into one message, so stream state set by one argument is still there for
    // the next.
    StreamedMessage message;
    (message << ... << values);
    return message.text();
}

using test_support::TextCase;

class StreamedMessageTest : public testing::TestWithParam<TextCase> {};

TEST_P(StreamedMessageTest, WritesAsAStringStreamDoes) {
    EXPECT_EQ(GetParam().text(), GetParam().expected);
}

// A null with the type const char*, to test it apart from the literal nullptr; both must give
// "nullptr".
const char* const kNullText = nullptr;

INSTANTIATE_TEST_SUITE_P(
    Forms, StreamedMessageTest,
    testing::Values(
        TextCase{"nothing streamed", [] { return StreamedMessage().text(); }, ""},
        TextCase{"texts of every kind",
                 [] {
                     // The explicit lengths keep the embedded NUL: 6 + 1 + 3 = 10 for the string,
                     // and 8 + 6 + 10 + 5 = 29 for the whole text.
                     char array[] = "array ";
                     return streamed("pointer ", array, std::string("string\0nul", 10),
                                     std::string_view(" view"));
                 },
                 std::string("pointer array string\0nul view", 29)},
        TextCase{"booleans and null texts",
                 [] { return streamed(true, ' ', false, ' ', kNullText, ' ', nullptr); },
                 "true false nullptr nullptr"},
        TextCase{"characters as they are, wide ones in quoted form",
                 [] {
                     // The three narrow character types are written bare, but the wide ones get
                     // single quotes, hence 'd' with its quotes after abc.
                     return streamed('a', static_cast<signed char>('b'),
                                     static_cast<unsigned char>('c'), L'd', U'\u00e9');
                 },
                 "abc'd''\u00e9'"},
        TextCase{"numbers of every type",
                 [] {
                     return streamed(static_cast<short>(-2), ' ', 3u, ' ', -4L, ' ', 5ULL, ' ',
                                     0.5f, ' ', 0.25, ' ', 1.5L);
                 },
                 "-2 3 -4 5 0.5 0.25 1.5"},
        TextCase{"integer manipulators apply to each type as it is",
                 [] {
                     // The short must reach the stream as a short: -1 gives ffff in 16 bits, but
                     // would give ffffffff if it were widened to int first.
                     return streamed(std::hex, static_cast<short>(-1), ' ', -1, ' ', std::showbase,
                                     255u, std::dec, ' ', 10);
                 },
                 "ffff ffffffff 0xff 10"},
        TextCase{"std::setw and std::left pad numbers, texts and booleans alike",
                 [] {
                     // A width applies to the next value only, so the bars stay unpadded, while
                     // std::left and the fill character last: x becomes "x....".
                     return streamed(std::setw(4), 7, '|', std::setw(4), "ab", '|', std::setw(6),
                                     true, '|', std::left, std::setfill('.'), std::setw(5),
                                     std::string("x"), '|');
                 },
                 "   7|  ab|  true|x....|"},
        TextCase{"floating point manipulators",
                 [] {
                     // std::scientific replaces std::fixed but leaves the precision at 2, so
                     // 1500.0 gives 1.50e+03.
                     return streamed(std::fixed, std::setprecision(2), 3.14159, ' ',
                                     std::scientific, 1500.0);
                 },
                 "3.14 1.50e+03"},
        TextCase{"std::endl, std::flush and one's own manipulator",
                 [] {
                     // Streamed directly, because `streamed` cannot deduce a type for function
                     // templates such as std::endl.
                     return (StreamedMessage() << "a" << std::endl
                                               << std::flush << bracket << "b")
                         .text();
                 },
                 "a\n[b"},
        TextCase{"std::boolalpha changes no boolean, only the stream's own",
                 [] {
                     // flags[0] is a proxy object, not a bool, so it follows the stream's own
                     // setting: 0 before std::boolalpha and false after it. A real bool is written
                     // as a word either way.
                     std::vector<bool> flags{false};
                     return streamed(flags[0], ' ', std::boolalpha, flags[0], ' ', true);
                 },
                 "0 false true"},
        TextCase{"unscoped enums as the stream writes them, scoped ones by their value",
                 [] { return streamed(one, ex, Colour::blue); }, "1x2"},
        TextCase{"pointers to wide characters, which the stream does not write, by value_text",
                 [] { return streamed(static_cast<const char8_t*>(nullptr)); }, "0x0"},
        TextCase{"a value's own operator<<",
                 [] {
                     return streamed(Point{1, 2});
                 },
                 "(1, 2)"},
        TextCase{"std::quoted", [] { return streamed(std::quoted("say \"hi\"")); },
                 "\"say \\\"hi\\\"\""},
        TextCase{"values without operator<< by value_text",
                 [] {
                     // Opaque's text is longer than 10 characters, so the width must add no
                     // padding to it.
                     return streamed(std::vector<int>{1, 2}, std::setw(10), Opaque{});
                 },
                 "[1, 2]harness::(anonymous namespace)::Opaque { .. }"}),
    test_support::name_of_case<TextCase>);

}  // namespace
}  // namespace harness
