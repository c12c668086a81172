/*
 * Keeps the report styles as a constant array whose rows carry both the texts to show and the
 * function that builds the formatter.
 */
#include "reports/report_styles.hpp"

#include <array>
#include <memory>

#include "reports/formatter.hpp"
#include "reports/json_formatter.hpp"
#include "reports/junit_formatter.hpp"
#include "reports/pretty_formatter.hpp"
#include "reports/terse_formatter.hpp"

namespace harness {
namespace {

template <class Formatter>
std::unique_ptr<ReportFormatter> make(const FormatterConfig& config) {
    return std::make_unique<Formatter>(config);
}

// The size is written by hand: a fifth row does not compile until it is raised, and a row removed
// without lowering it leaves a default row at the end.
constexpr std::array<ReportStyle, 4> kReportStyles{{
    {.name = "pretty", .description = "Print verbose output", .make = &make<PrettyFormatter>},
    {.name = "terse",
     .description = "Display one character per test",
     .make = &make<TerseFormatter>},
    {.name = "json",
     .description = "Output a json document",
     .unstable = true,
     .make = &make<JsonFormatter>},
    {.name = "junit",
     .description = "Output a JUnit document",
     .unstable = true,
     .lists = false,
     .make = &make<JunitFormatter>},
}};

}  // namespace

ReportStyles report_styles() {
    return kReportStyles;
}

}  // namespace harness
