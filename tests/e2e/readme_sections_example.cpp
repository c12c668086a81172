// The README's example in the section style, built as `readme_sections_example`.
#include <harness/harness.hpp>

#include <compare>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// How failure messages show a type the suite does not own.
template <>
struct harness::printer<std::partial_ordering> {
    static std::string print(const std::partial_ordering& order) {
        return order == std::partial_ordering::unordered ? "unordered" : "ordered";
    }
};

// The code under test: the digit at `index` of a number's decimal text.
int digit_at(int number, std::size_t index) {
    const std::string digits = std::to_string(number);
    if (index >= digits.size())
        throw std::out_of_range("no digit " + std::to_string(index) + " in " + digits);
    return digits[index] - '0';
}

HARNESS_TEST(a_map) {
    std::map<std::string, int> ages{{"ada", 36}};  // the setup runs again for every leaf
    HARNESS_SECTION("lookup") {
        HARNESS_SECTION("present") {
            harness::check_eq(ages.at("ada"), 36);
        }
        HARNESS_SECTION("missing") {
            harness::check_throws<std::out_of_range>([&] { ages.at("bob"); });
        }
    }
    HARNESS_SECTION("insert") {
        ages["bob"] = 7;
        harness::check_eq(ages.size(), 2u);
    }
}

HARNESS_TEST(reads_digits) {
    harness::assert_throws<std::out_of_range>([] { digit_at(42, 2); },
                                              harness::exactly("no digit 2 in 42"));
    harness::check_nothrow([] { digit_at(42, 1); });
    const std::vector<int> numbers{7, 42, 365};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        HARNESS_CAPTURE(i, numbers[i]);  // shown only when a check below fails
        harness::check_eq(digit_at(numbers[i], 0), std::to_string(numbers[i])[0] - '0');
    }
}

HARNESS_TEST_T(starts_at_zero, T, (int, double, std::string)) {
    harness::check_eq(T{}, T{});
}

HARNESS_TEST(three_way, .name = "comparison: 3-way") {
    harness::check_near(1e12 + 1, 1e12, harness::relative(1e-9));
    harness::check_eq(1.0 <=> 2.0, std::partial_ordering::less);
}

HARNESS_TEST(wrong_on_purpose) {
    const std::vector<int> numbers{5, 12};
    HARNESS_SECTION("past the end") {
        for (int number : numbers) {
            HARNESS_INFO("number ", number);
            harness::check_throws<std::length_error>([&] { digit_at(number, 3); });
        }
    }
}

HARNESS_MAIN()
