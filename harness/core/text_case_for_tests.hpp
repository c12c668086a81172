#pragma once
// A row of a table test of a text the harness makes: the row's `what`, a call that makes the
// text, and the exact text it must be.
//
//   class ValueTextTest : public testing::TestWithParam<test_support::TextCase> {};
//   ... testing::Values(TextCase{"an int", [] { return value_text(3); }, "3"}, ...)
//
// Only tests include this header.

#include <functional>
#include <ostream>
#include <string>

namespace harness::test_support {

struct TextCase {
    const char* what;
    std::function<std::string()> text;
    std::string expected;
    friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.what; }
};

}  // namespace harness::test_support
