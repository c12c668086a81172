#include "reports/crash_ending.hpp"

#include <string_view>
#include <utility>

namespace harness {
namespace {

// Keeps what a formatter writes, but a long captured output only as its place and a view of its
// bytes. A short one may live in a string that moves (in its own storage), so it is written out
// as text.
class PlacingOutput final : public Output {
  public:
    Status write(std::string_view text) override {
        written_.text.append(text);
        return {};
    }
    Status flush() override { return {}; }
    Status set_colour(Colour) override { return {}; }
    Status reset_colour() override { return {}; }
    Status write_captured(std::string_view bytes) override {
        if (bytes.size() < kViewedOutputBytes) return Output::write_captured(bytes);
        written_.outputs.push_back({written_.text.size(), bytes, platform::lossy_utf8_runs});
        return {};
    }

    Status write_fatal_reason(std::string_view) override {
        written_.outputs.push_back({written_.text.size(), kFatalReasonStandIn, fatal_reason_form});
        return {};
    }

    Status write_run_time(CapturedForm form, std::string_view stand_in) override {
        written_.place(written_.text.size(), form, stand_in);
        return {};
    }

    TextWithOutputs take() { return std::move(written_); }

  private:
    TextWithOutputs written_;
};

}  // namespace

CrashEnding written_ending(const std::function<void(Output&)>& write) {
    PlacingOutput output;
    write(output);
    CrashEnding ending;
    ending.tail = output.take();
    return ending;
}

}  // namespace harness
