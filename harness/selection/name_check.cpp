#include "selection/name_check.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/utf8_validity.hpp"

namespace harness {

std::optional<NameProblem> find_name_problem(TestList tests) {
    for (const TestDescriptor* test : tests) {
        if (!platform::is_valid_utf8(test->name))
            return NameProblem{NameProblem::Kind::name_not_utf8, test};
        if (test->ignore_message && !platform::is_valid_utf8(*test->ignore_message))
            return NameProblem{NameProblem::Kind::ignore_message_not_utf8, test};
    }
    // A hand-built list need not be sorted: look for equal names in a sorted copy.
    std::vector<const TestDescriptor*> by_name(tests.begin(), tests.end());
    std::stable_sort(
        by_name.begin(), by_name.end(),
        [](const TestDescriptor* a, const TestDescriptor* b) { return a->name < b->name; });
    const auto twice = std::adjacent_find(
        by_name.begin(), by_name.end(),
        [](const TestDescriptor* a, const TestDescriptor* b) { return a->name == b->name; });
    if (twice != by_name.end()) return NameProblem{NameProblem::Kind::duplicate_name, *twice};
    return std::nullopt;
}

}  // namespace harness
