#pragma once
// The run's report when the process ends in the middle of it: a fatal signal on any thread, a
// test that calls exit or quick_exit, or a termination request (SIGTERM, SIGINT, SIGHUP). Such an
// end cannot wait for results, so the report is prepared beforehand: after every run event the
// report driver publishes what the chosen format still has to write if the run ended now, and every
// running test registers its capture. The report is then written with plain writes and no
// allocation, as a signal handler must.
//
//   install_fatal_report();                          // once, on the main thread
//   publish_fatal_report({running_names, epilogue}); // after every run event
//   withdraw_fatal_report();                         // the run is over: exits are normal again
//
// On standard error it names the thread that ended the run and every running test, then
// writes each running test's captured output; on standard output what the chosen format still
// has to write, with the reason at each of its reason places. An exit ends the process with
// status 101, a signal with the signal's own status.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/capture.hpp"
#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "platform/utf8.hpp"

namespace harness {

// How a captured output is shown: its bytes handed to `take` run by run as they are decoded
// and escaped, allocating nothing (the report may be written by a signal handler).
using CapturedForm = void (*)(std::string_view bytes, platform::TextRunSink take, void* context);

// The reason of the end ("fatal signal SIGSEGV", "process exit") is known only when the report
// is written, so a published text holds a place for it, as for a long captured output, and no
// text that a test made is ever taken for it. The place's form writes the reason of the report
// being written; outside one (in a test of a formatter), its bytes: kFatalReasonStandIn, the
// message of a test that a fatal end ended.
inline constexpr std::string_view kFatalReasonStandIn = "[[the fatal end's reason]]";
void fatal_reason_form(std::string_view stand_in, platform::TextRunSink take, void* context);

// The run's time at the end is known only then too. These forms write the seconds from the run's
// start (set_fatal_report_run_start) to the report, with 2 or 3 decimals or as a JSON float
// (at most 9 decimals, no trailing zero); outside a report, or before the start is set, their
// bytes: the time as it stood when the text was made.
void run_time_2_decimals_form(std::string_view stand_in, platform::TextRunSink take, void* context);
void run_time_3_decimals_form(std::string_view stand_in, platform::TextRunSink take, void* context);
void run_time_json_form(std::string_view stand_in, platform::TextRunSink take, void* context);
// The start of the run whose time a fatal report shows.
void set_fatal_report_run_start(platform::Instant start);

// A test's captured output that a report text shows without holding a copy: its form goes at
// `offset` in the text. The bytes belong to the run's tally, which keeps them unchanged for as
// long as the report is published.
struct CapturedOutputPlace {
    std::size_t offset;
    std::string_view bytes;
    CapturedForm form;
};

// A captured output at least this long is shown from the tally's bytes. A shorter one may live
// in a string's own storage, which moves with the string, so it is copied into the text.
inline constexpr std::size_t kViewedOutputBytes = 4096;

// A report text and the captured outputs shown in it, by offset.
struct TextWithOutputs {
    std::string text;
    std::vector<CapturedOutputPlace> outputs;
    // The bytes of places that have no captured output to view (a run time's stand-in), shared
    // by every copy so that the places' views stay valid.
    std::vector<std::shared_ptr<const std::string>> kept_bytes;

    // A place of `form` at `offset`, showing `stand_in` outside a report.
    void place(std::size_t offset, CapturedForm form, std::string_view stand_in) {
        kept_bytes.push_back(std::make_shared<const std::string>(stand_in));
        outputs.push_back({offset, *kept_bytes.back(), form});
    }
};

struct HistoryNode;

// Texts shared by every publication of one run (a style that writes its results only at the
// end keeps them here): appended, never changed, so that a report can read the first ones while
// more are added, and no publication copies them.
class ReportHistory {
  public:
    ReportHistory() = default;
    // Frees the texts, unless a report that may read them is being written.
    ~ReportHistory();
    ReportHistory(const ReportHistory&) = delete;
    ReportHistory& operator=(const ReportHistory&) = delete;

    void append(TextWithOutputs text);
    std::size_t size() const { return size_; }
    // The first `count` texts, in order (at most size()); not for a signal handler.
    std::vector<const TextWithOutputs*> texts(std::size_t count) const;
    const HistoryNode* first() const { return first_; }

  private:
    HistoryNode* first_ = nullptr;
    HistoryNode* last_ = nullptr;
    std::size_t size_ = 0;
};

struct FatalReportTexts {
    std::string running_tests;  // one line per running test: "    {name}\n"
    // Standard output gets, in order: the head, the history's first `history_count` texts
    // (none without a history), the epilogue with the reason at its places.
    TextWithOutputs head;
    const ReportHistory* history = nullptr;
    std::size_t history_count = 0;
    TextWithOutputs epilogue;
};

// The reason a fatal report gives for an exit during the run.
inline constexpr std::string_view kExitReason = "process exit";
// A termination request's reason: this, then the request's signal ("SIGTERM").
inline constexpr std::string_view kTerminationReasonPrefix = "terminated by signal ";

// Where a publication goes: standard output, or the JUnit file that XML_OUTPUT_FILE names
// (set_fatal_report_file), whose document a fatal end completes too.
enum class FatalReportTarget { standard_output, junit_file };

// The open file a junit_file publication is written to; null for none. The file must stay
// open while a junit_file publication stands.
void set_fatal_report_file(const platform::OutputFile* file);

// Sets the fatal-signal reporter, the exit and quick-exit handlers and the termination-request
// clean-up, once per process.
void install_fatal_report();

// From now on a fatal end writes these texts (a copy is kept for ever, the process being about
// to end when it is read).
// Standard error gets the standard output publication's running tests only.
void publish_fatal_report(FatalReportTexts texts,
                          FatalReportTarget target = FatalReportTarget::standard_output);
// A fatal end writes nothing more of the run there; without any, an exit is an ordinary one.
void withdraw_fatal_report(FatalReportTarget target = FatalReportTarget::standard_output);

// Holds a fatal report back while the report driver writes to standard output, so the
// report never cuts into one of its lines; the report waits a bounded time for it.
class ReportWriteSection {
  public:
    ReportWriteSection();
    ~ReportWriteSection();
    ReportWriteSection(const ReportWriteSection&) = delete;
    ReportWriteSection& operator=(const ReportWriteSection&) = delete;
};

struct CaptureRecord;

// Makes a running test's capture part of a fatal report for the scope's lifetime.
class RegisteredCapture {
  public:
    RegisteredCapture(std::string_view test_name, OutputBuffer& buffer);
    ~RegisteredCapture();
    RegisteredCapture(const RegisteredCapture&) = delete;
    RegisteredCapture& operator=(const RegisteredCapture&) = delete;

  private:
    CaptureRecord* record_;
    std::size_t slot_;
};

// Writes the report (the parts published so far) and returns; what ends the process is the
// caller's. Signal-safe. Exposed for tests.
void write_fatal_report(std::string_view reason, std::string_view thread_name,
                        std::uint64_t thread_id);

}  // namespace harness
