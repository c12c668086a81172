#include "reports/junit_formatter.hpp"

#include <algorithm>
#include <utility>

#include "reports/console_sections.hpp"
#include "reports/json_float.hpp"
#include "reports/junit_ci_parts.hpp"

namespace harness {
namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Returns a view into the argument, so the argument's bytes must outlive it. Text made of white
// space alone gives an empty view; without that early return, substr would get npos as its start
// and throw.
std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
    const std::size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(kWhiteSpace);
    return text.substr(first, last - first + 1);
}

JunitCaseName unit_case_name(std::string_view name) {
    const std::size_t last_separator = name.rfind("::");
    if (last_separator == std::string_view::npos) {
        return {std::string(kRootClassName), std::string(name)};
    }
    return {std::string(name.substr(0, last_separator)),
            std::string(name.substr(last_separator + 2))};
}

// In "  src/a.cpp  -  f  " the separator is found at 12, which leaves "  src/a.cpp " and " f  ";
// trimming removes the spaces beyond the separator's own. Later separators stay in the name.
JunitCaseName doctest_case_name(std::string_view name) {
    constexpr std::string_view kSeparator = " - ";
    const std::size_t separator = name.find(kSeparator);
    if (separator == std::string_view::npos) {
        return {std::string(kRootClassName), std::string(trimmed(name))};
    }
    return {std::string(trimmed(name.substr(0, separator))),
            std::string(trimmed(name.substr(separator + kSeparator.size())))};
}

void write_system_out(XmlElementWriter& xml, std::string_view output) {
    // Needs a name: a temporary would close the element before the text is written.
    const XmlElementWriter::Element system_out = xml.element("system-out");
    xml.cdata(output);
}

double samples_sum(const BenchSamples& bench) {
    double sum = 0;
    for (double sample : bench.ns_per_iter) {
        sum += sample;
    }
    return sum;
}

}  // namespace

JunitCaseName junit_case_name(const TestDescriptor& desc) {
    switch (desc.test_kind) {
        case TestKind::unit:
            return unit_case_name(desc.name);
        case TestKind::doctest:
            return doctest_case_name(desc.name);
        case TestKind::integration:
            return {"integration", std::string(desc.name)};
        case TestKind::unknown:
            break;
    }
    return {"unknown", std::string(desc.name)};
}

JunitFormatter::JunitFormatter(const FormatterConfig& config)
    : output_(config.output), show_output_(config.show_output) {}

JunitFormatter::JunitFormatter(const FormatterConfig& config, JunitRunFacts ci)
    : output_(config.output), show_output_(config.show_output), ci_(std::move(ci)) {}

Status JunitFormatter::run_start(std::size_t, std::optional<std::uint64_t>) {
    return output_.write(kDeclaration);
}

Status JunitFormatter::result(const CompletedTest& completed) {
    results_.push_back(stored_form(completed));
    return {};
}

// The initialisers follow StoredResult's field order; the two empty ones are short_output and
// output, and at most one of them is filled below. output_of makes its view afresh at each call
// because growing results_ may move the short strings.
JunitFormatter::StoredResult JunitFormatter::stored_form(const CompletedTest& completed) {
    StoredResult stored{completed.entry.desc,
                        completed.outcome,
                        completed.exec_time.value_or(std::chrono::nanoseconds::zero()),
                        {},
                        {},
                        completed.run_time,
                        completed.panic_message};
    // A long output is kept as a view: the tally keeps its bytes until the run ends.
    if (completed.output.size() < kViewedOutputBytes) {
        stored.short_output = completed.output;
    } else {
        stored.output = completed.output;
    }
    return stored;
}

void JunitFormatter::write_testcase(XmlElementWriter& xml, const StoredResult& stored) const {
    if (ci_) return write_ci_testcase(xml, stored);
    using TagEnd = XmlElementWriter::TagEnd;
    const TestOutcome& outcome = stored.outcome;
    // A test ignored by its declaration has no element; one that skipped itself ran.
    if (outcome.kind == TestOutcome::Kind::ignored && !outcome.skipped_at_run_time) return;
    const JunitCaseName case_name = junit_case_name(stored.desc);
    const bool bench = outcome.kind == TestOutcome::Kind::bench;
    XmlElementWriter::Element testcase =
        xml.element("testcase", bench ? TagEnd::spaced : TagEnd::tight);
    testcase.attribute("classname", (bench ? "benchmark::" : "") + case_name.class_name)
        .attribute("name", case_name.name)
        .attribute("time", json_float(bench ? samples_sum(outcome.bench)
                                            : duration_seconds(stored.exec_time)));
    switch (outcome.kind) {
        case TestOutcome::Kind::ok:
            if (show_output_ && !output_of(stored).empty())
                write_system_out(xml, output_of(stored));
            break;
        case TestOutcome::Kind::failed:
        case TestOutcome::Kind::failed_with_message: {
            {
                XmlElementWriter::Element failure = xml.element("failure");
                if (outcome.ended_by_fatal_reason)
                    failure.fatal_reason_attribute("message", outcome.message);
                else if (outcome.kind == TestOutcome::Kind::failed_with_message)
                    failure.attribute("message", outcome.message);
                failure.attribute("type", "assert");
            }
            if (!output_of(stored).empty()) write_system_out(xml, output_of(stored));
            break;
        }
        case TestOutcome::Kind::time_limit_exceeded:
            xml.element("failure").attribute("type", "timeout");
            break;
        case TestOutcome::Kind::ignored:
            xml.element("skipped").attribute("message", stored.desc.ignore_message.value_or(""));
            break;
        case TestOutcome::Kind::bench:
            break;
    }
}

void JunitFormatter::write_ci_testcase(XmlElementWriter& xml, const StoredResult& stored) const {
    const TestOutcome& outcome = stored.outcome;
    const JunitCaseName case_name = ci_case_name(stored.desc);
    XmlElementWriter::Element testcase = xml.element("testcase");
    testcase.attribute("name", case_name.name)
        .attribute("classname", case_name.class_name)
        .attribute("time", json_float(duration_seconds(stored.run_time)));
    switch (outcome.kind) {
        case TestOutcome::Kind::ok:
        case TestOutcome::Kind::bench:
            return;
        case TestOutcome::Kind::ignored:
            xml.element("skipped").attribute("message", stored.desc.ignore_message.value_or(""));
            return;
        case TestOutcome::Kind::failed:
        case TestOutcome::Kind::failed_with_message:
        case TestOutcome::Kind::time_limit_exceeded:
            break;
    }
    const bool timed_out = outcome.kind == TestOutcome::Kind::time_limit_exceeded;
    const bool noted = outcome.kind == TestOutcome::Kind::failed_with_message;
    std::string_view message = noted ? outcome.message : stored.panic_message;
    if (timed_out) message = "time limit exceeded";
    XmlElementWriter::Element failure = xml.element("failure");
    if (outcome.ended_by_fatal_reason)
        failure.fatal_reason_attribute("message", outcome.message);
    else
        failure.attribute("message", message.empty() ? "failed" : first_line(message));
    failure.attribute("type", timed_out ? "timeout" : "assert");
    // The whole text as the console's failure section shows it: the output, then the note.
    if (!output_of(stored).empty()) xml.cdata(output_of(stored));
    if (outcome.ended_by_fatal_reason) {
        xml.cdata("note: ");
        xml.fatal_reason_cdata(outcome.message);
        xml.cdata("\n");
    } else if (noted) {
        xml.cdata("note: " + outcome.message + "\n");
    }
}

template <class WriteResults>
void JunitFormatter::write_suite(XmlElementWriter& xml, const RunTally& tally,
                                 WriteResults write_results,
                                 std::span<const StoredResult> successes) const {
    XmlElementWriter::Element suites = xml.element("testsuites");
    XmlElementWriter::Element suite = xml.element(
        "testsuite", ci_ ? XmlElementWriter::TagEnd::tight : XmlElementWriter::TagEnd::spaced);
    suite.attribute("name", "test")
        .attribute("package", "test")
        .attribute("id", "0")
        .attribute("errors", "0")
        .attribute("failures", std::to_string(tally.failed + late_failed_))
        .attribute("tests", std::to_string(tally.total))
        .attribute("skipped", std::to_string(tally.ignored));
    if (!ci_) {
        write_results();
        xml.element("system-out");
        xml.element("system-err");
        return;
    }
    const std::string suite_time =
        seconds_text(tally.suite_time.value_or(std::chrono::nanoseconds{}), 3);
    if (tally.suite_time_at_fatal_end)
        suite.run_time_attribute("time", run_time_3_decimals_form, suite_time);
    else
        suite.attribute("time", suite_time);
    suite.attribute("timestamp", ci_->timestamp).attribute("hostname", ci_->host_name);
    xml.element("properties");
    write_results();
    {
        const XmlElementWriter::Element system_out = xml.element("system-out");
        for (const StoredResult& stored : successes) {
            if (stored.outcome.kind != TestOutcome::Kind::ok || output_of(stored).empty()) continue;
            xml.cdata("---- " + std::string(stored.desc.name) + " stdout ----\n");
            xml.cdata(output_of(stored));
        }
    }
    xml.element("system-err");
}

// A test whose thread failed after it ended is a failure in the document, which is written only
// now: the suite's counts then agree with its test cases.
std::size_t JunitFormatter::fail_late_failed(std::vector<StoredResult>& results,
                                             const std::vector<std::string>& late_failed) {
    std::size_t changed = 0;
    for (StoredResult& stored : results) {
        if (stored.outcome.kind != TestOutcome::Kind::ok ||
            std::find(late_failed.begin(), late_failed.end(), stored.desc.name) ==
                late_failed.end())
            continue;
        stored.outcome.kind = TestOutcome::Kind::failed_with_message;
        stored.outcome.message = std::string(kLateFailureMessage);
        ++changed;
    }
    return changed;
}

Result<bool> JunitFormatter::run_finish(const RunTally& tally) {
    std::vector<StoredResult> results = std::exchange(results_, {});
    late_failed_ = fail_late_failed(results, tally.late_failed_tests);
    ended_results_history_.reset();
    ended_results_ = 0;
    XmlElementWriter xml(&output_);
    write_suite(
        xml, tally,
        [&] {
            for (const StoredResult& stored : results) write_testcase(xml, stored);
        },
        show_output_ ? std::span<const StoredResult>(results) : std::span<const StoredResult>());
    if (Status written = xml.finish("\n"); !written) return written.error();
    return tally.run_passed();
}

CrashEnding JunitFormatter::crash_ending(std::span<const CompletedTest> running,
                                         const RunTally& tally) const {
    if (!ended_results_history_) ended_results_history_ = std::make_unique<ReportHistory>();
    for (; ended_results_ < results_.size(); ++ended_results_) {
        TextWithOutputs testcase;
        XmlElementWriter xml;
        xml.place_long_cdata(testcase);
        write_testcase(xml, results_[ended_results_]);
        testcase.text = xml.text();
        if (!testcase.text.empty()) ended_results_history_->append(std::move(testcase));
    }
    // The stored results' elements go between the suite's opening and the running tests'.
    CrashEnding ending;
    XmlElementWriter xml;
    xml.place_long_cdata(ending.tail);
    std::size_t opening_end = 0;
    write_suite(xml, tally,
                [&] {
                    opening_end = xml.content_offset();
                    for (const CompletedTest& test : running)
                        write_testcase(xml, stored_form(test));
                },
                {});
    // The suite's opening holds the place of the run's time.
    ending.head.text = xml.text().substr(0, opening_end);
    ending.head.kept_bytes = ending.tail.kept_bytes;
    std::vector<CapturedOutputPlace>& places = ending.tail.outputs;
    const auto in_tail = std::find_if(places.begin(), places.end(), [&](const auto& place) {
        return place.offset >= opening_end;
    });
    ending.head.outputs.assign(places.begin(), in_tail);
    places.erase(places.begin(), in_tail);
    ending.tail.text = xml.text().substr(opening_end) + "\n";
    for (CapturedOutputPlace& place : places) place.offset -= opening_end;
    ending.history = ended_results_history_.get();
    ending.history_count = ended_results_history_->size();
    return ending;
}

}  // namespace harness
