/*
 * Keeps one constant row per report style, pairing its command line words with a function that
 * builds its formatter.
 */
#include "reports/report_style_table.hpp"

#include <array>
#include <memory>

#include "reports/formatter.hpp"
#include "reports/json_formatter.hpp"
#include "reports/junit_formatter.hpp"
#include "reports/pretty_formatter.hpp"
#include "reports/terse_formatter.hpp"

namespace harness {
namespace {

// Gives every row a function pointer of one type, whichever formatter class it builds.
template <class Formatter>
std::unique_ptr<ReportFormatter> make(const FormatterConfig& config) {
    return std::make_unique<Formatter>(config);
}

// Row order is visible to users in the usage text. Initializers must follow the member order of
// ReportStyle, and a member left out keeps its default.
constexpr auto kReportStyles = std::to_array<ReportStyle>({
    {.name = "pretty", .description = "Print verbose output", .make = &make<PrettyFormatter>},
    {.name = "terse",
     .description = "Display one character per test",
     .quiet = true,
     .make = &make<TerseFormatter>},
    {.name = "json",
     .description = "Output a json document",
     .unstable = true,
     .document = true,
     .make = &make<JsonFormatter>},
    {.name = "junit",
     .description = "Output a JUnit document",
     .unstable = true,
     .document = true,
     .lists = false,
     .make = &make<JunitFormatter>},
});

}  // namespace

ReportStyles report_styles() {
    return kReportStyles;
}

}  // namespace harness
