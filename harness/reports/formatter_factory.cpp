#include "reports/formatter_factory.hpp"

#include "reports/console_sections.hpp"
#include "reports/json_formatter.hpp"
#include "reports/junit_formatter.hpp"
#include "reports/pretty_formatter.hpp"
#include "reports/terse_formatter.hpp"

namespace harness {

std::unique_ptr<ReportFormatter> make_run_formatter(const RunOptions& options, TestList tests,
                                                    Output& output, bool use_colour,
                                                    bool parallel) {
    switch (options.format) {
        case OutputFormat::pretty:
            return std::make_unique<PrettyFormatter>(output, use_colour, parallel,
                                                     name_width(tests), options.time_options);
        case OutputFormat::terse:
            return std::make_unique<TerseFormatter>(output, use_colour, parallel,
                                                    name_width(tests));
        case OutputFormat::json:
            return std::make_unique<JsonFormatter>(output, options);
        case OutputFormat::junit:
            return std::make_unique<JunitFormatter>(output, options);
    }
    return std::make_unique<PrettyFormatter>(output, use_colour, parallel, name_width(tests),
                                             options.time_options);
}

std::unique_ptr<ReportFormatter> make_listing_formatter(const RunOptions& options, Output& output) {
    constexpr bool kNoColour = false;
    constexpr bool kSerial = false;
    constexpr std::size_t kNoPadding = 0;
    switch (options.format) {
        case OutputFormat::terse:
            return std::make_unique<TerseFormatter>(output, kNoColour, kSerial, kNoPadding);
        case OutputFormat::json:
            return std::make_unique<JsonFormatter>(output, options);
        case OutputFormat::pretty:
        case OutputFormat::junit:
            break;
    }
    return std::make_unique<PrettyFormatter>(output, kNoColour, kSerial, kNoPadding, std::nullopt);
}

}  // namespace harness
