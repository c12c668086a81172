#include "core/panic_report.hpp"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string_view>
#include <typeinfo>

#include "core/backtrace.hpp"
#include "core/capture.hpp"
#include "core/debugger_stop.hpp"
#include "core/sections.hpp"
#include "core/setting_names.hpp"
#include "harness/value_text.hpp"
#include "platform/environment.hpp"
#include "platform/thread.hpp"

namespace harness {
namespace {

constexpr std::size_t kReportBufferBytes = 512;

// Claimed by the first report of the process, whichever thread writes it.
std::atomic<bool> g_first_report_written{false};

// The calling thread's latest report as it was written, with its note or trace, for a panic
// that cannot unwind.
thread_local std::string t_last_report;

// The number of QuietPanicReports scopes alive on this thread.
thread_local int t_quiet_scopes = 0;

// Where this thread's report goes: its capture, else standard error.
class ReportSink {
  public:
    ReportSink() : capture_(current_capture()) {}

    void write(std::string_view text) const {
        if (capture_)
            append_to_capture(*capture_, text);
        else
            static_cast<void>(platform::write_stderr(text));
    }

  private:
    SharedOutputBuffer capture_;
};

// Gathers the pieces of a report in a fixed buffer and writes them with one write; once a
// piece does not fit, what was gathered and every later piece is written directly.
class ReportWriter {
  public:
    explicit ReportWriter(const ReportSink& sink) : sink_(sink) {}

    ReportWriter& operator<<(std::string_view piece) {
        if (!direct_ && piece.size() <= kReportBufferBytes - used_) {
            piece.copy(buffer_ + used_, piece.size());
            used_ += piece.size();
            return *this;
        }
        flush();
        direct_ = true;
        sink_.write(piece);
        return *this;
    }

    void flush() {
        if (used_ > 0) sink_.write(std::string_view(buffer_, used_));
        used_ = 0;
    }

  private:
    const ReportSink& sink_;
    char buffer_[kReportBufferBytes];
    std::size_t used_ = 0;
    bool direct_ = false;
};

constexpr std::string_view kPanicked = "panicked";
constexpr std::string_view kFailedCheck = "failed a check";
constexpr std::string_view kWarned = "warned";

template <class Out>
void put_report(Out& out, std::optional<std::string_view> thread_name, std::uint64_t thread_id,
                std::string_view message, const PanicLocation& location,
                std::string_view what_happened = kPanicked) {
    const std::string id = std::to_string(thread_id);
    const std::string line = std::to_string(location.line);
    const std::string column = std::to_string(location.column);
    out << "\nthread '" << thread_name.value_or("<unnamed>") << "' (" << id << ") " << what_happened
        << " at " << location.file << ":" << line << ":" << column << ":\n"
        << message << "\n";
}

struct StringOut {
    std::string text;
    StringOut& operator<<(std::string_view piece) {
        text += piece;
        return *this;
    }
};

// Read once per process, at the first report.
BacktraceStyle configured_backtrace_style() {
    static const BacktraceStyle style = [] {
        std::optional<std::string> value = platform::env_var(kBacktraceVariable);
        return backtrace_style_from(value ? std::optional<std::string_view>(*value) : std::nullopt);
    }();
    return style;
}

}  // namespace

std::string panic_report_text(std::optional<std::string_view> thread_name, std::uint64_t thread_id,
                              std::string_view message, const PanicLocation& location) {
    StringOut out;
    put_report(out, thread_name, thread_id, message, location);
    return std::move(out.text);
}

std::recursive_mutex& panic_report_mutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

void write_panic_report(std::string_view message, const PanicLocation& location) {
    // Taken before the lock: a panic while another is unwinding this thread's stack.
    const bool nested = std::uncaught_exceptions() > 0;
    const std::optional<std::string_view> name = platform::current_thread_name();
    const std::uint64_t id = platform::current_thread_id();
    t_last_report = panic_report_text(name, id, message, location);
    if (t_quiet_scopes > 0) return;

    const ReportSink sink;
    std::lock_guard<std::recursive_mutex> hold(panic_report_mutex());
    const BacktraceStyle configured = configured_backtrace_style();
    const bool first = !g_first_report_written.exchange(true);
    ReportWriter writer(sink);
    put_report(writer, name, id, message, location);
    writer.flush();
    const BacktraceStyle style = nested ? BacktraceStyle::full : configured;
    std::string trailer;
    if (style != BacktraceStyle::off)
        trailer = format_backtrace(capture_backtrace(), style);
    else if (first)
        trailer = kBacktraceNote;
    sink.write(trailer);
    t_last_report += trailer;
    stop_in_debugger_when_asked();
}

namespace {

void write_going_on_report(std::string_view message, const PanicLocation& location,
                           std::string_view what_happened) {
    const ReportSink sink;
    std::lock_guard<std::recursive_mutex> hold(panic_report_mutex());
    ReportWriter writer(sink);
    put_report(writer, platform::current_thread_name(), platform::current_thread_id(), message,
               location, what_happened);
    writer.flush();
}

}  // namespace

void write_check_report(std::string_view message, const PanicLocation& location) {
    write_going_on_report(message, location, kFailedCheck);
    stop_in_debugger_when_asked();
}

void write_warning_report(std::string_view message, const PanicLocation& location) {
    write_going_on_report(message, location, kWarned);
}

std::string foreign_exception_message(std::string_view type_name,
                                      std::optional<std::string_view> what) {
    std::string message = "test threw an exception of type `" + std::string(type_name) + "`";
    if (what) message += ": " + std::string(*what);
    return message;
}

void report_foreign_exception(std::string_view type_name, std::optional<std::string_view> what,
                              const PanicLocation& location) {
    write_panic_report(with_section(foreign_exception_message(type_name, what)), location);
}

QuietPanicReports::QuietPanicReports() {
    ++t_quiet_scopes;
}

QuietPanicReports::~QuietPanicReports() {
    --t_quiet_scopes;
}

std::string last_panic_report() {
    return t_last_report;
}

std::string current_exception_type_name() {
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (type == nullptr) return "<unknown>";
    // Memory may be gone: an allocation failure is named without the demangler, which allocates,
    // and which some standard libraries end the process in when an allocation fails.
    if (std::string_view(type->name()) == "St9bad_alloc") return "std::bad_alloc";
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type->name());
}

}  // namespace harness
