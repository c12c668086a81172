/*
 * Checks how failed assertion macros recover the spelling of each argument and assemble their
 * final text. The first test feeds spelled_argument the raw argument text and compares every part
 * with a hand-written list. The second fixes where a message and streamed text go between head and
 * tail.
 */
#include "harness/streamed_message.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace harness::detail {
namespace {

struct SpellingCase {
    const char* spelled;
    std::vector<std::string> parts;
};

// The number of expected parts doubles as the argument count. "a < b, c, d" has no balanced cut,
// so it pins the fallback that gives the surplus to the first part.
TEST(SpelledArguments, CutWhereTheCompilerCut) {
    for (const SpellingCase& c : std::vector<SpellingCase>{
             {"a, b", {"a", "b"}},
             {"f(x, y), g[1, 2]", {"f(x, y)", "g[1, 2]"}},
             {"\"a, b\", ','", {"\"a, b\"", "','"}},
             {"\"say \\\"x, y\\\"\", 1", {"\"say \\\"x, y\\\"\"", "1"}},
             {"std::map<int, int>{}.size(), 2", {"std::map<int, int>{}.size()", "2"}},
             {"2, std::pair<int, int>(1, 2).first", {"2", "std::pair<int, int>(1, 2).first"}},
             {"a < b, c > d", {"a < b", "c > d"}},
             {"(a << 1) >= b, p->q", {"(a << 1) >= b", "p->q"}},
             {"x <=> y, is<A, B>", {"x <=> y", "is<A, B>"}},
             {"std::is_same_v<A, B>, \"message\"", {"std::is_same_v<A, B>", "\"message\""}},
             {"a < b, c, d", {"a < b, c", "d"}},
             {"m<a, b>, 1.5, tol<x, y>", {"m<a, b>", "1.5", "tol<x, y>"}},
         }) {
        for (std::size_t i = 0; i < c.parts.size(); ++i)
            EXPECT_EQ(spelled_argument(c.spelled, c.parts.size(), i), c.parts[i])
                << c.spelled << " part " << i;
    }
}

TEST(FailureText, PutsTheMessageBetweenHeadAndTail) {
    EXPECT_EQ(failure_text({.head = "h", .tail = "\nt"}, ""), "h\nt");
    EXPECT_EQ(failure_text({.head = "h", .tail = "\nt"}, "streamed"), "h: streamed\nt");
    // An empty message that was given still leaves the colon, while the first check, with no
    // message, has none.
    EXPECT_EQ(failure_text({.head = "h", .message = ""}, ""), "h: ");
    EXPECT_EQ(failure_text({.head = "h", .message = "given "}, "streamed"), "h: given streamed");
}

}  // namespace
}  // namespace harness::detail
