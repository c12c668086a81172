#pragma once
// A report style's row: the name --format takes, the line the usage text gives it, everything
// the harness decides by the style outside its formatter, and the factory of its formatter. The
// table belongs to the reports folder, which makes the formatters
// (reports/report_style_table.hpp); the harness entry hands it to the command line, so the
// parser, the usage text, the factory and the run all read the same rows, no code compares a
// style's name, and a new style is one row.
//
//   const ReportStyle* style = find_style(styles, "terse");
//   style_hint(styles) == "pretty|terse|json|junit"

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace harness {

// Made by the reports folder; only their names are needed here.
class ReportFormatter;
struct FormatterConfig;

using FormatterFactory = std::unique_ptr<ReportFormatter> (*)(const FormatterConfig& config);

struct ReportStyle {
    std::string_view name;
    std::string_view description;  // after "{name} = " under --format in the usage text
    bool unstable = false;         // accepted only with -Z unstable-options
    bool quiet = false;            // the style -q and --quiet choose
    // Standard output holds one document of this style, which a program parses: while capture
    // is on, nothing else may write there during the run.
    bool document = false;
    bool lists = true;  // lists in its own style; else as the first style does
    FormatterFactory make = nullptr;
};

// The first style is the default.
using ReportStyles = std::span<const ReportStyle>;

// Null when no style has the name.
const ReportStyle* find_style(ReportStyles styles, std::string_view name);
// The style -q chooses: the first quiet one, else the first.
const ReportStyle& quiet_style(ReportStyles styles);

// The names joined by "|", as the usage text hints at --format's value.
std::string style_hint(ReportStyles styles);
// The names as a sentence lists them: "pretty, terse, json or junit".
std::string style_choices(ReportStyles styles);
// The description of --format: a header line, then "{name} = {description}" per style, each
// but the last ended by ";".
std::string style_description(ReportStyles styles);

}  // namespace harness
