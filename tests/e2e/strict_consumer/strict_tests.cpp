// A test file of a project that turns on every warning it can and lints its tests: each macro
// and each assertion of the public headers, used as such a project uses them.
#include <harness/harness.hpp>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The tests that use this fixture reach its members from their own bodies, so `protected` is
// access enough.
class Counter {
  protected:
    void add(int amount) { total_ += amount; }
    int total_ = 0;
};

struct Row {
    std::string_view name;
    unsigned value;
};

constexpr std::array<Row, 2> kRows{{{"one", 1u}, {"two", 2u}}};
constexpr std::array<std::string_view, 2> kWords{"alpha", "beta"};

}  // namespace

HARNESS_TEST(compares_sizes_and_texts) {
    const std::vector<int> values{1, 2, 3};
    harness::assert_eq(values.size(), 3);
    harness::assert_ne(values.size(), 4, "not four");
    harness::assert_eq(std::string("a"), "a");
    harness::assert_lt(values[0], values[1]);
    harness::check_le(values.size(), std::size_t{3});
    // In doubles 0.1 + 0.2 differs from 0.3 by about 5.6e-17, so an exact comparison would fail.
    harness::check_near(0.1 + 0.2, 0.3, 1e-9);
    HARNESS_ASSERT(!values.empty());
    HARNESS_ASSERT(values.size() == 3, "three values");
    HARNESS_CHECK(values.front() == 1);
}

HARNESS_TEST(takes_conditions_apart) {
    const std::vector<int> values{1, 2, 3};
    const int* none = nullptr;
    HARNESS_CHECK(values.size() == 3);
    HARNESS_CHECK(values[0] < values[1] && values[1] < values[2]);
    // 3 & 1 is 1, an unsigned value and not a bool; the check takes it as true because it is
    // nonzero.
    HARNESS_CHECK(values.size() & 1u);
    // `<` binds tighter than `==`, so this reads as (1 < 2) == true.
    HARNESS_CHECK(values[0] < values[1] == true);
    // The left side is true, so `*none` must stay unevaluated: it would dereference a null
    // pointer.
    HARNESS_CHECK(none == 0 || *none == 1);
    HARNESS_CHECK((1 <=> 2) < 0);
}

HARNESS_TEST(ignored_for_now, .ignore = true, .ignore_message = "not yet") {}

HARNESS_TEST(refuses_empty, .should_panic = harness::should_panic("empty")) {
    harness::panic("empty");
}

HARNESS_TEST(catches_a_panic, .kind = harness::TestKind::integration, .serial = true) {
    const std::string message = harness::assert_panics([] { harness::panic("boom"); });
    harness::assert_eq(message, "boom");
}

HARNESS_TEST_F(Counter, adds_up) {
    const std::vector<int> amounts{1, 1};
    // The thread works on this fixture through `this`, while `amounts` is copied into the lambda.
    harness::Thread adder = harness::spawn([this, amounts] {
        for (const int amount : amounts) add(amount);
    });
    // Joining comes before `total_` is read, since the plain int has no lock; false means that the
    // thread did not fail.
    harness::assert_eq(adder.join(), false);
    harness::assert_eq(total_, 2);
}

HARNESS_TEST_P(row_values, kRows, row) {
    harness::note n("row " + std::string(row.name));
    harness::assert_gt(row.value, 0u);
}

HARNESS_TEST_P(word_lengths, kWords, word, .module = "words") {
    // "beta" has exactly 4 characters, the lowest length that passes.
    harness::assert_ge(word.size(), 4);
}

HARNESS_BENCH(sums, bencher) {
    bencher.iter([] { return 1 + 1; });
}

HARNESS_MAIN()
