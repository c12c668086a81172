#include "execution/fatal_report.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "execution/forked_child.hpp"
#include "platform/clock.hpp"
#include "platform/environment.hpp"
#include "platform/fatal_signal.hpp"
#include "platform/termination_request.hpp"
#include "platform/thread.hpp"

namespace harness {

// A capture as the report reads it: the header line is made at registration, the text is read
// in place (a concurrent write may leave it half written, never unreadable: the write of bytes
// that are gone fails harmlessly).
struct CaptureRecord {
    std::string header;  // "\n---- {name} stdout ----\n"
    const CapturedText* text;
};

struct HistoryNode {
    TextWithOutputs text;
    std::atomic<HistoryNode*> next{nullptr};
};

namespace {

constexpr int kExitStatus = 101;
constexpr std::size_t kCaptureSlots = 1024;
constexpr std::chrono::seconds kWriteSectionWait{2};

// What a fatal end writes; published whole and never changed afterwards.
struct Published {
    std::string running_tests;
    TextWithOutputs head;
    const HistoryNode* history = nullptr;  // the first of `history_count`
    std::size_t history_count = 0;
    TextWithOutputs epilogue;
};

// By target: standard output, the JUnit file.
std::array<std::atomic<const Published*>, 2> g_published{};
std::atomic<const platform::OutputFile*> g_report_file{nullptr};
// While the report writes the JUnit file's part: that file; else null, for standard output.
const platform::OutputFile* g_writing_file = nullptr;

std::atomic<const Published*>& published_for(FatalReportTarget target) {
    return g_published[target == FatalReportTarget::standard_output ? 0 : 1];
}

bool anything_published() {
    return g_published[0].load() != nullptr || g_published[1].load() != nullptr;
}
std::array<std::atomic<CaptureRecord*>, kCaptureSlots> g_captures{};
// Held by the report driver while it writes; taken for good by a fatal report.
std::atomic<std::uint64_t> g_write_section_owner{0};
std::atomic<bool> g_reporting{false};
// The reason of the report being written, for its reason places; empty outside one. Only the
// reporting thread, which holds g_reporting, sets it.
std::string_view g_reason;
// The run's start in monotonic-clock nanoseconds; 0 until it is set.
std::atomic<std::int64_t> g_run_start_ns{0};

void write_error(std::string_view text) {
    platform::write_signal_safe(platform::StandardStream::error, text.data(), text.size());
}

void write_output(std::string_view text) {
    if (g_writing_file != nullptr)
        g_writing_file->write_signal_safe(text);
    else
        platform::write_signal_safe(platform::StandardStream::output, text.data(), text.size());
}

// A captured output in its form, gathered in a buffer of static storage (the report may run
// on a small signal stack, and may not allocate) and written when it is full.
void write_captured_output(const CapturedOutputPlace& place) {
    struct Gathered {
        std::array<char, 64 * 1024> bytes;
        std::size_t used = 0;
        void flush() {
            write_output({bytes.data(), used});
            used = 0;
        }
    };
    static Gathered gathered;
    place.form(
        place.bytes,
        [](std::string_view run, void* context) {
            Gathered& into = *static_cast<Gathered*>(context);
            if (run.size() > into.bytes.size() - into.used) into.flush();
            if (run.size() >= into.bytes.size()) {
                write_output(run);
                return;
            }
            run.copy(into.bytes.data() + into.used, run.size());
            into.used += run.size();
        },
        &gathered);
    gathered.flush();
}

// The text with its captured outputs, and the reason, at their places.
void write_text_with_outputs(const TextWithOutputs& shown) {
    const std::string_view text = shown.text;
    std::size_t written = 0;
    for (const CapturedOutputPlace& place : shown.outputs) {
        write_output(text.substr(written, place.offset - written));
        write_captured_output(place);
        written = place.offset;
    }
    write_output(text.substr(written));
}

// What the published document still has to write.
void write_document(const Published& published) {
    write_text_with_outputs(published.head);
    const HistoryNode* node = published.history;
    for (std::size_t i = 0; i < published.history_count && node != nullptr; ++i) {
        write_text_with_outputs(node->text);
        node = node->next.load();
    }
    write_text_with_outputs(published.epilogue);
}

// Written into a caller's buffer, as the handler may not allocate.
std::string_view decimal(std::uint64_t value, std::array<char, 20>& digits) {
    std::size_t start = digits.size();
    do {
        digits[--start] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return {digits.data() + start, digits.size() - start};
}

// Waits, a bounded time, for the report driver to end its write; the section is then the
// report's for good. The driver's own thread takes it at once.
void take_write_section(std::uint64_t self) {
    const platform::Instant give_up = platform::monotonic_now() + kWriteSectionWait;
    for (;;) {
        std::uint64_t owner = 0;
        if (g_write_section_owner.compare_exchange_strong(owner, self) || owner == self) return;
        if (platform::monotonic_now() >= give_up) return;
        platform::sleep_ms(1);
    }
}

void write_captures() {
    for (const std::atomic<CaptureRecord*>& slot : g_captures) {
        const CaptureRecord* record = slot.load();
        if (record == nullptr) continue;
        const CapturedText* text = record->text;
        if (text->empty()) continue;
        write_error(record->header);
        text->each_piece([](const char* data, std::size_t size) {
            platform::write_signal_safe(platform::StandardStream::error, data, size);
        });
    }
}

void on_fatal_signal(const platform::FatalEvent& event) {
    if (in_forked_child()) return;
    std::array<char, 64> reason{};
    constexpr std::string_view kPrefix = "fatal signal ";
    const std::size_t name_bytes =
        std::min(event.signal_name.size(), reason.size() - kPrefix.size());
    kPrefix.copy(reason.data(), kPrefix.size());
    event.signal_name.copy(reason.data() + kPrefix.size(), name_bytes);
    write_fatal_report({reason.data(), kPrefix.size() + name_bytes}, event.thread_name,
                       event.thread_id);
}

void on_exit() {
    if (in_forked_child()) return;
    if (!anything_published() || !platform::enter_fatal_report()) return;
    write_fatal_report(kExitReason, platform::current_thread_name().value_or("<unknown>"),
                       platform::current_thread_id());
    platform::exit_now(kExitStatus);
}

// The thread that installed the report, the process's main one, which a termination request
// addressed to the whole process names.
std::atomic<std::uint64_t> g_main_thread_id{0};

// A termination request during the run completes the report as a crash does, with the request
// for the reason; the request then ends the process by its signal. Runs on the request's own
// thread, after the clean-ups of tests that were registered later.
void on_termination_request() {
    if (in_forked_child()) return;
    if (!anything_published() || !platform::enter_fatal_report()) return;
    const std::string reason =
        std::string(kTerminationReasonPrefix) + std::string(platform::termination_request_name());
    write_fatal_report(reason, "main", g_main_thread_id.load());
}

// A report sets g_reporting before it reads g_published, and the publisher exchanges
// g_published before it reads g_reporting; both in sequential order, so a report either reads
// the new texts or is seen here, and then the old ones are kept for it.
void retire(const Published* old) {
    if (!g_reporting.load()) delete old;
}

}  // namespace

void install_fatal_report() {
    static std::once_flag once;
    std::call_once(once, [] {
        remember_harness_process();
        g_main_thread_id.store(platform::current_thread_id());
        platform::set_fatal_reporter(on_fatal_signal);
        platform::call_at_exit(on_exit);
        platform::on_termination_request(on_termination_request);
    });
}

void set_fatal_report_file(const platform::OutputFile* file) {
    g_report_file.store(file);
}

void publish_fatal_report(FatalReportTexts texts, FatalReportTarget target) {
    retire(published_for(target).exchange(new Published{
        std::move(texts.running_tests), std::move(texts.head),
        texts.history != nullptr ? texts.history->first() : nullptr,
        texts.history != nullptr ? texts.history_count : 0, std::move(texts.epilogue)}));
}

void withdraw_fatal_report(FatalReportTarget target) {
    retire(published_for(target).exchange(nullptr));
}

ReportHistory::~ReportHistory() {
    if (g_reporting.load()) return;
    for (HistoryNode* node = first_; node != nullptr;) {
        HistoryNode* next = node->next.load();
        delete node;
        node = next;
    }
}

void ReportHistory::append(TextWithOutputs text) {
    auto* node = new HistoryNode{std::move(text)};
    if (last_ == nullptr)
        first_ = node;
    else
        last_->next.store(node);
    last_ = node;
    ++size_;
}

std::vector<const TextWithOutputs*> ReportHistory::texts(std::size_t count) const {
    std::vector<const TextWithOutputs*> texts;
    for (const HistoryNode* node = first_; node != nullptr && texts.size() < count;
         node = node->next.load())
        texts.push_back(&node->text);
    return texts;
}

ReportWriteSection::ReportWriteSection() {
    const std::uint64_t self = platform::current_thread_id();
    std::uint64_t owner = 0;
    // A fatal report owns it for good once it took it: the process is ending.
    while (!g_write_section_owner.compare_exchange_weak(owner, self)) {
        owner = 0;
        std::this_thread::yield();
    }
}

ReportWriteSection::~ReportWriteSection() {
    g_write_section_owner.store(0);
}

RegisteredCapture::RegisteredCapture(std::string_view test_name, OutputBuffer& buffer)
    : record_(nullptr), slot_(kCaptureSlots) {
    auto guard = buffer.lock();
    const CapturedText* text = guard.ok() ? &**guard : &*guard.error().guard;
    record_ = new CaptureRecord{"\n---- " + std::string(test_name) + " stdout ----\n", text};
    for (std::size_t i = 0; i < kCaptureSlots; ++i) {
        CaptureRecord* empty = nullptr;
        if (g_captures[i].compare_exchange_strong(empty, record_)) {
            slot_ = i;
            return;
        }
    }
}

RegisteredCapture::~RegisteredCapture() {
    if (slot_ < kCaptureSlots) g_captures[slot_].store(nullptr);
    // A report that is being written may still read the capture; it ends the process.
    while (g_reporting.load()) platform::sleep_ms(1000);
    delete record_;
}

void fatal_reason_form(std::string_view stand_in, platform::TextRunSink take, void* context) {
    take(g_reason.empty() ? stand_in : g_reason, context);
}

namespace {

// The seconds since the run's start with `decimals` decimals (0 to 9), trailing zeros dropped
// with `trim` (and the point with them); `stand_in` outside a report.
void write_run_time(int decimals, bool trim, std::string_view stand_in, platform::TextRunSink take,
                    void* context) {
    const std::int64_t start = g_run_start_ns.load();
    if (g_reason.empty() || start == 0) return take(stand_in, context);
    const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 platform::monotonic_now().time_since_epoch())
                                 .count();
    std::uint64_t scale = 1;
    for (int i = decimals; i < 9; ++i) scale *= 10;
    const std::uint64_t elapsed = now > start ? static_cast<std::uint64_t>(now - start) : 0;
    const std::uint64_t rounded = (elapsed + scale / 2) / scale;
    std::uint64_t unit = 1;
    for (int i = 0; i < decimals; ++i) unit *= 10;
    std::array<char, 20> digits{};
    std::array<char, 16> fraction{};
    std::size_t length = static_cast<std::size_t>(decimals);
    std::uint64_t rest = rounded % unit;
    for (std::size_t i = length; i > 0; --i) {
        fraction[i - 1] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    while (trim && length > 0 && fraction[length - 1] == '0') --length;
    take(decimal(rounded / unit, digits), context);
    if (length == 0) return;
    take(".", context);
    take({fraction.data(), length}, context);
}

}  // namespace

void run_time_2_decimals_form(std::string_view stand_in, platform::TextRunSink take,
                              void* context) {
    write_run_time(2, false, stand_in, take, context);
}

void run_time_3_decimals_form(std::string_view stand_in, platform::TextRunSink take,
                              void* context) {
    write_run_time(3, false, stand_in, take, context);
}

void run_time_json_form(std::string_view stand_in, platform::TextRunSink take, void* context) {
    write_run_time(9, true, stand_in, take, context);
}

void set_fatal_report_run_start(platform::Instant start) {
    g_run_start_ns.store(
        std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count());
}

void write_fatal_report(std::string_view reason, std::string_view thread_name,
                        std::uint64_t thread_id) {
    g_reporting.store(true);
    const std::uint64_t self = platform::current_thread_id();
    take_write_section(self);
    const Published* published = g_published[0].load();
    std::array<char, 20> digits{};
    write_error("\nthread '");
    write_error(thread_name);
    write_error("' (");
    write_error(decimal(thread_id, digits));
    write_error(") ended the run with ");
    write_error(reason);
    if (published == nullptr) {
        write_error("\n");
    } else {
        write_error("; tests running:\n");
        write_error(published->running_tests);
        write_captures();
        g_reason = reason;
        write_document(*published);
    }
    const Published* for_file = g_published[1].load();
    g_writing_file = g_report_file.load();
    g_reason = reason;
    if (for_file != nullptr && g_writing_file != nullptr) write_document(*for_file);
    g_writing_file = nullptr;
    g_reason = {};
}

}  // namespace harness
