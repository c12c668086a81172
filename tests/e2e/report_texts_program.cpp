// Tests whose names and failures make the texts of the reports hard to get right, for the end-
// to-end tests of those texts (test_report_texts.py): names with "::" inside template arguments,
// a failed check, values of two types, values whose printing or comparison throws.
#include <ostream>
#include <stdexcept>
#include <string>

#include <harness/harness.hpp>

namespace {

struct Unprintable {
    friend bool operator==(const Unprintable&, const Unprintable&) { return false; }
    friend std::ostream& operator<<(std::ostream&, const Unprintable&) {
        throw std::runtime_error("cannot print an Unprintable");
    }
};

struct Incomparable {
    friend bool operator==(const Incomparable&, const Incomparable&) {
        throw std::logic_error("cannot compare an Incomparable");
    }
    friend std::ostream& operator<<(std::ostream& out, const Incomparable&) {
        return out << "Incomparable";
    }
};

}  // namespace

HARNESS_TEST_T(default_is_zero, T, (int, std::string)) {
    harness::check_eq(T{}, T{});
}

HARNESS_TEST(check_fails) {
    harness::check_eq(1 + 1, 3);
    harness::check_eq(2 + 2, 5);
}

HARNESS_TEST(float_and_double) {
    harness::assert_eq(0.1f, 0.1);
}

HARNESS_TEST(printing_throws) {
    harness::assert_eq(Unprintable{}, Unprintable{});
}

HARNESS_TEST(comparing_throws) {
    harness::check_eq(Incomparable{}, Incomparable{});
}

HARNESS_MAIN()

#line 1 "/home/me/proj/tests/late.cpp"
HARNESS_TEST(in_an_absolute_path) {}
