/*
 * Looks up rows and builds usage and error texts from whatever styles the caller passes. The
 * lookups return the caller's own rows, not copies, so their results live only as long as the
 * table behind the span.
 */
#include "options/report_style_row.hpp"

namespace harness {

const ReportStyle* find_style(ReportStyles styles, std::string_view name) {
    for (const ReportStyle& style : styles)
        if (style.name == name) return &style;
    return nullptr;
}

// The span must not be empty, as the fallback takes its first row.
const ReportStyle& quiet_style(ReportStyles styles) {
    for (const ReportStyle& style : styles)
        if (style.quiet) return style;
    return styles.front();
}

std::string style_hint(ReportStyles styles) {
    std::string hint;
    for (const ReportStyle& style : styles) {
        if (!hint.empty()) hint += '|';
        hint += style.name;
    }
    return hint;
}

std::string style_choices(ReportStyles styles) {
    std::string choices;
    for (std::size_t i = 0; i < styles.size(); ++i) {
        // The separator goes before a name and depends on whether that name is the last: three
        // rows give "a, b or c", two give "a or b".
        if (i > 0) choices += i + 1 == styles.size() ? " or " : ", ";
        choices += styles[i].name;
    }
    return choices;
}

std::string style_description(ReportStyles styles) {
    std::string description = "Configure formatting of output:\n";
    for (std::size_t i = 0; i < styles.size(); ++i) {
        description += std::string(styles[i].name) + " = " + std::string(styles[i].description);
        description += i + 1 == styles.size() ? "\n" : ";\n";
    }
    return description;
}

}  // namespace harness
