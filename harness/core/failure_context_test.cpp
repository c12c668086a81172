/*
 * Checks the lines that captures, infos and notes add to a failure message: when values are
 * formatted, in which order lines appear and when they disappear again. The tests call with_notes
 * directly, so no failure has to be raised. A counting debug_form shows whether formatting took
 * place. The last test covers how the argument text of a macro is split into the pieces that label
 * the captured values.
 */
#include "harness/failure_context.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/notes.hpp"
#include "core/spelled_pieces.hpp"
#include "harness/context.hpp"

namespace counted {

// Counts how often failure messages format it.
inline int g_formatted = 0;

struct Value {
    int x;
};
// Found by argument-dependent lookup through Value's namespace, so each formatting of a Value
// passes through the counter.
inline std::string debug_form(const Value& value) {
    ++g_formatted;
    return "Value(" + std::to_string(value.x) + ")";
}

}  // namespace counted

namespace harness {
namespace {

TEST(FailureContext, NothingIsFormattedUnlessAFailureAsksForIt) {
    counted::g_formatted = 0;
    const counted::Value value{7};
    for (int i = 0; i < 100; ++i) {
        HARNESS_CAPTURE(value, i);
        HARNESS_INFO("row ", i, ": ", value);
    }
    // The loop made 100 captures and 100 infos, and none of them formatted the value, since no
    // message was requested while they were alive.
    EXPECT_EQ(counted::g_formatted, 0);
    HARNESS_CAPTURE(value);
    // The frames of the loop ended with their iterations, so one line remains and the value is
    // formatted once.
    EXPECT_EQ(with_notes("failed"), "failed\nnote: value := Value(7)");
    EXPECT_EQ(counted::g_formatted, 1);
}

TEST(FailureContext, CapturesShowTheirCurrentValues) {
    int row = 1;
    HARNESS_CAPTURE(row);
    // Changed after the capture on purpose: a named variable is read when the message is built,
    // not when it is captured.
    row = 2;
    EXPECT_EQ(with_notes("failed"), "failed\nnote: row := 2");
}

TEST(FailureContext, LinesFollowTheMessageOldestFirstWithNotes) {
    const std::string name = "list";
    note outer("outer");
    HARNESS_CAPTURE(name, name.size());
    {
        // Strings and characters go in without quotes. Other values take their value form, so a
        // null character pointer reads nullptr.
        HARNESS_INFO("texts ", name, " and characters ", 'x',
                     " as they are, the rest as values: ", 2.5, ' ', true, ' ',
                     static_cast<const char*>(nullptr));
        note inner("inner");
        EXPECT_EQ(with_notes("failed"),
                  "failed\nnote: outer\nnote: name := \"list\"\nnote: name.size() := 4\n"
                  "note: texts list and characters x as they are, the rest as values: 2.5 true "
                  "nullptr\nnote: inner");
    }
    // The info and the inner note left with their block, and the outer frames are still linked.
    EXPECT_EQ(with_notes("later"),
              "later\nnote: outer\nnote: name := \"list\"\nnote: name.size() := 4");
}

// Both temporaries would be gone by the time with_notes runs if the capture held references to
// them.
TEST(FailureContext, ATemporaryIsKeptByValue) {
    const std::string stem = "ab";
    HARNESS_CAPTURE(stem + "cd", std::vector<int>{1, 2});
    EXPECT_EQ(with_notes("failed"),
              "failed\nnote: stem + \"cd\" := \"abcd\"\nnote: std::vector<int>{1, 2} := [1, 2]");
}

struct SpelledCase {
    std::string_view text;
    bool angle_brackets;
    std::vector<std::string_view> pieces;
};

// With angle_brackets false, the split follows the preprocessor, which ignores angle brackets:
// "std::map<int, long>" becomes two pieces. With true, commas inside angle brackets do not split,
// and the parenthesised "3 > 2" does not close a bracket.
TEST(SpelledList, SplitsWhereTheCompilerDoes) {
    const SpelledCase cases[] = {
        {"x", false, {"x"}},
        {"x, y", false, {"x", "y"}},
        {"f(a, b), m[1, 2], std::vector<int>{1, 2}",
         false,
         {"f(a, b)", "m[1, 2]", "std::vector<int>{1, 2}"}},
        {"a < b, c > d", false, {"a < b", "c > d"}},
        {"s == \"a, b\", ','", false, {"s == \"a, b\"", "','"}},
        {"\"\\\", (\"", false, {"\"\\\", (\""}},
        {"std::map<int, long>", false, {"std::map<int", "long>"}},
        {"int, std::map<int, long>, std::array<int, (3 > 2)>",
         true,
         {"int", "std::map<int, long>", "std::array<int, (3 > 2)>"}},
    };
    for (const SpelledCase& c : cases)
        EXPECT_EQ(detail::spelled_list(c.text, c.angle_brackets), c.pieces) << c.text;
}

}  // namespace
}  // namespace harness
