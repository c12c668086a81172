// The example test file of the README, built as `readme_example`.
#include <harness/harness.hpp>

#include <string>

// The code under test: the sum of two numbers written as "a+b".
int parse_sum(const std::string& text) {
    if (text.empty()) harness::panic("empty input");
    const auto plus = text.find('+');
    return std::stoi(text.substr(0, plus)) + std::stoi(text.substr(plus + 1));
}

HARNESS_TEST(adds_two_numbers) { harness::assert_eq(parse_sum("1+2"), 3); }

HARNESS_TEST(rejects_empty_input, .should_panic = harness::should_panic("empty")) {
    parse_sum("");
}

HARNESS_TEST(reaches_the_network, .ignore = true, .ignore_message = "needs a network") {}

HARNESS_TEST(wrong_on_purpose) { harness::assert_eq(parse_sum("2+2"), 5, "two and two"); }

HARNESS_BENCH(parse_speed, bencher) {
    bencher.iter([] { return parse_sum("40+2"); });
}

HARNESS_MAIN()
