/*
 * Checks the tag parser and the expression matcher with tables of accepted and refused texts.
 * Accepted expressions are parsed, matched against a list of tags and compared with the text they
 * were made from, while refused ones must give no value at all.
 */
#include "core/tags.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

namespace harness {
namespace {

using Tags = std::vector<std::string_view>;

TEST(Tags, AreWordsInBrackets) {
    // Empty text gives an empty list, not nullopt: having no tags is valid.
    EXPECT_EQ(parse_tags(""), Tags{});
    EXPECT_EQ(parse_tags("[fast]"), Tags{"fast"});
    EXPECT_EQ(parse_tags("[fast][db-2][a_b]"), (Tags{"fast", "db-2", "a_b"}));
    for (std::string_view bad :
         {"fast", "[]", "[fast", "[a b]", "[fast] [db]", "[!mayfail]", "[.]", "x[fast]", "[fast]x"})
        EXPECT_EQ(parse_tags(bad), std::nullopt) << bad;
}

TEST(TagExpression, SelectsByAllOfAnyAlternative) {
    struct Case {
        std::string_view expression;
        Tags tags;
        bool matches;
    };
    // The cases cover letter case, the order of tags, blanks around terms and a test without tags,
    // which satisfies a negated term.
    const Case cases[] = {
        {"[fast]", {"fast", "db"}, true},
        {"[fast]", {"db"}, false},
        {"[FAST]", {"fast"}, true},
        {"[fast][db]", {"fast", "db"}, true},
        {"[fast][db]", {"fast"}, false},
        {"[fast] [db]", {"db", "fast"}, true},
        {"[fast],[db]", {"db"}, true},
        {"[fast], [db]", {"io"}, false},
        {"~[slow]", {}, true},
        {"~[slow]", {"slow"}, false},
        {"[fast]~[db]", {"fast"}, true},
        {"[fast]~[db]", {"fast", "db"}, false},
        {"[fast]~[db],[io]", {"fast", "db", "io"}, true},
    };
    for (const Case& c : cases) {
        const std::optional<TagExpression> expression = TagExpression::parse(c.expression);
        // The assertion stops the test before an empty optional would be dereferenced below.
        ASSERT_TRUE(expression) << c.expression;
        EXPECT_EQ(expression->matches(c.tags), c.matches) << c.expression;
        EXPECT_EQ(expression->text(), c.expression);
    }
}

TEST(TagExpression, RefusesWhatIsNoExpression) {
    // Blanks alone are refused too, since an expression needs at least one term.
    for (std::string_view bad :
         {"", " ", "fast", "[fast],", ",[fast]", "[fast]x", "~", "~~[a]", "[a]]", "[a b]"})
        EXPECT_FALSE(TagExpression::parse(bad)) << bad;
}

}  // namespace
}  // namespace harness
