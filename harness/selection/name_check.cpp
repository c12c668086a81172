#include "selection/name_check.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/utf8.hpp"

namespace harness {
namespace {

// C0 controls but tab, line feed and carriage return; DEL; the C1 controls U+0080 to U+009F
// (C2 80 to C2 9F in valid UTF-8).
bool has_control_character(std::string_view name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte == '\t' || byte == '\n' || byte == '\r') continue;
        if (byte < 0x20 || byte == 0x7F) return true;
        if (byte == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) < 0xA0)
            return true;
    }
    return false;
}

}  // namespace

std::optional<NameProblem> find_name_problem(TestList tests) {
    for (const TestDescriptor* test : tests) {
        if (!platform::is_valid_utf8(test->name))
            return NameProblem{NameProblem::Kind::name_not_utf8, test};
        if (has_control_character(test->name))
            return NameProblem{NameProblem::Kind::name_has_control_character, test};
        if (test->ignore_message && !platform::is_valid_utf8(*test->ignore_message))
            return NameProblem{NameProblem::Kind::ignore_message_not_utf8, test};
    }
    // A hand-built list need not be sorted: look for equal names in a sorted copy of the
    // positions, the earlier position first among equal names.
    std::vector<std::size_t> by_name(tests.size());
    for (std::size_t i = 0; i < by_name.size(); ++i) by_name[i] = i;
    std::sort(by_name.begin(), by_name.end(), [&](std::size_t a, std::size_t b) {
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
