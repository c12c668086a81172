#pragma once
// Checks that port line by line from suites in the section style.
//
//   HARNESS_STATIC_CHECK(sizeof(Header) == 16);          // at compile time
//   HARNESS_CHECK_MESSAGE(rows.size() == 3u, "after " << passes << " passes");
//   HARNESS_ASSERT_MESSAGE(file.good(), "cannot read " << path);
//   HARNESS_FAIL_CHECK("no reply from " << host);        // a failed check, and go on
//   HARNESS_FAIL("no reply from " << host);              // a panic with that text
//   HARNESS_WARN(cache.hits() > 10);                     // reported, fails nothing
//
// The message arguments are a chain of `<<` operands, written as into a std::ostream. A
// warning's report reads "thread '{test}' ({id}) warned at {file}:{line}:{column}:" and then
// the text a failed HARNESS_CHECK would give; like every report in a test's output, it is shown
// when the test fails or with --show-output.

#include "harness/assert.hpp"
#include "harness/check.hpp"
#include "harness/panic.hpp"
#include "harness/streamed_message.hpp"

#define HARNESS_STATIC_CHECK(...) static_assert((__VA_ARGS__), "static check failed: " #__VA_ARGS__)

#define HARNESS_CHECK_MESSAGE(condition, ...) HARNESS_CHECK(condition) << __VA_ARGS__
#define HARNESS_ASSERT_MESSAGE(condition, ...) HARNESS_ASSERT(condition) << __VA_ARGS__

#define HARNESS_FAIL_CHECK(...) \
    ::harness::check_failed((::harness::detail::StreamedMessage() << __VA_ARGS__).text())
#define HARNESS_FAIL(...) \
    ::harness::panic((::harness::detail::StreamedMessage() << __VA_ARGS__).text())

#define HARNESS_WARN(...) HARNESS_DETAIL_BOOLEAN_MACRO(warn, __VA_ARGS__)
