// Regular expressions for harness::matches_regex, kept out of the public headers.

#include <regex>
#include <string>
#include <string_view>

#include "harness/panic.hpp"
#include "harness/text_matchers.hpp"

namespace harness::detail {

struct CompiledRegex {
    std::regex regex;
};

std::shared_ptr<const CompiledRegex> compile_regex(const std::string& pattern,
                                                   SourceLocation location) {
    try {
        return std::make_shared<const CompiledRegex>(CompiledRegex{std::regex(pattern)});
    } catch (const std::regex_error& error) {
        panic("harness::matches_regex: " + quoted_form(pattern) +
                  " is not a regular expression: " + error.what(),
              location);
    }
}

bool regex_matches(const CompiledRegex& regex, std::string_view text) {
    return std::regex_match(text.begin(), text.end(), regex.regex);
}

}  // namespace harness::detail
