#pragma once
// What a running test knows of itself: its name, its temporary directory and the failures its
// non-fatal checks recorded. The runner makes one per test and installs it on the test's
// thread; harness::spawn hands it on to the threads the test starts, so all of them share it.
//
//   auto context = std::make_shared<TestContext>("parser::splits");
//   ContextScope scope(context);        // on the test's thread, for the test's call
//   ...
//   context->remove_temp_dir();         // after the call, fixtures included, has ended
//   bool failed = context->end() > 0;    // later failures are no longer the test's
//
// Every member may be called from any thread that holds the context.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.hpp"

namespace harness {

class TestContext {
  public:
    // The calling thread becomes the test's own thread.
    explicit TestContext(std::string name);

    const std::string& name() const { return name_; }
    bool on_own_thread() const;

    // Made at the first call, under the system's temporary directory; panics when the system
    // refuses it.
    std::filesystem::path temp_dir();
    // Removes the directory and everything in it; a later temp_dir() makes a new one.
    void remove_temp_dir();

    // False once the test has ended: the failure came too late to count for the test. The
    // first failure's text is kept for the reports that show one line of it.
    bool record_failed_check(std::string_view text);
    std::size_t failed_checks() const;
    // The text of the first check that failed in time; empty when none did.
    std::string first_failed_check() const;
    // The test's end: its failed checks, counted for the last time; checks recorded from now
    // on are late.
    std::size_t end();
    bool ended() const;

  private:
    const std::string name_;
    const std::uint64_t own_thread_id_;
    mutable std::mutex mutex_;
    std::optional<platform::TempDir> temp_dir_;  // REQUIRES: mutex_ held
    std::size_t failed_checks_ = 0;              // REQUIRES: mutex_ held
    std::string first_failed_check_;             // REQUIRES: mutex_ held
    bool ended_ = false;                         // REQUIRES: mutex_ held
};

using SharedTestContext = std::shared_ptr<TestContext>;

// The calling thread's test; null on a thread that belongs to no test.
SharedTestContext current_test_context();
void set_current_test_context(SharedTestContext context);

// The context on the calling thread for one scope; the previous one comes back at its end.
class ContextScope {
  public:
    explicit ContextScope(SharedTestContext context);
    ~ContextScope();
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

  private:
    SharedTestContext previous_;
};

// The directory prefix for a test's name: its letters, digits and underscores, any other byte
// as "_", at most 48 bytes, after "harness-".
std::string temp_dir_prefix(std::string_view test_name);

}  // namespace harness
