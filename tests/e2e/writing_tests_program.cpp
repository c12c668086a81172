// Tests written the way a new user writes them, for the end-to-end tests of assertions,
// exceptions and how the process ends. It has a main of its own, which takes the flag
// `--marker <text>` before handing the rest of the command line to the harness.

#include <harness/harness.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string g_marker;

enum class Mode { fast, careful };

struct Point {
    int x;
    int y;
    bool operator==(const Point&) const = default;
};

// Writes when the process ends normally: static destructors ran.
struct AnnouncesItsDestruction {
    ~AnnouncesItsDestruction() { std::fputs("static destructor ran\n", stderr); }
} g_announces;

}  // namespace

HARNESS_TEST(compares_everyday_values) {
    std::string a = "abc";
    harness::assert_eq(a.c_str(), "abc");
    std::vector<int> v{1, 2, 3};
    harness::assert_eq(v.size(), 3);
    harness::assert_eq(v, std::vector{1, 2, 3});
    harness::assert_eq(Mode::careful, Mode::careful);
    harness::assert_eq(Point{1, 2}, Point{1, 2});
    harness::assert_ne(std::optional<int>(), std::optional<int>(0));
}

HARNESS_TEST(fails_on_floating_point) {
    harness::assert_eq(0.1 + 0.2, 0.3);
}

HARNESS_TEST(fails_on_characters) {
    const char c = 'b';
    harness::assert_eq('a', c);
}

HARNESS_TEST(fails_on_values_without_a_printed_form) {
    harness::assert_eq(Point{1, 2}, Point{2, 1}, "points differ");
}

HARNESS_TEST(fails_on_containers_and_enums) {
    harness::assert_eq(std::vector<Mode>{Mode::fast}, std::vector<Mode>{Mode::careful});
}

HARNESS_TEST(passes_by_a_thrown_exception, .should_panic = harness::should_panic("disk full")) {
    throw std::runtime_error("disk full");
}

HARNESS_TEST(fails_by_a_boolean_check) {
    std::vector<int> list{7};
    HARNESS_ASSERT(list.empty());
}

HARNESS_TEST(checks_several_failures) {
    harness::assert_eq(harness::assert_panics([] { throw std::out_of_range("index 9"); }),
                       "index 9");
    harness::assert_panics([] { harness::panic("no such user"); }, "no such");
    HARNESS_ASSERT(harness::assert_panics([] { throw 7; }).find("int") != std::string::npos);
}

HARNESS_TEST(fails_after_printf) {
    std::printf("printed with printf before the failure\n");
    harness::panic("failed after printf");
}

HARNESS_TEST(uses_its_own_flag) {
    harness::assert_eq(g_marker, "seen");
}

// Runs until the process ends; only the fail-fast runs select it.
HARNESS_TEST(still_running_when_abandoned) {
    std::this_thread::sleep_for(std::chrono::seconds(60));
}

int main(int argc, char** argv) {
    // Stays in stdio's buffer when standard output is a pipe, until the process flushes it.
    std::printf("printed by main before the harness\n");
    std::atexit([] { std::fputs("atexit handler ran\n", stderr); });
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--marker") == 0 && i + 1 < argc) {
            g_marker = argv[++i];
            continue;
        }
        rest.push_back(argv[i]);
    }
    rest.push_back(nullptr);
    return harness::test_main(static_cast<int>(rest.size() - 1), rest.data());
}
