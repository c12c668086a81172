/*
 * Checks the two texts an Error can produce, the debugging form and the display form, with one
 * parameterised test over a table of cases. Each row holds an Error and both expected texts,
 * written out by hand so that a change in quoting or punctuation shows up. The rows cover the os,
 * kind-only, own-message and custom shapes, including a custom error that wraps another custom
 * one.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "harness/error.hpp"
#include "platform/case_names_for_tests.hpp"

namespace harness {
namespace {

struct FormCase {
    const char* what;
    Error error;
    std::string debug;
    std::string display;
    // GoogleTest finds this by argument-dependent lookup and prints the case name in its messages
    // instead of the raw bytes of the struct.
    friend void PrintTo(const FormCase& c, std::ostream* os) { *os << c.what; }
};

class ErrorFormsTest : public testing::TestWithParam<FormCase> {};

TEST_P(ErrorFormsTest, DebuggingAndDisplayForms) {
    const FormCase& c = GetParam();
    EXPECT_EQ(c.error.debug_form(), c.debug) << c.what;
    // The free function must give the same text as the member.
    EXPECT_EQ(debug_form(c.error), c.debug) << c.what;
    EXPECT_EQ(c.error.display_form(), c.display) << c.what;
}

// The debugging form escapes quotes and newlines, while the display form passes them through raw.
// For custom errors the debugging form nests each layer, but the display form shows just the
// innermost error, so two layers around UnexpectedEof read "unexpected end of file".
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorFormsTest,
    testing::Values(
        FormCase{"os error", Error::os(2, "No such file or directory"),
                 "Os { code: 2, kind: NotFound, message: \"No such file or directory\" }",
                 "No such file or directory (os error 2)"},
        FormCase{"os error with a message to quote", Error::os(13, "say \"no\"\n"),
                 "Os { code: 13, kind: PermissionDenied, message: \"say \\\"no\\\"\\n\" }",
                 "say \"no\"\n (os error 13)"},
        FormCase{"kind only", Error::simple(ErrorKind::BrokenPipe), "Kind(BrokenPipe)",
                 "broken pipe"},
        FormCase{"own message",
                 Error::with_message(ErrorKind::WriteZero, "failed to write whole buffer"),
                 "Error { kind: WriteZero, message: \"failed to write whole buffer\" }",
                 "failed to write whole buffer"},
        FormCase{"custom around an os error",
                 Error::custom(ErrorKind::Other, Error::os(2, "No such file or directory")),
                 "Custom { kind: Other, error: Os { code: 2, kind: NotFound, message: \"No such "
                 "file or directory\" } }",
                 "No such file or directory (os error 2)"},
        FormCase{
            "custom around a custom",
            Error::custom(ErrorKind::InvalidData,
                          Error::custom(ErrorKind::Other, Error::simple(ErrorKind::UnexpectedEof))),
            "Custom { kind: InvalidData, error: Custom { kind: Other, error: "
            "Kind(UnexpectedEof) } }",
            "unexpected end of file"}),
    test_support::name_of_case<FormCase>);

}  // namespace
}  // namespace harness
