// The failing twin of document_tests.cpp: the same style, each test wrong on purpose, so that
// every failure text of sections, exception checks, captures, templated tests, tolerances and
// printing can be seen. Kept at fixed lines: the expected texts name them.
#include <harness/harness.hpp>

#include <compare>
#include <stdexcept>
#include <string>
#include <vector>

#include "section_suite/document.hpp"

using settings::Document;

// Gives the harness a text for a type the standard library cannot stream. The three comparisons
// leave only the unordered value for the last return.
template <>
struct harness::printer<std::partial_ordering> {
    static std::string print(const std::partial_ordering& order) {
        if (order == std::partial_ordering::less) return "less";
        if (order == std::partial_ordering::greater) return "greater";
        if (order == std::partial_ordering::equivalent) return "equivalent";
        return "unordered";
    }
};

// Failures at different depths beside a section that passes: 3 is compared with 4, "demo" with
// "dem0" (a zero), while the size of 2 holds.
HARNESS_TEST(sections_fail_alone) {
    Document document = Document::parse("name = demo\nsize = 3");
    HARNESS_SECTION("lookup") {
        HARNESS_SECTION("present") {
            HARNESS_SECTION("as number") {
                harness::check_eq(document.get<int>("size"), 4);
            }
            HARNESS_SECTION("as text") {
                harness::assert_eq(document.at("name"), "dem0");
            }
            HARNESS_SECTION("passes") {
                harness::check_eq(document.size(), 2);
            }
        }
    }
    HARNESS_SECTION("escapes") {
        // "demo" has no digits, so get<long> throws std::domain_error; no check surrounds the call
        // and the exception leaves the body.
        document.get<int>("name");
    }
}

HARNESS_TEST(exception_checks_fail) {
    const Document document = Document::parse("name = demo");
    harness::check_throws<std::out_of_range>([&] { document.at("name"); });
    // The lookup succeeds and the conversion throws std::domain_error, a sibling of
    // std::out_of_range under std::logic_error, so the type is wrong before the message matters.
    harness::check_throws<std::out_of_range>([&] { document.get<int>("name"); },
                                             harness::exactly("key 'name' not found"));
    // An int has no what() to quote.
    harness::check_throws<std::out_of_range>([&] { throw 42; });
    // The type is right here and only the text differs: at() says "not found".
    harness::check_throws<std::out_of_range>([&] { document.at("size"); },
                                             harness::exactly("key 'size' is missing"));
    harness::check_throws<std::out_of_range>([&] { document.at("size"); },
                                             harness::contains("colour"));
    harness::check_nothrow([&] { document.at("size"); });
    // "a = 1" is well formed, so nothing is thrown.
    harness::assert_throws<std::invalid_argument>([&] { Document::parse("a = 1"); });
}

HARNESS_TEST(captures_show_on_failure) {
    // Row 0 gives y = 11 and passes; row 1 gives x = 11, y = 12, and 12 < 12 fails, so only the
    // second row's captures belong to a failure.
    const std::vector<int> sizes{10, 11};
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const int x = sizes[i];
        const int y = x + 1;
        HARNESS_CAPTURE(x, y);
        HARNESS_INFO("row ", i, " of ", std::string("sizes"));
        harness::check_lt(y, 12);
    }
}

HARNESS_TEST_T(typed_fails_for_one, T, (int, long, std::string)) {
    Document document;
    // As int or long "042" reads as 42, but the string keeps its zero and differs from "42", so
    // one of the three types fails.
    document.set("value", "042");
    harness::check_eq(document.get<T>("value"), document.get<T>("value"));
    if constexpr (std::is_same_v<T, std::string>) harness::check_eq(document.get<T>("value"), "42");
}

HARNESS_TEST(relative_tolerance_fails) {
    const Document document = Document::parse("a = 1e12\nb = 3e12");
    // The mean is 2e12, off by 1e9, while a millionth of 2.001e12 allows only about 2e6.
    harness::check_near(document.mean({"a", "b"}), 2.001e12, harness::relative(1e-6));
    harness::assert_near(document.mean({"a", "b"}), 2.001e12, harness::relative(1e-6), "mean");
}

HARNESS_TEST(values_print_exactly) {
    harness::check_eq(1.0 <=> 2.0, std::partial_ordering::greater);
    harness::check_eq(std::vector<bool>{true, false}, std::vector<bool>{true, true});
    // \xff is not valid UTF-8, and the right side holds the encoded replacement character U+FFFD.
    // The bytes differ even where a display would show both alike.
    harness::check_eq(std::string("caf\xc3\xa9 \xff"), std::string("caf\xc3\xa9 \xef\xbf\xbd"));
}

HARNESS_TEST(three_way, .name = "comparison: 3-way") {
    // <=> binds tighter than <, so this is (1 <=> 2) < 0, which is true.
    harness::check_eq(1 <=> 2 < 0, false);
}

HARNESS_TEST(lookup, .module = "text") {
    // The full name also carries "::lookup", so the module alone does not match.
    harness::check_eq(harness::test_name(), "text");
}

HARNESS_TEST(lookup, .module = "numbers") {
    harness::check_eq(harness::test_name(), "numbers");
}

HARNESS_MAIN()
