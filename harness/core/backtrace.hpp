#pragma once
// Stack traces of a panicking thread, as the panic report shows them.
//
//   std::string trace = format_backtrace(capture_backtrace(), BacktraceStyle::short_trace);
//
// Layout: a "stack backtrace:" line, then one numbered entry per frame, its function's
// demangled name and, below it, the source file and line when the build recorded them:
//
//   stack backtrace:
//      0: my_test_body()
//                at tests/mine.cpp:12
//      1: main
//
// The short style leaves out the frames of the panic machinery at the top and those of the
// runner and the thread start below the test's own code.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harness {

enum class BacktraceStyle { off, short_trace, full };

// What the backtrace variable asks for: unset or "0" off, "full" full, anything else short.
BacktraceStyle backtrace_style_from(std::optional<std::string_view> variable);

struct BacktraceFrame {
    std::string function;  // empty when the name is unknown
    std::string file;      // empty when the build recorded no source position
    std::size_t line = 0;
};

// The calling thread's stack, innermost frame first.
std::vector<BacktraceFrame> capture_backtrace();

// The trace in the layout above, ending with a newline. REQUIRES: style is not off.
std::string format_backtrace(const std::vector<BacktraceFrame>& frames, BacktraceStyle style);

}  // namespace harness
