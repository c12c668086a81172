#pragma once
// The check of a test list before anything is listed or run: every name must be unique, and
// every name and ignore message valid UTF-8, so that no run is ambiguous and no report is a
// broken document. A name may not hold a control character either (a NUL, an escape, a bell):
// a test runner that registers the names one by one cannot hold them. Tabs and line ends stay
// allowed: discovery registers a tab whole and leaves a line end out with a warning.

#include <optional>

#include "harness/descriptor.hpp"

namespace harness {

struct NameProblem {
    enum class Kind {
        duplicate_name,
        name_not_utf8,
        name_has_control_character,
        ignore_message_not_utf8
    };
    Kind kind;
    const TestDescriptor* test;  // the first test, in list order, that has it
};

std::optional<NameProblem> find_name_problem(TestList tests);

}  // namespace harness
