/*
 * Pins down the text that value_text gives for values of many types, and the equality that
 * detail::values_equal applies to operands of unlike types. The sample types differ in how they
 * can be printed: a stream operator, a hook, a printer specialisation, or nothing at all. A single
 * parameterised test runs the table, where a row holds a title, a function that makes the text and
 * the text expected. The equality tests after it stand alone and share only the null text constant
 * with the table.
 */
#include "harness/value_text.hpp"

#include <gtest/gtest.h>

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "core/text_case_for_tests.hpp"
#include "harness/error.hpp"
#include "harness/value_compare.hpp"
#include "platform/case_names_for_tests.hpp"

namespace sample {

// Scoped, so it has no implicit conversion to an integer or a character; blue is the third
// enumerator and has the value 2.
enum class Colour { red, green, blue };
enum Plain { zero, one };
// The fixed underlying type decides the form: overload resolution prefers promotion to char over
// int, so a stream writes x and not 120.
enum Letter : char { ex = 'x' };

struct Streamed {
    int x;
    friend std::ostream& operator<<(std::ostream& out, const Streamed& s) {
        return out << "Streamed<" << s.x << ">";
    }
};

struct AnyStreamed {
    int x;
};
// Char and Traits are deduced from the stream argument, so no operator<< here names std::ostream
// itself. The deduction works in this file because <ostream> is included.
template <class Char, class Traits>
std::basic_ostream<Char, Traits>& operator<<(std::basic_ostream<Char, Traits>& out,
                                             const AnyStreamed& s) {
    return out << "AnyStreamed<" << s.x << ">";
}

struct Hooked {
    int x;
};
// value_text.hpp is included before this declaration, so a template there can find it only by
// argument-dependent lookup. It has to stay in the namespace of Hooked.
std::string debug_form(const Hooked& h) {
    return "Hooked { x: " + std::to_string(h.x) + " }";
}

// Has equality but no way to be printed, so value_text falls back on the type's name. The equality
// serves ValuesEqualTest below.
struct Opaque {
    bool operator==(const Opaque&) const = default;
};

// Its name contains another type's name, which must come through whole: type_name_in_signature
// cuts at the first semicolon or, without one, at the last closing bracket.
template <class T>
struct Box {
    T held;
};

// Printable three ways: the printer wins.
struct Everything {
    friend std::ostream& operator<<(std::ostream& out, const Everything&) {
        return out << "streamed";
    }
};
std::string debug_form(const Everything&) {
    return "hooked";
}

}  // namespace sample

// An explicit specialisation must be declared before the first use that would instantiate the
// primary template, so this stands ahead of the table.
template <>
struct harness::printer<sample::Everything> {
    static std::string print(const sample::Everything&) { return "printed"; }
};

// less, equivalent and greater all print as "ordered"; the table needs only the unordered result,
// which comparing 0.0 with a NaN gives.
template <>
struct harness::printer<std::partial_ordering> {
    static std::string print(const std::partial_ordering& order) {
        return order == std::partial_ordering::unordered ? "unordered" : "ordered";
    }
};

namespace harness {
namespace {

// Lives in an unnamed namespace, which g++ spells "{anonymous}" in a signature;
// type_name_in_signature rewrites that to the spelling the row expects.
struct Hidden {};

using test_support::TextCase;

class ValueTextTest : public testing::TestWithParam<TextCase> {};

// The row's function runs here, inside the test, and not when the table is built. The title goes
// into the failure message.
TEST_P(ValueTextTest, ShowsTheDebuggingForm) {
    EXPECT_EQ(GetParam().text(), GetParam().expected) << GetParam().what;
}

// An array and not a pointer, so that its type keeps the length of 12 with the terminator; the
// expected text must not show that terminator. The lambdas can use it without a capture because it
// has static storage.
const char kArray[] = "in an array";
// Typed as a character pointer, so the null arrives as a text and not as std::nullptr_t.
const char* const kNullText = nullptr;

// The last argument names the tests from the rows, and GoogleTest requires those names to be
// unique within the suite. The lambdas capture nothing, so a new row must make its objects inside
// the lambda or use ones at namespace scope.
INSTANTIATE_TEST_SUITE_P(
    Forms, ValueTextTest,
    testing::Values(
        TextCase{"negative integer", [] { return value_text(-7); }, "-7"},
        TextCase{"largest unsigned",
                 [] { return value_text(std::numeric_limits<std::uint64_t>::max()); },
                 "18446744073709551615"},
        TextCase{"small integers are numbers",
                 [] {
                     // Both types are character types to a stream, which would write a raw byte
                     // for 200; the row requires digits.
                     return value_text(std::uint8_t{200}) + " " +
                            value_text(static_cast<signed char>(-3));
                 },
                 "200 -3"},
        TextCase{"booleans", [] { return value_text(true) + " " + value_text(false); },
                 "true false"},
        TextCase{"char", [] { return value_text('a'); }, "'a'"},
        TextCase{"char escapes its quote, not the double quote",
                 [] { return value_text('\'') + value_text('"'); },
                 "'\\''"
                 "'\"'"},
        TextCase{"char controls",
                 [] { return value_text('\n') + value_text('\0') + value_text('\x07'); },
                 "'\\n''\\0''\\u{7}'"},
        TextCase{"a char that is a byte of a longer character", [] { return value_text('\xff'); },
                 "'\\x{ff}'"},
        TextCase{"wide characters",
                 [] {
                     // U+0301 is a combining accent that would attach itself to the opening quote,
                     // so it alone is escaped here.
                     return value_text(U'\u00e9') + value_text(u'\u20ac') +
                            value_text(U'\U0001F600') + value_text(u'\u0301') + value_text(L'z');
                 },
                 "'\u00e9''\u20ac''\U0001F600''\\u{301}''z'"},
        TextCase{"not a code point", [] { return value_text(static_cast<char32_t>(0x110000)); },
                 "'\\u{110000}'"},
        TextCase{"shortest double", [] { return value_text(0.1 + 0.2); }, "0.30000000000000004"},
        TextCase{"whole doubles keep a point",
                 [] { return value_text(2.0) + " " + value_text(-0.0) + " " + value_text(1e100); },
                 "2.0 -0.0 1e+100"},
        TextCase{"float and long double", [] { return value_text(0.1f) + " " + value_text(0.5L); },
                 "0.1 0.5"},
        TextCase{"infinity and nan",
                 [] {
                     // These texts hold letters, so shortest_float_text adds no ".0" to them; "2"
                     // and "-0" consist of digits and a sign, and do get it.
                     return value_text(std::numeric_limits<double>::infinity()) + " " +
                            value_text(-std::numeric_limits<double>::infinity()) + " " +
                            value_text(std::numeric_limits<double>::quiet_NaN());
                 },
                 "inf -inf nan"},
        TextCase{"std::string", [] { return value_text(std::string("say \"hi\"\n")); },
                 "\"say \\\"hi\\\"\\n\""},
        TextCase{"string_view, pointer and array",
                 [] {
                     // Three types of one kind of text: a view, a pointer and an array. Each gets
                     // its own pair of quotes.
                     const char* pointer = "pointer";
                     return value_text(std::string_view("view")) + value_text(pointer) +
                            value_text(kArray);
                 },
                 "\"view\"\"pointer\"\"in an array\""},
        TextCase{"null text and nullptr",
                 [] { return value_text(kNullText) + value_text(nullptr); }, "nullptrnullptr"},
        TextCase{"pointer",
                 [] {
                     static int object = 0;
                     // A 64-bit address takes at most 2 + 16 characters and a terminator, 19 bytes
                     // in the 0x form.
                     char expected[32];
                     std::snprintf(expected, sizeof expected, "%p", static_cast<void*>(&object));
                     // The address changes from run to run, so a match gives a fixed phrase, and a
                     // mismatch gives the real text for the failure message.
                     return value_text(&object) == expected ? std::string("same as %p")
                                                            : value_text(&object);
                 },
                 "same as %p"},
        TextCase{"null pointer", [] { return value_text(static_cast<int*>(nullptr)); }, "0x0"},
        TextCase{"enums by their value",
                 [] {
                     // The values are 2, 1 and 7, joined with no space between them.
                     return value_text(sample::Colour::blue) + value_text(sample::one) +
                            value_text(std::byte{7});
                 },
                 "217"},
        TextCase{"an unscoped enum of a character type streams as that character",
                 [] { return value_text(sample::ex); }, "x"},
        TextCase{"vector",
                 [] {
                     return value_text(std::vector{1, 2, 3});
                 },
                 "[1, 2, 3]"},
        TextCase{"empty vector", [] { return value_text(std::vector<int>{}); }, "[]"},
        TextCase{"nested containers of texts",
                 [] {
                     return value_text(std::vector<std::vector<std::string>>{{"a"}, {}});
                 },
                 "[[\"a\"], []]"},
        TextCase{"C array and std::array",
                 [] {
                     // An array of int is a list, whereas std::array<char, 2> is a list of
                     // characters and not a text.
                     const int numbers[] = {4, 5};
                     return value_text(numbers) + value_text(std::array<char, 2>{'x', 'y'});
                 },
                 "[4, 5]['x', 'y']"},
        TextCase{"map",
                 [] {
                     return value_text(std::map<int, std::string>{{1, "one"}, {2, "two"}});
                 },
                 "[(1, \"one\"), (2, \"two\")]"},
        TextCase{"optional",
                 [] {
                     return value_text(std::optional<std::string>("x")) + " " +
                            value_text(std::optional<int>());
                 },
                 "optional(\"x\") nullopt"},
        TextCase{"pair and tuple",
                 [] {
                     // Deduction turns the literal into const char*, so the pair's second member
                     // is shown as a quoted text.
                     return value_text(std::pair{1, "one"}) + value_text(std::tuple<>{}) +
                            value_text(std::tuple{'c', 2.5, false});
                 },
                 "(1, \"one\")()('c', 2.5, false)"},
        TextCase{"variant", [] { return value_text(std::variant<int, char>('x')); },
                 "variant('x')"},
        TextCase{"operator<<", [] { return value_text(sample::Streamed{3}); }, "Streamed<3>"},
        TextCase{"an operator<< for every kind of stream",
                 [] { return value_text(sample::AnyStreamed{4}); }, "AnyStreamed<4>"},
        TextCase{"the debug_form hook", [] { return value_text(std::vector{sample::Hooked{1}}); },
                 "[Hooked { x: 1 }]"},
        TextCase{"the library's own errors",
                 [] { return value_text(Error::simple(ErrorKind::BrokenPipe)); },
                 "Kind(BrokenPipe)"},
        TextCase{"a type that cannot be printed is named",
                 [] { return value_text(sample::Opaque{}); }, "sample::Opaque { .. }"},
        TextCase{"a template's name holds its arguments",
                 [] { return value_text(sample::Box<sample::Opaque>{}); },
                 "sample::Box<sample::Opaque> { .. }"},
        TextCase{"an anonymous namespace is named as every compiler names it",
                 [] { return value_text(Hidden{}); },
                 "harness::(anonymous namespace)::Hidden { .. }"},
        TextCase{"a printer comes before every other way",
                 [] { return value_text(std::vector{sample::Everything{}}); }, "[printed]"},
        TextCase{"a printer for a type of the standard library",
                 [] { return value_text(0.0 <=> std::numeric_limits<double>::quiet_NaN()); },
                 "unordered"},
        TextCase{"vector<bool> and the references to its elements",
                 [] {
                     std::vector<bool> flags{true, false};
                     // Through the const reference, operator[] yields const_reference, while
                     // flags[1] yields a proxy object; both must read as booleans.
                     const std::vector<bool>& read = flags;
                     return value_text(flags) + value_text(flags[1]) + value_text(read[0]);
                 },
                 "[true, false]falsetrue"},
        TextCase{"bytes that are not UTF-8 are escaped one by one",
                 [] {
                     // In turn: a byte that UTF-8 never uses, a lead byte with nothing after it, a
                     // three-byte sequence cut after two, an overlong form of the slash, and an
                     // encoded surrogate. The valid c3 a9 after the surrogate stays a letter, so
                     // decoding resumes after bad bytes.
                     return value_text(std::string("a\xff\xc3")) + value_text("\xe2\x82") +
                            value_text("\xc0\xaf") + value_text("\xed\xa0\x80\xc3\xa9");
                 },
                 "\"a\\xff\\xc3\"\"\\xe2\\x82\"\"\\xc0\\xaf\"\"\\xed\\xa0\\x80\u00e9\""},
        TextCase{"an escaped byte and its spelling in the text differ",
                 [] { return value_text(std::string_view("\\xff")) + value_text("\xff"); },
                 "\"\\\\xff\"\"\\xff\""},
        TextCase{"the replacement character stays one", [] { return value_text("\xef\xbf\xbd"); },
                 "\"\ufffd\""}),
    test_support::name_of_case<TextCase>);

TEST(ValuesEqualTest, ComparesIntegersByValueWhateverTheirSignedness) {
    const std::vector<int> three(3);
    EXPECT_TRUE(detail::values_equal(three.size(), 3));
    // The built-in == would convert -1 to the largest unsigned and call the two equal.
    EXPECT_FALSE(detail::values_equal(-1, std::numeric_limits<unsigned>::max()));
    EXPECT_FALSE(detail::values_equal(std::numeric_limits<std::uint64_t>::max(), -1LL));
    EXPECT_TRUE(detail::values_equal(std::int8_t{-1}, -1L));
}

TEST(ValuesEqualTest, ComparesTextsOfEveryKindByContent) {
    const std::string owned = "abc";
    const char local[] = "abc";
    // The two texts lie at different addresses, so comparing the pointers would give false.
    EXPECT_TRUE(detail::values_equal(owned.c_str(), "abc"));
    EXPECT_TRUE(detail::values_equal(local, owned.c_str()));
    EXPECT_TRUE(detail::values_equal(std::string_view("abc"), local));
    EXPECT_FALSE(detail::values_equal(owned.c_str(), "abd"));
    // A null text is not the empty text, though two nulls are equal.
    EXPECT_FALSE(detail::values_equal(kNullText, ""));
    EXPECT_TRUE(detail::values_equal(kNullText, static_cast<const char*>(nullptr)));
}

TEST(ValuesEqualTest, UsesTheTypesOwnEqualityOtherwise) {
    // No tolerance is applied: the sum is 0.30000000000000004.
    EXPECT_FALSE(detail::values_equal(0.1 + 0.2, 0.3));
    EXPECT_TRUE(detail::values_equal(std::vector{1, 2}, std::vector{1, 2}));
    EXPECT_TRUE(detail::values_equal(sample::Opaque{}, sample::Opaque{}));
    // The char is promoted to int, where 'a' is 97 in ASCII; std::cmp_equal does not accept
    // character types.
    EXPECT_TRUE(detail::values_equal('a', 97));
}

}  // namespace
}  // namespace harness
