#pragma once
// A test's tags and the expressions that select tests by them.
//
//   parse_tags("[fast][db]")                  // {"fast", "db"}
//   parse_tags("fast")                        // nullopt: a tag is a word in brackets
//   TagExpression::parse("[fast][db],~[slow]")->matches({"fast", "db"})  // true
//
// A tag is a word: ASCII letters, digits, '_' and '-'. An expression is one or more
// alternatives separated by ',', each one or more terms, `[tag]` (the test has the tag) or
// `~[tag]` (it has not), all of which must hold; blanks between terms are allowed. Tags compare
// without regard to ASCII case.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harness {

// The tags of a `.tags` text in their order, or nullopt when it is not a run of words in
// brackets; an empty text has no tags.
std::optional<std::vector<std::string_view>> parse_tags(std::string_view spelled);

class TagExpression {
  public:
    static std::optional<TagExpression> parse(std::string_view text);

    bool matches(const std::vector<std::string_view>& tags) const;
    // The expression as it was given.
    const std::string& text() const { return text_; }

  private:
    struct Term {
        std::string tag;
        bool negated;
    };
    std::string text_;
    std::vector<std::vector<Term>> alternatives_;
};

}  // namespace harness
