#include "execution/fatal_report.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.hpp"
#include "platform/environment.hpp"
#include "platform/fatal_signal.hpp"
#include "platform/thread.hpp"
#include "platform/utf8.hpp"

namespace harness {

// A capture as the report reads it: the header line is made at registration, the text is read
// in place (a concurrent write may leave it half written, never unreadable: the write of bytes
// that are gone fails harmlessly).
struct CaptureRecord {
    std::string header;  // "\n---- {name} stdout ----\n"
    const CapturedText* text;
};

struct HistoryNode {
    std::string text;
    std::atomic<HistoryNode*> next{nullptr};
};

namespace {

constexpr int kExitStatus = 101;
constexpr std::size_t kCaptureSlots = 1024;
constexpr std::chrono::seconds kWriteSectionWait{2};

// One stretch of the epilogue as it is written: its text, the reason, or a captured output,
// decoded as it is written.
struct EpiloguePiece {
    enum class Kind { text, reason, captured };
    Kind kind;
    std::string_view text;  // the text, or the captured bytes
};

// What a fatal end writes; published whole and never changed afterwards.
struct Published {
    std::string running_tests;
    std::string head;
    const HistoryNode* history = nullptr;  // the first of `history_count`
    std::size_t history_count = 0;
    std::string epilogue;
    std::vector<EpiloguePiece> epilogue_pieces;  // views into `epilogue` and the outputs
};

std::atomic<const Published*> g_published{nullptr};
std::array<std::atomic<CaptureRecord*>, kCaptureSlots> g_captures{};
// Held by the report driver while it writes; taken for good by a fatal report.
std::atomic<std::uint64_t> g_write_section_owner{0};
std::atomic<bool> g_reporting{false};

void write_error(std::string_view text) {
    platform::write_signal_safe(platform::StandardStream::error, text.data(), text.size());
}

void write_output(std::string_view text) {
    platform::write_signal_safe(platform::StandardStream::output, text.data(), text.size());
}

// The lossy UTF-8 decoding of a captured output, gathered in a buffer of static storage (the
// report may run on a small signal stack, and may not allocate) and written when it is full.
void write_decoded_output(std::string_view bytes) {
    struct Gathered {
        std::array<char, 64 * 1024> bytes;
        std::size_t used = 0;
        void flush() {
            write_output({bytes.data(), used});
            used = 0;
        }
    };
    static Gathered gathered;
    platform::lossy_utf8_runs(
        bytes,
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
    if (g_published.load() == nullptr || !platform::enter_fatal_report()) return;
    write_fatal_report(kExitReason, platform::current_thread_name().value_or("<unknown>"),
                       platform::current_thread_id());
    platform::exit_now(kExitStatus);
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
        platform::set_fatal_reporter(on_fatal_signal);
        platform::call_at_exit(on_exit);
    });
}

void publish_fatal_report(FatalReportTexts texts) {
    auto* published = new Published{std::move(texts.running_tests),
                                    std::move(texts.head),
                                    texts.history != nullptr ? texts.history->first() : nullptr,
                                    texts.history != nullptr ? texts.history_count : 0,
                                    std::move(texts.epilogue),
                                    {}};
    using Kind = EpiloguePiece::Kind;
    std::vector<EpiloguePiece>& pieces = published->epilogue_pieces;
    const std::string_view epilogue = published->epilogue;
    std::size_t written_to = 0;
    // The text up to `end`, with the reason in each of its slots.
    const auto add_text_to = [&](std::size_t end) {
        std::string_view rest = epilogue.substr(written_to, end - written_to);
        for (std::size_t slot = rest.find(kFatalReasonSlot); slot != std::string_view::npos;
             slot = rest.find(kFatalReasonSlot)) {
            pieces.push_back({Kind::text, rest.substr(0, slot)});
            pieces.push_back({Kind::reason, {}});
            rest.remove_prefix(slot + kFatalReasonSlot.size());
        }
        pieces.push_back({Kind::text, rest});
        written_to = end;
    };
    for (const CapturedOutputPlace& place : texts.epilogue_outputs) {
        add_text_to(place.offset);
        pieces.push_back({Kind::captured, place.bytes});
    }
    add_text_to(epilogue.size());
    retire(g_published.exchange(published));
}

void withdraw_fatal_report() {
    retire(g_published.exchange(nullptr));
}

ReportHistory::~ReportHistory() {
    if (g_reporting.load()) return;
    for (HistoryNode* node = first_; node != nullptr;) {
        HistoryNode* next = node->next.load();
        delete node;
        node = next;
    }
}

void ReportHistory::append(std::string text) {
    auto* node = new HistoryNode{std::move(text)};
    if (last_ == nullptr)
        first_ = node;
    else
        last_->next.store(node);
    last_ = node;
    ++size_;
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

void write_fatal_report(std::string_view reason, std::string_view thread_name,
                        std::uint64_t thread_id) {
    g_reporting.store(true);
    const std::uint64_t self = platform::current_thread_id();
    take_write_section(self);
    const Published* published = g_published.load();
    std::array<char, 20> digits{};
    write_error("\nthread '");
    write_error(thread_name);
    write_error("' (");
    write_error(decimal(thread_id, digits));
    write_error(") ended the run with ");
    write_error(reason);
    if (published == nullptr) {
        write_error("\n");
        return;
    }
    write_error("; tests running:\n");
    write_error(published->running_tests);
    write_captures();
    write_output(published->head);
    const HistoryNode* node = published->history;
    for (std::size_t i = 0; i < published->history_count && node != nullptr; ++i) {
        write_output(node->text);
        node = node->next.load();
    }
    for (const EpiloguePiece& piece : published->epilogue_pieces) {
        switch (piece.kind) {
            case EpiloguePiece::Kind::text:
                write_output(piece.text);
                break;
            case EpiloguePiece::Kind::reason:
                write_output(reason);
                break;
            case EpiloguePiece::Kind::captured:
                write_decoded_output(piece.text);
                break;
        }
    }
}

}  // namespace harness
