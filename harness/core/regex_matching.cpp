// Regular expressions for harness::matches_regex, kept out of the public headers.

#include <regex>
#include <string>
#include <string_view>

#include "core/regex_engine.hpp"
#include "harness/panic.hpp"
#include "harness/text_matchers.hpp"

namespace harness::detail {

// The pattern and its location stay beside the compiled regex because a std::regex cannot give
// back the text it was made from, and matches() needs both to report a match that fails long after
// construction.
struct Regex::Compiled {
    std::regex regex;
    std::string pattern;
    SourceLocation location;
};

Regex::Regex(const std::string& pattern, SourceLocation location) {
    try {
        compiled_ = new Compiled{std::regex(pattern, std::regex::ECMAScript | kRegexEngine),
                                 pattern, location};
    } catch (const std::regex_error& error) {
        panic("harness::matches_regex: " + quoted_form(pattern) +
                  " is not a regular expression: " + error.what(),
              location);
    }
}

Regex::Regex(const Regex& other) : compiled_(new Compiled(*other.compiled_)) {}

Regex& Regex::operator=(const Regex& other) {
    if (this != &other) {
        // The copy is made before the delete, so an exception thrown while copying leaves this
        // object with the regex it had.
        Compiled* copy = new Compiled(*other.compiled_);
        delete compiled_;
        compiled_ = copy;
    }
    return *this;
}

Regex::~Regex() {
    delete compiled_;
}

bool Regex::matches(std::string_view text) const {
    try {
        // regex_match has to consume the whole text, unlike regex_search: the pattern b+ accepts
        // "bb" but not "abb".
        return std::regex_match(text.begin(), text.end(), compiled_->regex);
    } catch (const std::regex_error& error) {
        panic("harness::matches_regex: " + quoted_form(compiled_->pattern) +
                  " gave up on a text of " + std::to_string(text.size()) +
                  " bytes: " + error.what(),
              compiled_->location);
    }
}

}  // namespace harness::detail
