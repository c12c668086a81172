/*
 * Keeps a test's changing state behind one mutex and, in a thread-local pointer, the test that the
 * calling thread works for. A ContextScope swaps that pointer and puts the old one back, so nested
 * scopes must end in reverse order on the thread that opened them. Failed checks add up until
 * end() closes the count and returns it.
 */
#include "execution/test_context.hpp"

#include <utility>

#include "harness/panic.hpp"
#include "platform/thread.hpp"

namespace harness {
namespace {

constexpr std::size_t kPrefixNameBytes = 48;

thread_local SharedTestContext t_context;

bool is_name_byte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

TestContext::TestContext(std::string name)
    : name_(std::move(name)), own_thread_id_(platform::current_thread_id()) {}

bool TestContext::on_own_thread() const {
    return platform::current_thread_id() == own_thread_id_;
}

std::filesystem::path TestContext::temp_dir() {
    std::lock_guard<std::mutex> hold(mutex_);
    // The lock is held through the creation, so threads that ask at once share one directory.
    // After a panic the member is still empty, and the next call tries again.
    if (!temp_dir_) {
        auto made = platform::TempDir::create(temp_dir_prefix(name_));
        if (!made)
            panic("failed to create the test's temporary directory: " +
                  made.error().display_form());
        temp_dir_.emplace(std::move(*made));
    }
    return temp_dir_->path();
}

void TestContext::remove_temp_dir() {
    std::lock_guard<std::mutex> hold(mutex_);
    temp_dir_.reset();
}

bool TestContext::record_failed_check(std::string_view text) {
    std::lock_guard<std::mutex> hold(mutex_);
    // Tested under the lock that end() takes: a failure is either in the total end() returns or
    // refused here, never lost between.
    if (ended_) return false;
    if (failed_checks_++ == 0) first_failed_check_ = text;
    return true;
}

std::string TestContext::first_failed_check() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return first_failed_check_;
}

std::size_t TestContext::end() {
    std::lock_guard<std::mutex> hold(mutex_);
    ended_ = true;
    return failed_checks_;
}

bool TestContext::ended() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return ended_;
}

std::size_t TestContext::failed_checks() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return failed_checks_;
}

SharedTestContext current_test_context() {
    return t_context;
}

void set_current_test_context(SharedTestContext context) {
    t_context = std::move(context);
}

ContextScope::ContextScope(SharedTestContext context) : previous_(std::move(t_context)) {
    t_context = std::move(context);
}

ContextScope::~ContextScope() {
    t_context = std::move(previous_);
}

std::string temp_dir_prefix(std::string_view test_name) {
    std::string prefix = "harness-";
    // Works byte by byte: "a::b" gives "harness-a__b", and a two-byte UTF-8 character gives two
    // underscores.
    for (char c : test_name.substr(0, kPrefixNameBytes)) prefix += is_name_byte(c) ? c : '_';
    return prefix;
}

}  // namespace harness
