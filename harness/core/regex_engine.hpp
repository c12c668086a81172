#pragma once
// The flags that make std::regex match without recursing once per character of the text.
// libstdc++'s default matcher backtracks through recursion, so a long text overflows the
// thread's stack and a pattern such as (a*)*b takes exponential time; its breadth-first
// matcher, chosen by an extension flag, does neither (and refuses back-references). libc++'s
// matcher keeps its states on the heap and gives up with error_complexity on its own.

#include <regex>

namespace harness::detail {

#if defined(__GLIBCXX__)
inline constexpr std::regex::flag_type kRegexEngine = std::regex_constants::__polynomial;
#else
inline constexpr std::regex::flag_type kRegexEngine{};
#endif

}  // namespace harness::detail
