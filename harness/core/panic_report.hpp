#pragma once
// The report that every panic writes, on the panicking thread, before it unwinds:
//
//   \nthread '{name}' ({id}) panicked at {file}:{line}:{column}:\n{message}\n
//
// then, with backtraces off, the note on HARNESS_BACKTRACE after the first report of the
// process only, or, with backtraces on, a stack trace after every report. It goes into the
// calling thread's output capture when it has one, else to standard error (errors of that
// write are ignored). A process-wide lock keeps reports of different threads apart.
//
//   write_panic_report("boom", PanicLocation::from(SourceLocation::current()));
//   report_foreign_exception("std::runtime_error", "boom", {desc.source_path, 3, 1});

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include "harness/source_location.hpp"

namespace harness {

// Where a panic happened: a source_location, or a test's declaration for an exception that
// escaped it. `file` must outlive the call it is passed to.
struct PanicLocation {
    std::string_view file;
    std::size_t line = 0;
    std::size_t column = 0;

    static PanicLocation from(const SourceLocation& location) {
        return {location.file_name(), location.line(), location.column()};
    }
};

inline constexpr std::string_view kBacktraceNote =
    "note: run with `HARNESS_BACKTRACE=1` environment variable to display a backtrace\n";

// The first part of the report, for the thread `thread_name` (absent: "<unnamed>").
std::string panic_report_text(std::optional<std::string_view> thread_name, std::uint64_t thread_id,
                              std::string_view message, const PanicLocation& location);

// Writes the calling thread's report for `message`, with the note or the trace. Called by
// harness::panic before it throws.
void write_panic_report(std::string_view message, const PanicLocation& location);

// Writes the report of a failed check, where a panic's report would go, with "failed a check"
// in place of "panicked" and without the note or the trace: the thread goes on.
void write_check_report(std::string_view message, const PanicLocation& location);

// Writes the report of a warning (HARNESS_WARN), with "warned" in place of "panicked": the test
// neither fails nor stops.
void write_warning_report(std::string_view message, const PanicLocation& location);

// The message for a thrown object that is not a panic: "test threw an exception of type
// `{type}`: {what}", or without ": {what}" when it is no std::exception.
std::string foreign_exception_message(std::string_view type_name,
                                      std::optional<std::string_view> what);

// Writes the report for an exception other than a panic that escaped a test, located at the
// test's declaration, with the section it escaped from. Called by the runner on the test's
// thread.
void report_foreign_exception(std::string_view type_name, std::optional<std::string_view> what,
                              const PanicLocation& location);

// While one lives, panics of the calling thread write no report (they still count as its
// latest): harness::assert_panics expects them. Scopes nest.
class QuietPanicReports {
  public:
    QuietPanicReports();
    ~QuietPanicReports();
    QuietPanicReports(const QuietPanicReports&) = delete;
    QuietPanicReports& operator=(const QuietPanicReports&) = delete;
};

// The calling thread's latest report as written, its note or trace included; empty when it
// never panicked. The handler of a panic that cannot unwind moves it from the captured output
// to standard error.
std::string last_panic_report();

// The demangled type of the exception being handled ("std::runtime_error"), "<unknown>" when
// there is none. REQUIRES: called inside a catch block, or in a terminate handler.
std::string current_exception_type_name();

// Held while a report (with its note or trace) is written. Recursive, so that a thread that
// ends the process while writing a report can still take it.
std::recursive_mutex& panic_report_mutex();

}  // namespace harness
