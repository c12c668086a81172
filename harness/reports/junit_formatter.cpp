#include "reports/junit_formatter.hpp"

#include <utility>

#include "reports/json_float.hpp"
#include "reports/xml_writer.hpp"

namespace harness {
namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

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

JunitCaseName doctest_case_name(std::string_view name) {
    constexpr std::string_view kSeparator = " - ";
    const std::size_t separator = name.find(kSeparator);
    if (separator == std::string_view::npos) {
        return {std::string(kRootClassName), std::string(trimmed(name))};
    }
    return {std::string(trimmed(name.substr(0, separator))),
            std::string(trimmed(name.substr(separator + kSeparator.size())))};
}

// The opening of a testcase element up to its last attribute, without the closing ">".
std::string testcase_start(const JunitCaseName& case_name, std::string_view class_prefix,
                           double seconds) {
    return "<testcase classname=\"" + std::string(class_prefix) +
           xml_attribute_value(case_name.class_name) + "\" name=\"" +
           xml_attribute_value(case_name.name) + "\" time=\"" + json_float(seconds) + "\"";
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

JunitFormatter::JunitFormatter(Output& output, const RunOptions& options)
    : output_(output), options_(options) {}

Status JunitFormatter::discovery_start() {
    return {};
}

Status JunitFormatter::test_discovered(const TestDescriptor&, std::string_view) {
    return {};
}

Status JunitFormatter::discovery_finish(const ListingCounts&) {
    return {};
}

Status JunitFormatter::run_start(std::size_t, std::optional<std::uint64_t>) {
    return output_.write(kDeclaration);
}

Status JunitFormatter::test_start(const TestEntry&) {
    return {};
}

Status JunitFormatter::timeout_notice(const TestEntry&) {
    return {};
}

Status JunitFormatter::result(const TestEntry& entry, const TestOutcome& outcome,
                              std::optional<std::chrono::nanoseconds> exec_time,
                              std::string_view output, const RunTally&) {
    // Only a passing or failing test's output is written, and only its view stays valid.
    const bool output_written = outcome.kind == TestOutcome::Kind::ok ||
                                outcome.kind == TestOutcome::Kind::failed ||
                                outcome.kind == TestOutcome::Kind::failed_with_message;
    results_.push_back({entry.desc, outcome, exec_time.value_or(std::chrono::nanoseconds::zero()),
                        output_written ? output : std::string_view()});
    return {};
}

Status JunitFormatter::write_testcase(const StoredResult& stored) {
    const JunitCaseName case_name = junit_case_name(stored.desc);
    const double seconds = duration_seconds(stored.exec_time);
    std::string opening;
    bool with_output = false;
    switch (stored.outcome.kind) {
        case TestOutcome::Kind::ok:
            with_output = options_.show_output && !stored.output.empty();
            opening = testcase_start(case_name, "", seconds) + (with_output ? ">" : "/>");
            break;
        case TestOutcome::Kind::failed:
            opening = testcase_start(case_name, "", seconds) + "><failure type=\"assert\"/>";
            with_output = !stored.output.empty();
            break;
        case TestOutcome::Kind::failed_with_message:
            opening = testcase_start(case_name, "", seconds) + "><failure message=\"" +
                      xml_attribute_value(stored.outcome.message) + "\" type=\"assert\"/>";
            with_output = !stored.output.empty();
            break;
        case TestOutcome::Kind::time_limit_exceeded:
            return output_.write(testcase_start(case_name, "", seconds) +
                                 "><failure type=\"timeout\"/></testcase>");
        case TestOutcome::Kind::bench:
            return output_.write(
                testcase_start(case_name, "benchmark::", samples_sum(stored.outcome.bench)) +
                " />");
        case TestOutcome::Kind::ignored:
            return {};
    }
    if (Status written = output_.write(opening); !written) return written;
    if (with_output) {
        if (Status written = output_.write("<system-out>"); !written) return written;
        const auto write = [this](std::string_view text) { return output_.write(text); };
        if (Status written = xml_cdata_wrapped_in_pieces(stored.output, write); !written) {
            return written;
        }
        if (Status written = output_.write("</system-out>"); !written) return written;
    }
    if (stored.outcome.kind == TestOutcome::Kind::ok && !with_output) return {};
    return output_.write("</testcase>");
}

Result<bool> JunitFormatter::run_finish(const RunTally& tally) {
    const std::vector<StoredResult> results = std::exchange(results_, {});
    std::string suite_start =
        "<testsuites><testsuite name=\"test\" package=\"test\" id=\"0\" errors=\"0\"";
    suite_start += " failures=\"" + std::to_string(tally.failed) + "\"";
    suite_start += " tests=\"" + std::to_string(tally.total) + "\"";
    suite_start += " skipped=\"" + std::to_string(tally.ignored) + "\" >";
    if (Status written = output_.write(suite_start); !written) return written.error();
    for (const StoredResult& stored : results) {
        if (Status written = write_testcase(stored); !written) return written.error();
    }
    if (Status written = output_.write("<system-out/><system-err/></testsuite></testsuites>\n");
        !written) {
        return written.error();
    }
    return tally.failed == 0;
}

}  // namespace harness
