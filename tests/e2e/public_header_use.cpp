// A client's test file, compiled by test_public_headers with every warning a strict project
// turns on: the templates the public headers instantiate must compile warning-free too.
#include <harness/harness.hpp>
#include <string>
#include <vector>
HARNESS_TEST(sizes) {
    std::vector<int> v{1, 2, 3};
    harness::assert_eq(v.size(), 3);
    harness::assert_ne(v.size(), 4, "not four");
    harness::assert_eq(std::string("a"), "a");
    short s = 3;
    harness::assert_eq(s, 3u);
}
HARNESS_TEST(ignored, .ignore = true, .ignore_message = "why") {}
HARNESS_BENCH(b, bencher) {
    bencher.iter([] { return 1; });
}
HARNESS_MAIN()
