/*
 * Runs the factory's formatters against a StringOutput, which shows colours as tags such as
 * "<c:2>", and compares the exact text. One helper drives a start and a result through a run
 * formatter, the other a whole listing of one test. The expected strings therefore pin both the
 * style chosen for a format and the settings passed on to it.
 */
#include "reports/formatter_factory.hpp"

#include <gtest/gtest.h>

#include <string>

#include "harness/descriptor.hpp"
#include "reports/console_sections.hpp"

namespace harness {
namespace {

using namespace std::chrono_literals;

// Only gives a descriptor a benchmark function; these tests start no benchmark, they just hand
// descriptors and ready results to formatters.
TestResult measure_nothing(Bencher&) {
    return std::nullopt;
}

TestDescriptor descriptor(std::string_view name, bool is_bench) {
    TestDescriptor desc;
    desc.name = name;
    if (is_bench) desc.test_fn = TestFn::bench(&measure_nothing);
    return desc;
}

const TestDescriptor kPlain = descriptor("plain_test", false);
const TestDescriptor kBench = descriptor("bench", true);
const TestDescriptor kLongBench = descriptor("longer_bench", true);
// The registered list for name_width(). The plain test's name has 10 bytes and the benchmarks'
// names 5 and 12, so the expected width shows which of them counts.
const TestDescriptor* const kTests[] = {&kLongBench, &kBench, &kPlain};

// `pad` sets two things together: the entry becomes a benchmark and its name is padded.
TestEntry entry_of(const TestDescriptor& desc, bool pad = false) {
    return {desc, pad ? EntryKind::bench : EntryKind::plain, pad};
}

TestOutcome ok() {
    return {};
}

// What one serial passing test writes through the run formatter of `options`.
std::string one_result(const RunOptions& options, bool use_colour, bool parallel,
                       const TestEntry& entry, std::optional<std::chrono::nanoseconds> time,
                       std::string_view printed = "") {
    StringOutput output;
    auto formatter = make_run_formatter(options, name_width(kTests), output, use_colour, parallel);
    EXPECT_TRUE(formatter->test_start(entry));
    EXPECT_TRUE(formatter->result(
        {.entry = entry, .outcome = ok(), .exec_time = time, .output = std::string(printed)}));
    return output.text();
}

TEST(FormatterFactoryTest, RunFormatterFollowsTheFormat) {
    RunOptions options;
    options.format = "pretty";
    EXPECT_EQ(one_result(options, true, false, entry_of(kPlain), std::nullopt),
              "test plain_test ... <c:2>ok</c>\n");
    options.format = "terse";
    EXPECT_EQ(one_result(options, true, false, entry_of(kPlain), std::nullopt), "<c:2>.</c>");
    options.format = "json";
    // The start event already writes a line, so the text opens with a JSON object whatever the
    // result adds; two bytes are enough to tell the style.
    EXPECT_EQ(one_result(options, true, false, entry_of(kPlain), std::nullopt).substr(0, 2), "{ ");
    options.format = "junit";
    // JUnit writes nothing for a start or a result, so the text is still empty before run_finish.
    EXPECT_EQ(one_result(options, true, false, entry_of(kPlain), std::nullopt), "");
}

TEST(FormatterFactoryTest, RunFormatterGetsColourParallelWidthAndTimes) {
    RunOptions options;
    // No format is set here, and the default options give the pretty form.
    EXPECT_EQ(one_result(options, false, true, entry_of(kPlain), std::nullopt),
              "test plain_test ... ok\n");
    // The widest benchmark of the whole list ("longer_bench", 12 bytes) sets the width.
    EXPECT_EQ(one_result(options, false, false, entry_of(kBench, true), std::nullopt),
              "test bench        ... ok\n");
    // Default thresholds are enough to turn the suffix on; 7ms is then shown as 0.007s.
    options.time_options = TimeOptions{};
    EXPECT_EQ(one_result(options, false, false, entry_of(kPlain), 7ms),
              "test plain_test ... ok <0.007s>\n");
    options.format = "terse";
    // The time options are still set, but the terse style shows no time. It does write the padded
    // name of a benchmark before its dot.
    EXPECT_EQ(one_result(options, false, false, entry_of(kBench, true), 7ms),
              "test bench        ... .");
}

TEST(FormatterFactoryTest, RunFormatterShowsWhatPassedTestsPrintedOnlyWithShowOutput) {
    RunOptions options;
    options.format = "json";
    // The `{}` is an absent time, so only the captured "said" could differ between the two runs.
    const std::string hidden = one_result(options, false, false, entry_of(kPlain), {}, "said");
    EXPECT_EQ(hidden.find("\"stdout\""), std::string::npos) << hidden;
    options.show_output = true;
    const std::string shown = one_result(options, false, false, entry_of(kPlain), {}, "said");
    EXPECT_NE(shown.find("\"stdout\": \"said\""), std::string::npos) << shown;
}

// The listing output of the listing formatter for `format`.
std::string listing(std::string_view format) {
    RunOptions options;
    options.format = format;
    // Asks for colour on purpose: the exact texts expected from this helper hold only if the
    // listing ignores the choice.
    options.color = ColorChoice::always;
    StringOutput output;
    auto formatter = make_listing_formatter(options, output);
    EXPECT_TRUE(formatter->discovery_start());
    EXPECT_TRUE(formatter->test_discovered(kPlain, "test"));
    EXPECT_TRUE(formatter->discovery_finish({1, 0, 0}));
    return output.text();
}

TEST(FormatterFactoryTest, ListingFormatterFollowsTheFormat) {
    EXPECT_EQ(listing("pretty"), "plain_test: test\n\n1 test, 0 benchmarks\n");
    // JUnit has no listing of its own, so the first style takes over and the text equals that of
    // "pretty".
    EXPECT_EQ(listing("junit"), "plain_test: test\n\n1 test, 0 benchmarks\n");
    EXPECT_EQ(listing("terse"), "plain_test: test\n");
    const std::string json = listing("json");
    EXPECT_EQ(json.substr(0, 2), "{ ");
    EXPECT_EQ(json.back(), '\n');
}

TEST(FormatterFactoryTest, ListingFormatterNeverColours) {
    for (std::string_view format : {"pretty", "terse"}) {
        RunOptions options;
        options.format = format;
        options.color = ColorChoice::always;
        StringOutput output;
        auto formatter = make_listing_formatter(options, output);
        // A listing reports no results, but a result is where a run would colour its "ok" or dot,
        // so one is sent to show that colour is off.
        ASSERT_TRUE(formatter->result(
            {.entry = entry_of(kPlain), .outcome = ok(), .exec_time = {}, .output = {}}));
        EXPECT_EQ(output.text().find("<c:"), std::string::npos) << output.text();
    }
}

}  // namespace
}  // namespace harness
