#pragma once
// Choosing the formatter and the console output for a run or a listing.

#include <cstddef>
#include <memory>

#include "options/report_style_row.hpp"
#include "options/run_options.hpp"
#include "reports/formatter.hpp"
#include "reports/output.hpp"

namespace harness {

// Standard output: a terminal that can set colours (terminfo by TERM, or the built-in
// "cygwin" description under MSYSCON=mintty.exe), else plain standard output.
std::unique_ptr<Output> make_stdout_output();

// The row of the style `options.format` names; the first row when it names none.
const ReportStyle& chosen_style(const RunOptions& options);

// The formatter of `options.format` for a run. `name_width` is name_width() of the whole
// registered list; `parallel` is effective thread count > 1. `output` must outlive it.
std::unique_ptr<ReportFormatter> make_run_formatter(const RunOptions& options,
                                                    std::size_t name_width, Output& output,
                                                    bool use_colour, bool parallel);

// The formatter for a listing: the chosen style when it lists, else the first; never coloured.
std::unique_ptr<ReportFormatter> make_listing_formatter(const RunOptions& options, Output& output);

}  // namespace harness
