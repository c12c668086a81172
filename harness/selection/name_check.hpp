#pragma once
// The check of a test list before anything is listed or run: every name must be unique, and
// every name and ignore message valid UTF-8, so that no run is ambiguous and no report is a
// broken document. Control characters are allowed: each report shows them in its own escaped
// form, and discovery leaves out, with a warning, the names a CTest test cannot hold.

#include <optional>
#include <string>

#include "harness/descriptor.hpp"

namespace harness {

struct NameProblem {
    enum class Kind { duplicate_name, name_not_utf8, ignore_message_not_utf8 };
    Kind kind;
    const TestDescriptor* test;  // the first test, in list order, that has it
    // For a duplicate name: the next test, in list order, of the same name.
    const TestDescriptor* other = nullptr;
};

std::optional<NameProblem> find_name_problem(TestList tests);

// Where the two tests of a duplicate name are declared, for the end of its error line:
// ": declared at tests/a.cpp:3:14 and at tests/b.cpp:7:14", the two in byte order. Empty when
// neither has a source path (a list built by hand may give none).
std::string duplicate_places(const NameProblem& problem);

}  // namespace harness
