#include "reports/formatter_factory.hpp"

#include "reports/console_sections.hpp"
#include "reports/json_formatter.hpp"
#include "reports/junit_formatter.hpp"
#include "reports/pretty_formatter.hpp"
#include "reports/terse_formatter.hpp"

namespace harness {
namespace {

std::unique_ptr<ReportFormatter> make_formatter(OutputFormat format,
                                                const FormatterConfig& config) {
    switch (format) {
        case OutputFormat::pretty:
            break;
        case OutputFormat::terse:
            return std::make_unique<TerseFormatter>(config);
        case OutputFormat::json:
            return std::make_unique<JsonFormatter>(config);
        case OutputFormat::junit:
            return std::make_unique<JunitFormatter>(config);
    }
    return std::make_unique<PrettyFormatter>(config);
}

}  // namespace

std::unique_ptr<ReportFormatter> make_run_formatter(const RunOptions& options, TestList tests,
                                                    Output& output, bool use_colour,
                                                    bool parallel) {
    return make_formatter(options.format, {.output = output,
                                           .use_colour = use_colour,
                                           .parallel = parallel,
                                           .name_width = name_width(tests),
                                           .time_options = options.time_options,
                                           .show_output = options.show_output});
}

std::unique_ptr<ReportFormatter> make_listing_formatter(const RunOptions& options, Output& output) {
    // A listing is never coloured or padded; a style that lists nothing of its own lists as
    // the pretty report does.
    const OutputFormat format =
        options.format == OutputFormat::junit ? OutputFormat::pretty : options.format;
    return make_formatter(format, {.output = output, .show_output = options.show_output});
}

}  // namespace harness
