#pragma once
// What a test can learn of itself while it runs, and how it ends itself as ignored.
//
//   HARNESS_TEST(writes_its_log) {
//       std::mt19937_64 random(harness::run_seed());
//       if (!zstd_available()) harness::skip("no zstd here");
//       harness::note n("writing " + harness::test_name());
//       ...
//   }
//
// test_name() works on the test's thread and on every thread it started with harness::spawn;
// elsewhere it panics. skip() works on the test's own thread only. The test's own directory,
// harness::test_temp_dir(), is declared by <harness/temp_dir.hpp>.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "harness/failure_context.hpp"

namespace harness {

// The running test's full name, as the reports show it.
std::string test_name();

// Stands in for harness::test_temp_dir() where <harness/temp_dir.hpp> is not included, so that
// a call says which header it needs; that header's function is the one a call finds with it.
template <class HeaderMissing = void>
void test_temp_dir() {
    static_assert(sizeof(HeaderMissing*) == 0,
                  "harness::test_temp_dir() is declared in <harness/temp_dir.hpp>: include it");
}

// The run's seed: the shuffle seed when the run has one; else one chosen for the run at the
// first call, which writes it once to standard error so that a failing run can be repeated.
// The same value for every test of a run, on any thread.
std::uint64_t run_seed();

// Ends the running test as ignored, with `reason` as its ignore message. A test that already
// recorded a failed check still fails. REQUIRES: called on the test's own thread.
[[noreturn]] void skip(std::string_view reason);

// A line added to every failure message (panics, assertions, checks) that the constructing
// thread raises while the note lives. Notes nest; the oldest is shown first.
// Its line is "note: {text}"; HARNESS_CAPTURE and HARNESS_INFO (harness/failure_context.hpp)
// are its lazy forms.
class note final : public detail::ContextFrame {
  public:
    explicit note(std::string text) : text_(std::move(text)) {}

    const std::string& text() const { return text_; }
    void append_to(std::string& message) const override;

  private:
    std::string text_;
};

}  // namespace harness
