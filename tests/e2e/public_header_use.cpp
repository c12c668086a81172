// A client's test file, compiled by test_public_headers with every warning a strict project
// turns on: the templates the public headers instantiate must compile warning-free too.
#include <harness/harness.hpp>
#include <stdexcept>
#include <string>
#include <vector>
HARNESS_TEST(sizes) {
    std::vector<int> v{1, 2, 3};
    // An unsigned size meets a signed literal here, and the comparison inside the template must
    // not raise a sign warning.
    harness::assert_eq(v.size(), 3);
    harness::assert_ne(v.size(), 4, "not four");
    harness::assert_eq(std::string("a"), "a");
    short s = 3;
    // The short is promoted before it meets the unsigned literal, another mix of widths and signs.
    harness::assert_eq(s, 3u);
}
HARNESS_TEST(ignored, .ignore = true, .ignore_message = "why") {}
HARNESS_TEST(sections, .name = "nested sections") {
    std::vector<int> v{1, 2, 3};
    HARNESS_SECTION("outer") {
        HARNESS_SECTION("inner") {
            for (std::size_t i = 0; i < v.size(); ++i) {
                HARNESS_CAPTURE(i, v[i]);
                HARNESS_INFO("row ", i);
                // Checks an int element against a double target.
                harness::check_near(v[i], 2.0, harness::relative(1e-9));
            }
        }
    }
    const std::out_of_range e = harness::assert_throws<std::out_of_range>([&] { v.at(7); });
    // std::out_of_range derives from std::logic_error, so this names a base class of what at()
    // throws.
    harness::check_throws<std::logic_error>([&] { v.at(7); }, harness::contains("range"));
    harness::check_nothrow([&] { v.at(0); });
}
HARNESS_TEST_T(typed, T, (int, std::string)) {
    // T{} is 0 for int and an empty string for std::string.
    harness::check_eq(T{}, T{});
}
// The module keeps the two tests called same apart.
HARNESS_TEST(same, .module = "a") {}
HARNESS_TEST(same, .module = "b") {}
HARNESS_BENCH(b, bencher) {
    bencher.iter([] { return 1; });
}
HARNESS_MAIN()
