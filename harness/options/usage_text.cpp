/*
 * Builds the help text as one string from top to bottom: usage line, option rows, fixed
 * explanation, marker list. Each visible option is taken as a copy, the format entry gets its hint
 * and description from the styles passed in, and option_row lays it out, with wrap refilling the
 * description. The marker list takes another path: its lines are broken by hand and only indented.
 * Widths are counted in bytes, so columns line up for ASCII text.
 */
#include "options/usage_text.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

#include "options/option_table.hpp"

namespace harness {
namespace {

// The number of characters before a description; with the width of 54 a filled line is at most 78
// long, unless a single word is longer.
constexpr std::size_t kDescriptionColumn = 24;
constexpr std::size_t kDescriptionWidth = 54;

constexpr std::string_view kExplanation =
    R"(The FILTER string is tested against the name of all tests, and only those
tests whose names contain the filter are run. Multiple filter strings may
be passed, which will run all tests matching any of the filters.

By default, all tests are run in parallel. This can be altered with the
--test-threads flag when running tests (set it to 1).

By default, the tests are run in alphabetical order. Use --shuffle to run
the tests in random order. Pass the generated "shuffle seed" to
--shuffle-seed to run the tests in the same order again. Note that
--shuffle and --shuffle-seed do not affect whether the tests are run in
parallel.

All tests have their standard output and standard error captured by default.
This can be overridden with the --no-capture flag to a value other than "0".
Logging is not captured by default.

Test Attributes:

)";

struct MarkerEntry {
    std::string_view marker;
    std::vector<std::string_view> lines;
};

// The views point at string literals, so they outlive the returned vector. The line breaks are
// final: test_attributes does not pass them through wrap.
std::vector<MarkerEntry> marker_entries() {
    return {
        {"`HARNESS_TEST(name)`",
         {"Indicates a function is a test to be run. This function", "takes no arguments."}},
        {"`HARNESS_BENCH(name, bencher)`",
         {"Indicates a function is a benchmark to be run. This",
          "function takes one argument (`harness::Bencher`)."}},
        {"`.should_panic = harness::should_panic()`",
         {"This function (also labeled with `HARNESS_TEST(name)`) will only pass if",
          "the code causes a panic (an assertion failure or `harness::panic`)",
          "A message may be provided, which the failure string must",
          "contain: `.should_panic = harness::should_panic(\"foo\")`."}},
        {"`.ignore = true`",
         {"When applied to a function which is already attributed as a",
          "test, then the test runner will ignore these tests during",
          "normal test runs. Running with --ignored or --include-ignored will run",
          "these tests."}},
    };
}

constexpr bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    return text;
}

// Empty text gives one empty line, and a closing newline gives an empty last line: "a\r\nb\n"
// becomes "a", "b" and "".
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (true) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        // Must come before the prefix is removed: npos + 1 wraps to 0, and the loop would read the
        // same text for ever.
        if (end == std::string_view::npos) return lines;
        text.remove_prefix(end + 1);
    }
}

std::vector<std::string_view> split_words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && is_space(line[at])) ++at;
        const std::size_t start = at;
        while (at < line.size() && !is_space(line[at])) ++at;
        if (at > start) words.push_back(line.substr(start, at - start));
    }
    return words;
}

// Greedy filling, description line by description line; lines without words give nothing.
std::vector<std::string> wrap(std::string_view description) {
    std::vector<std::string> output;
    for (std::string_view line : split_lines(trim(description))) {
        std::string current;
        for (std::string_view word : split_words(line)) {
            // The 1 is the joining space: 50 characters and a word of 3 make 54 and still fit, a
            // word of 4 starts a new line. A word longer than the width stays whole on its own
            // line.
            if (!current.empty() && current.size() + 1 + word.size() > kDescriptionWidth) {
                output.push_back(std::move(current));
                current.clear();
            }
            if (!current.empty()) current += ' ';
            current += word;
        }
        if (!current.empty()) output.push_back(std::move(current));
    }
    return output;
}

std::string option_row(const OptionEntry& entry) {
    std::string row = "    ";
    if (entry.short_name != '\0') {
        row += '-';
        row += entry.short_name;
        row += entry.long_name.empty() ? " " : ", ";
    } else {
        // Takes the place of a short name and its comma, so that long names start at column 8
        // either way.
        row += "    ";
    }
    if (!entry.long_name.empty()) {
        row += "--";
        row += entry.long_name;
        row += ' ';
    }
    if (entry.takes_value()) row += entry.hint;
    // Strictly less, so that a space always parts the columns: "    -Z unstable-options" is 23
    // long and is padded to 24, while "        --include-ignored " is 26 and its description moves
    // to the next line.
    if (row.size() < kDescriptionColumn) {
        row.resize(kDescriptionColumn, ' ');
    } else {
        row += '\n';
        row.append(kDescriptionColumn, ' ');
    }
    const std::string continuation = "\n" + std::string(kDescriptionColumn, ' ');
    bool first = true;
    for (const std::string& line : wrap(entry.description)) {
        if (!first) row += continuation;
        row += line;
        first = false;
    }
    return row;
}

std::string test_attributes() {
    const std::vector<MarkerEntry> entries = marker_entries();
    std::size_t widest = 0;
    for (const MarkerEntry& entry : entries) widest = std::max(widest, entry.marker.size());
    // Indent, widest marker and one space: the should_panic marker has 41 characters, so the dash
    // stands at column 46 and the text at column 48.
    const std::size_t dash_column = 4 + widest + 1;
    const std::string continuation(dash_column + 2, ' ');
    std::string text;
    for (const MarkerEntry& entry : entries) {
        std::string first = "    " + std::string(entry.marker);
        first.resize(dash_column, ' ');
        text += first + "- ";
        bool first_line = true;
        for (std::string_view line : entry.lines) {
            if (!first_line) text += continuation;
            text += line;
            text += '\n';
            first_line = false;
        }
    }
    return text;
}

}  // namespace

std::string usage_text(std::span<const std::string> args, ReportStyles styles) {
    const std::string_view program = args.empty() ? std::string_view("...") : args.front();
    std::string text = "Usage: " + std::string(program) + " [OPTIONS] [FILTERS...]\n";
    text += "\nOptions:\n";
    const std::string format_hint = style_hint(styles);
    const std::string format_description = style_description(styles);
    // A copy, since the format entry is changed for this call. The two strings it is given are
    // built once, before the loop, and outlive it.
    for (OptionEntry entry : visible_options()) {
        if (entry.long_name == option_entry(Opt::format).long_name) {
            entry.hint = format_hint;
            entry.description = format_description;
        }
        text += option_row(entry);
        text += '\n';
    }
    // The last row has already ended its line, so these two newlines make two blank lines before
    // the explanation.
    text += "\n\n";
    text += kExplanation;
    text += test_attributes();
    return text;
}

}  // namespace harness
