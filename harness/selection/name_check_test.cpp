/*
 * Tests the name check on small hand-built lists, covering accepted names, duplicates, the places
 * named for a duplicate, and broken encoding. Problems are compared by descriptor address as well
 * as by kind, so a test that merely has the same name does not pass for the expected one.
 */
#include "selection/name_check.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

namespace harness {
namespace {

// The problem returned points at the caller's descriptors, not into the vector, so a temporary
// vector is enough but the descriptors must outlive the result.
std::optional<NameProblem> problem_of(const std::vector<const TestDescriptor*>& tests) {
    return find_name_problem(TestList(tests));
}

TEST(NameCheck, AcceptsUniqueUtf8NamesWithQuotesTabsAndLineEnds) {
    const TestDescriptor plain{.name = "plain"};
    const TestDescriptor odd{.name = "quote\" tab\t line\nend \xC3\xA9",
                             .ignore = true,
                             .ignore_message = "why \xE2\x9C\x93"};
    const TestDescriptor in_module{.name = "module::plain"};
    EXPECT_EQ(problem_of({&plain, &odd, &in_module}), std::nullopt);
    EXPECT_EQ(problem_of({}), std::nullopt);
}

TEST(NameCheck, FindsADuplicateNameInAnUnsortedList) {
    const TestDescriptor first{.name = "twice"};
    const TestDescriptor other{.name = "other"};
    const TestDescriptor second{.name = "twice"};
    // The equal names are not neighbours here, so comparing adjacent entries without sorting would
    // miss them.
    const std::optional<NameProblem> problem = problem_of({&first, &other, &second});
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind, NameProblem::Kind::duplicate_name);
    EXPECT_EQ(problem->test, &first);
    EXPECT_EQ(problem->other, &second);
}

TEST(NameCheck, ADuplicateNameNamesBothPlacesInByteOrder) {
    const TestDescriptor later{
        .name = "twice", .source_path = "tests/b.cpp", .start_line = 7, .start_col = 14};
    const TestDescriptor earlier{
        .name = "twice", .source_path = "tests/a.cpp", .start_line = 30, .start_col = 1};
    const TestDescriptor by_hand{.name = "twice"};
    // The first two rows swap the list order and expect the same text. In the third, "an unknown
    // place" comes first because 'a' sorts before 't'. The last lists one descriptor twice:
    // positions are compared, not addresses, so it is still a duplicate, but without a path it has
    // no places to show.
    const struct {
        const TestDescriptor* first;
        const TestDescriptor* second;
        const char* places;
    } cases[] = {
        {&later, &earlier, ": declared at tests/a.cpp:30:1 and at tests/b.cpp:7:14"},
        {&earlier, &later, ": declared at tests/a.cpp:30:1 and at tests/b.cpp:7:14"},
        {&later, &by_hand, ": declared at an unknown place and at tests/b.cpp:7:14"},
        {&by_hand, &by_hand, ""},
    };
    for (const auto& c : cases) {
        const std::optional<NameProblem> problem = problem_of({c.first, c.second});
        ASSERT_TRUE(problem) << c.places;
        EXPECT_EQ(duplicate_places(*problem), c.places);
    }
}

TEST(NameCheck, NamesThatDifferOnlyByAPrefixAreNotDuplicates) {
    const TestDescriptor a{.name = "a"};
    const TestDescriptor ab{.name = "ab"};
    EXPECT_EQ(problem_of({&a, &ab}), std::nullopt);
}

struct Utf8Case {
    const char* what;
    TestDescriptor test;
    NameProblem::Kind kind;
};

TEST(NameCheck, KeepsNamesWithControlCharacters) {
    using namespace std::string_view_literals;
    // The sv suffix keeps the length of each literal; built from a plain char pointer, the first
    // name would end at its NUL.
    for (const std::string_view name :
         {"nul\0inside"sv, "bell\a"sv, "escape\x1B[0m"sv, "delete\x7F"sv, "c1 \xC2\x85"sv,
          "tab\there"sv, "line\nend"sv, "carriage\rreturn"sv}) {
        const TestDescriptor test{.name = name};
        EXPECT_EQ(problem_of({&test}), std::nullopt) << name;
    }
}

TEST(NameCheck, FindsNamesAndIgnoreMessagesThatAreNotUtf8) {
    // The cut sequence lacks its third byte, C0 AF is a two-byte form of '/', and ED A0 80 would
    // encode U+D800.
    const std::vector<Utf8Case> cases = {
        {"byte FF", {.name = "bad\xFF"}, NameProblem::Kind::name_not_utf8},
        {"cut sequence", {.name = "cut\xE2\x9C"}, NameProblem::Kind::name_not_utf8},
        {"overlong", {.name = "\xC0\xAF"}, NameProblem::Kind::name_not_utf8},
        {"surrogate", {.name = "\xED\xA0\x80"}, NameProblem::Kind::name_not_utf8},
        {"ignore message",
         {.name = "fine", .ignore = true, .ignore_message = "why\xFE"},
         NameProblem::Kind::ignore_message_not_utf8},
    };
    // Iterating by reference matters, since the address of the descriptor inside the vector is
    // what the check must return. The valid test ahead of it shows that the scan goes past good
    // entries.
    for (const Utf8Case& c : cases) {
        const TestDescriptor good{.name = "good"};
        const std::optional<NameProblem> problem = problem_of({&good, &c.test});
        ASSERT_TRUE(problem) << c.what;
        EXPECT_EQ(problem->kind, c.kind) << c.what;
        EXPECT_EQ(problem->test, &c.test) << c.what;
    }
}

}  // namespace
}  // namespace harness
