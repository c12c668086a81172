#pragma once
// Outputs and texts shared by the report styles' tests: an output that records each call, one
// that fails after a budget of calls, a captured output large enough to be written in pieces,
// and a crash ending flattened into the bytes a fatal report writes. Used only by *_test.cpp
// files.

#include <string>
#include <string_view>
#include <vector>

#include "execution/fatal_report.hpp"
#include "harness/result.hpp"
#include "platform/utf8.hpp"
#include "reports/crash_ending.hpp"
#include "reports/output.hpp"

namespace harness::test_support {

// Keeps each write apart and counts the other calls, so a test can see how a style writes.
class RecordingOutput final : public Output {
  public:
    Status write(std::string_view text) override {
        writes.emplace_back(text);
        return {};
    }
    Status flush() override {
        ++flushes;
        return {};
    }
    Status set_colour(Colour) override {
        ++colour_calls;
        return {};
    }
    Status reset_colour() override {
        ++colour_calls;
        return {};
    }

    std::string joined() const {
        std::string text;
        for (const std::string& write : writes) text += write;
        return text;
    }

    std::vector<std::string> writes;
    int flushes = 0;
    int colour_calls = 0;
};

// Accepts `budget` operations (writes, flushes, colour changes), then fails every one with a
// broken pipe.
class FailingOutput final : public Output {
  public:
    explicit FailingOutput(int budget = 0) : budget_(budget) {}
    Status write(std::string_view text) override {
        if (!spend()) return Error::simple(ErrorKind::BrokenPipe);
        text_.append(text);
        return {};
    }
    Status flush() override { return spend() ? Status{} : Error::simple(ErrorKind::BrokenPipe); }
    Status set_colour(Colour) override { return flush(); }
    Status reset_colour() override { return flush(); }
    const std::string& text() const { return text_; }

  private:
    bool spend() { return budget_-- > 0; }
    int budget_;
    std::string text_;
};

// Three decoding pieces and more of captured output with what every style escapes or splits
// spread through it (quotes, a backslash, a tab, "]]>", "<?", a control character, blank lines,
// multi-byte sequences, invalid and cut-off bytes), so that pieces end near each of them.
inline std::string large_output() {
    std::string output;
    for (int i = 0; output.size() < 3 * platform::kDecodingPieceBytes; ++i)
        output += "line " + std::to_string(i) + " \"q\" \\ \t]]> <?pi\xC3\xA9\xE2\x82\xAC\x01" +
                  (i % 97 == 0 ? "\xFF" : "") + (i % 101 == 0 ? " \xC3" : "") +
                  (i % 7 == 0 ? "\n\n" : "\n");
    return output;
}

// The text with its captured outputs shown at their places.
inline std::string flattened(const TextWithOutputs& shown) {
    std::string text;
    std::size_t at = 0;
    for (const CapturedOutputPlace& place : shown.outputs) {
        text.append(shown.text, at, place.offset - at);
        place.form(
            place.bytes,
            [](std::string_view run, void* to) { static_cast<std::string*>(to)->append(run); },
            &text);
        at = place.offset;
    }
    return text.append(shown.text, at);
}

// What a fatal report writes of the ending on standard output, the reason left in its slots.
inline std::string ending_text(const CrashEnding& ending) {
    std::string text = flattened(ending.head);
    if (ending.history != nullptr)
        for (const TextWithOutputs* shown : ending.history->texts(ending.history_count))
            text += flattened(*shown);
    return text + flattened(ending.tail);
}

}  // namespace harness::test_support
