#pragma once
// Matchers of texts (std::string, std::string_view, character pointers and arrays), beside
// harness::exactly and harness::contains.
//
//   harness::check_that(path, harness::starts_with("/tmp/"));   // expected: starts with "/tmp/"
//   harness::check_that(name, harness::ends_with(".log"));
//   harness::check_that(line, harness::matches_regex("[0-9]+ ms")); // the whole text matches
//
// A null character pointer matches none of them. Patterns are ECMAScript regular expressions
// without back-references, compiled once when the matcher is made; a pattern that is not one
// fails the test there with the engine's message. The match never recurses per character, so a
// text of any length is matched; one that the engine gives up on fails the test at the
// matcher's place.

#include <string>
#include <string_view>
#include <utility>

#include "harness/matcher.hpp"
#include "harness/source_location.hpp"
#include "harness/value_compare.hpp"
#include "harness/value_text.hpp"

namespace harness {
namespace detail {

// A compiled regular expression, kept out of line: <regex> is costly to compile.
class Regex {
  public:
    // Panics at `location` when `pattern` is not a regular expression.
    Regex(const std::string& pattern, SourceLocation location);
    Regex(const Regex& other);
    Regex& operator=(const Regex& other);
    ~Regex();

    // Whether the whole text matches; panics at the pattern's place when the engine gives up.
    bool matches(std::string_view text) const;

  private:
    struct Compiled;
    Compiled* compiled_;  // owned
};

}  // namespace detail

// A text that starts (or, with at_start false, ends) with the affix.
template <bool at_start>
class Affix {
  public:
    explicit Affix(std::string affix) : affix_(std::move(affix)) {}

    template <class V>
    requires detail::is_text_v<V>
    bool matches(const V& value) const {
        if (detail::is_null_text(value)) return false;
        const std::string_view text(value);
        return at_start ? text.starts_with(affix_) : text.ends_with(affix_);
    }

    std::string describe() const {
        return (at_start ? "starts with " : "ends with ") + value_text(affix_);
    }

  private:
    std::string affix_;
};

using StartsWith = Affix<true>;
using EndsWith = Affix<false>;

class MatchesRegex {
  public:
    MatchesRegex(std::string pattern, SourceLocation location)
        : regex_(pattern, location), pattern_(std::move(pattern)) {}

    template <class V>
    requires detail::is_text_v<V>
    bool matches(const V& value) const {
        return !detail::is_null_text(value) && regex_.matches(value);
    }

    std::string describe() const { return "matches regex " + value_text(pattern_); }

  private:
    detail::Regex regex_;
    std::string pattern_;
};

inline StartsWith starts_with(std::string prefix) {
    return StartsWith(std::move(prefix));
}

inline EndsWith ends_with(std::string suffix) {
    return EndsWith(std::move(suffix));
}

inline MatchesRegex matches_regex(std::string pattern,
                                  SourceLocation location = SourceLocation::current()) {
    return MatchesRegex(std::move(pattern), location);
}

}  // namespace harness
