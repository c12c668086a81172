/*
 * Picks a row of the style table by the format's name and lets that row make the formatter. Runs
 * and listings share the lookup, but a listing replaces a style that cannot list.
 */
#include "reports/formatter_factory.hpp"

#include "reports/report_style_table.hpp"

namespace harness {

const ReportStyle& chosen_style(const RunOptions& options) {
    // An unknown format name falls back to the first row, so callers get a usable style without a
    // null check; the table must therefore have at least one row.
    const ReportStyles styles = report_styles();
    const ReportStyle* style = find_style(styles, options.format);
    return style != nullptr ? *style : styles.front();
}

std::unique_ptr<ReportFormatter> make_run_formatter(const RunOptions& options,
                                                    std::size_t name_width, Output& output,
                                                    bool use_colour, bool parallel) {
    return chosen_style(options).make({.output = output,
                                       .use_colour = use_colour,
                                       .parallel = parallel,
                                       .name_width = name_width,
                                       .time_options = options.time_options,
                                       .show_output = options.show_output});
}

std::unique_ptr<ReportFormatter> make_listing_formatter(const RunOptions& options, Output& output) {
    // A listing is never coloured or padded.
    const ReportStyle& chosen = chosen_style(options);
    const ReportStyle& style = chosen.lists ? chosen : report_styles().front();
    // Colour, parallel and name width stay at their FormatterConfig defaults: false, false and 0.
    return style.make({.output = output, .show_output = options.show_output});
}

}  // namespace harness
