#pragma once
// The pieces of the JUnit document for CI servers (the one written to XML_OUTPUT_FILE) that the
// document on standard output does not have: class names from the test's module, the failure's
// one-line message and the suite's timestamp.
//
//   ci_case_name(desc)          // tests/store_tests.cpp, Store::keeps -> tests.store_tests.Store,
//   keeps iso_timestamp(wall_ns)      // "2026-12-20T19:30:05"

#include <cstdint>
#include <string>
#include <string_view>

#include "harness/descriptor.hpp"
#include "reports/junit_formatter.hpp"

namespace harness {

// The module of a source file: its path without the extension, each folder a part, joined by
// ".", whichever separator the path uses: "tests/e2e/store_tests.cpp" gives
// "tests.e2e.store_tests". An absolute path loses its root, and "." and ".." parts are left
// out, so a module never starts with ".". Empty for an empty path.
std::string module_of(std::string_view source_path);

// The class name is the test's module, and for a unit test whose name has "::" the parts before
// the last one too ("tests.store_tests.Store"), a "::" inside <...> or (...) being no split; the
// name is the rest of the test's name (after " - " for a doctest). A test without a source path
// keeps the class name of junit_case_name().
JunitCaseName ci_case_name(const TestDescriptor& desc);

// The text up to its first line feed (a carriage return before it dropped).
std::string_view first_line(std::string_view text);

// The UTC time of a wall-clock count, as both schemas take it: "YYYY-MM-DDTHH:MM:SS".
std::string iso_timestamp(std::uint64_t nanos_since_epoch);

}  // namespace harness
