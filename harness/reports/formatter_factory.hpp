#pragma once
// Choosing the formatter and the console output for a run or a listing.

#include <cstddef>
#include <memory>

#include "options/run_options.hpp"
#include "reports/formatter.hpp"
#include "reports/output.hpp"

namespace harness {

// Standard output: a terminal that can set colours (terminfo by TERM, or the built-in
// "cygwin" description under MSYSCON=mintty.exe), else plain standard output.
std::unique_ptr<Output> make_stdout_output();

// The formatter of `options.format` for a run. `name_width` is name_width() of the whole
// registered list, measured once per run (the fatal report makes a formatter after every run
// event); `parallel` is effective thread count > 1. `output` must outlive it.
std::unique_ptr<ReportFormatter> make_run_formatter(const RunOptions& options,
                                                    std::size_t name_width, Output& output,
                                                    bool use_colour, bool parallel);

// The formatter for a listing: the chosen style when it lists (every style but junit), else
// the first (pretty); never coloured.
std::unique_ptr<ReportFormatter> make_listing_formatter(const RunOptions& options, Output& output);

}  // namespace harness
