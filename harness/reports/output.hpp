#pragma once
// Where a formatter writes: standard output in a run, a string in tests.
//
// Formatters write only through an Output handed to them, so a test can pass a StringOutput
// and compare bytes. Colour is part of the output because a terminal sets it in-band (escape
// sequences) and the Windows console out of band (attributes): see terminal_output.hpp.

#include <string>
#include <string_view>

#include "execution/fatal_report.hpp"
#include "harness/result.hpp"
#include "platform/utf8.hpp"

namespace harness {

enum class Colour { red = 1, green = 2, yellow = 3, cyan = 6 };

class Output {
  public:
    virtual ~Output() = default;
    virtual Status write(std::string_view text) = 0;
    virtual Status flush() = 0;
    // Never called unless the formatter's `use colour` is true.
    virtual Status set_colour(Colour colour) = 0;
    virtual Status reset_colour() = 0;
    // A test's captured output, written as its lossy UTF-8 decoding in pieces, each flushed.
    // An output that keeps what it is given for later may keep a long one as a view of its
    // bytes instead.
    virtual Status write_captured(std::string_view bytes) {
        return platform::lossy_utf8_in_pieces(bytes, [this](std::string_view text) {
            Status written = write(text);
            return written ? flush() : written;
        });
    }
    // The reason of a fatal end, which `stand_in` (ASCII, needing no escape) stands for: an
    // output that keeps a crash ending leaves its place instead (execution/fatal_report.hpp).
    virtual Status write_fatal_reason(std::string_view stand_in) { return write(stand_in); }
    // The run's time at a fatal end in `form`, which `stand_in` (the time as it stands now)
    // stands for: an output that keeps a crash ending leaves its place instead.
    virtual Status write_run_time(CapturedForm, std::string_view stand_in) {
        return write(stand_in);
    }
};

// Collects everything in memory; colours are written as "<c:N>" and "</c>" markers so
// tests can see them.
class StringOutput final : public Output {
  public:
    Status write(std::string_view text) override {
        text_.append(text);
        return {};
    }
    Status flush() override { return {}; }
    Status set_colour(Colour colour) override {
        text_ += "<c:" + std::to_string(static_cast<int>(colour)) + ">";
        return {};
    }
    Status reset_colour() override {
        text_ += "</c>";
        return {};
    }
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

}  // namespace harness
