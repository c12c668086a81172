/*
 * Checks a test list in two passes and returns the first problem it meets: encoding in list order,
 * then equal names through sorted positions. A duplicate carries both of its tests, from which the
 * end of an error line is built. An encoding problem leaves the second test null and so gets an
 * empty ending.
 */
#include "selection/name_check.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/utf8.hpp"

namespace harness {
std::optional<NameProblem> find_name_problem(TestList tests) {
    for (const TestDescriptor* test : tests) {
        if (!platform::is_valid_utf8(test->name))
            return NameProblem{NameProblem::Kind::name_not_utf8, test};
        if (test->ignore_message && !platform::is_valid_utf8(*test->ignore_message))
            return NameProblem{NameProblem::Kind::ignore_message_not_utf8, test};
    }
    // A hand-built list need not be sorted: look for equal names in a sorted copy of the
    // positions, the earlier position first among equal names.
    std::vector<std::size_t> by_name(tests.size());
    for (std::size_t i = 0; i < by_name.size(); ++i) by_name[i] = i;
    std::sort(by_name.begin(), by_name.end(), [&](std::size_t a, std::size_t b) {
        // The position breaks ties: "twice", "other", "twice" sorts to positions 1, 0, 2, so the
        // pair found is 0 and 2. Among several duplicated names the smallest in byte order is
        // reported.
        return std::pair(tests[a]->name, a) < std::pair(tests[b]->name, b);
    });
    const auto twice = std::adjacent_find(
        by_name.begin(), by_name.end(),
        [&](std::size_t a, std::size_t b) { return tests[a]->name == tests[b]->name; });
    if (twice != by_name.end())
        return NameProblem{NameProblem::Kind::duplicate_name, tests[*twice], tests[*(twice + 1)]};
    return std::nullopt;
}

namespace {

std::string place_of(const TestDescriptor& test) {
    if (test.source_path.empty()) return "an unknown place";
    return std::string(test.source_path) + ":" + std::to_string(test.start_line) + ":" +
           std::to_string(test.start_col);
}

}  // namespace

std::string duplicate_places(const NameProblem& problem) {
    if (problem.other == nullptr ||
        (problem.test->source_path.empty() && problem.other->source_path.empty()))
        return "";
    std::string first = place_of(*problem.test);
    std::string second = place_of(*problem.other);
    if (second < first) std::swap(first, second);
    return ": declared at " + first + " and at " + second;
}

}  // namespace harness
