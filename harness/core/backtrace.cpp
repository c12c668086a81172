#include "core/backtrace.hpp"

#include <algorithm>
#include <array>

namespace harness {
namespace {

// Frames above the code that panicked: taking the trace and writing the report.
constexpr std::array<std::string_view, 18> kMachineryPrefixes = {
    "boost::stacktrace::",
    "harness::platform::return_addresses",
    "harness::capture_backtrace",
    "harness::write_panic_report",
    "harness::report_foreign_exception",
    "harness::panic(",
    "harness::detail::assertion_failed",
    "harness::expect<",
    "harness::unwrap<",
    "harness::assert_eq<",
    "harness::assert_ne<",
    "harness::detail::compare",
    "harness::detail::fail(",
    "harness::assert_lt<",
    "harness::assert_le<",
    "harness::assert_gt<",
    "harness::assert_ge<",
    "harness::assert_near<",
};

// The first frame that belongs to the runner rather than to the test; it and every frame
// below it are left out of a short trace.
constexpr std::array<std::string_view, 2> kRunnerPrefixes = {
    "harness::call_test_function",
    "harness::platform::(anonymous namespace)::run_thread",
};

// Whether the frame's function is named by `prefix`, also behind the return type that a
// template's demangled name carries ("void harness::assert_eq<int, int>(...)").
bool names_function(std::string_view name, std::string_view prefix) {
    const std::size_t at = name.find(prefix);
    if (at == std::string_view::npos) return false;
    return at == 0 || (name[at - 1] == ' ' && at < name.find('('));
}

template <std::size_t N>
bool names_any(std::string_view name, const std::array<std::string_view, N>& prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](std::string_view prefix) { return names_function(name, prefix); });
}

}  // namespace

BacktraceStyle backtrace_style_from(std::optional<std::string_view> variable) {
    if (!variable || *variable == "0") return BacktraceStyle::off;
    if (*variable == "full") return BacktraceStyle::full;
    return BacktraceStyle::short_trace;
}

std::string format_backtrace(const std::vector<BacktraceFrame>& frames, BacktraceStyle style) {
    auto first = frames.begin();
    auto last = frames.end();
    if (style == BacktraceStyle::short_trace) {
        first = std::find_if_not(first, last, [](const BacktraceFrame& frame) {
            return names_any(frame.function, kMachineryPrefixes);
        });
        last = std::find_if(first, last, [](const BacktraceFrame& frame) {
            return names_any(frame.function, kRunnerPrefixes);
        });
    }
    std::string text = "stack backtrace:\n";
    std::size_t number = 0;
    for (auto frame = first; frame != last; ++frame, ++number) {
        std::string index = std::to_string(number);
        text += std::string(index.size() < 4 ? 4 - index.size() : 0, ' ') + index + ": ";
        text += frame->function.empty() ? "<unknown>" : frame->function;
        text += '\n';
        if (!frame->file.empty())
            text += "             at " + frame->file + ":" + std::to_string(frame->line) + "\n";
    }
    // Frames without names (return addresses only) cannot be told apart, so none is dropped.
    if (first != frames.begin() || last != frames.end())
        text +=
            "note: frames of the panic machinery and the runner are left out; set "
            "`HARNESS_BACKTRACE=full` to see them all.\n";
    return text;
}

}  // namespace harness
