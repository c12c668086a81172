// Tests that work against the harness on purpose, as some real tests do by accident: they fork,
// run memory out, leave threads behind, close or change the report's descriptors, change the
// working directory, end by terminate during unwinding, and hand over texts that are not UTF-8.
// Each is run alone with --exact by test_hostile_tests.py; HOSTILE_FILE and HOSTILE_DIR name
// the paths a test touches, READY_FILE is created once a test that must be interrupted runs.
#include <harness/harness.hpp>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* setting(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) harness::panic(std::string(name) + " is not set");
    return value;
}

void tell_ready() {
    if (const char* ready = std::getenv("READY_FILE"); ready != nullptr)
        std::fclose(std::fopen(ready, "w"));
}

// The exit status of a child that does `in_child`, or -1 when it ended by a signal; none in
// the child, once `in_child` returned.
template <class Fn>
std::optional<int> status_of_child(Fn in_child) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        in_child();
        return std::nullopt;
    }
    if (child < 0) harness::panic("fork failed");
    int status = 0;
    if (waitpid(child, &status, 0) != child) harness::panic("waitpid failed");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The child leaves the test body by `how`: exit, panic or return.
void fork_and_leave_by(std::string_view how, int expected_status) {
    const std::optional<int> status = status_of_child([&] {
        if (how == "exit") std::exit(7);
        if (how == "panic") harness::panic("the child panics");
    });
    if (status) harness::assert_eq(*status, expected_status, "the child's exit status");
}

std::atomic<bool> g_next_test_runs{false};
std::optional<harness::Thread> g_late_thread;

}  // namespace

HARNESS_TEST(fork_child_exits) {
    fork_and_leave_by("exit", 7);
}

HARNESS_TEST(fork_child_panics) {
    fork_and_leave_by("panic", 101);
}

HARNESS_TEST(fork_child_returns) {
    fork_and_leave_by("return", 0);
}

// Small blocks until the allocator gives up, under a limit on the address space so that the
// machine's other programs do not feel it. The blocks stay taken until the test's thread ends,
// so the harness meets the failure with no memory to spare.
HARNESS_TEST(runs_memory_out) {
    const rlim_t limit = std::strtoull(setting("MEMORY_LIMIT"), nullptr, 10);
    const rlimit lowered{limit, limit};
    if (setrlimit(RLIMIT_AS, &lowered) != 0) harness::panic("setrlimit failed");
    thread_local std::vector<std::unique_ptr<char[]>> kept;
    kept.reserve(std::size_t{1} << 20);
    for (std::size_t size = 4096;; size = std::max<std::size_t>(size / 2, 16)) {
        try {
            while (kept.size() < kept.capacity()) kept.emplace_back(new char[size]);
        } catch (const std::bad_alloc&) {
            if (size == 16) throw;
        }
    }
}

// A thread that outlives its test and fails (LATE_FAILURE: check or assert) once the next test
// runs; that test joins it, so the run ends only after the failure.
HARNESS_TEST(late_a_leaves_a_thread) {
    g_late_thread = harness::spawn([failure = std::string(setting("LATE_FAILURE"))] {
        while (!g_next_test_runs.load()) std::this_thread::yield();
        std::cout << "output after the test ended\n" << std::flush;
        if (failure == "check")
            harness::check_eq(1, 2);
        else
            harness::assert_eq(1, 2);
    });
}

HARNESS_TEST(late_b_joins_the_late_thread) {
    g_next_test_runs = true;
    if (g_late_thread) static_cast<void>(g_late_thread->join());
}

HARNESS_TEST(closes_descriptors_daemon_style) {
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    const int own = open(setting("HOSTILE_FILE"), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (own < 0) harness::panic("cannot open the test's own file");
    if (write(own, "the test's own line\n", 20) != 20) harness::panic("cannot write it");
    // Left open, as a daemon keeps its log.
}

HARNESS_TEST(closes_descriptors_then_never_ends) {
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    tell_ready();
    std::this_thread::sleep_for(std::chrono::seconds(120));
}

HARNESS_TEST(closes_a_descriptor_range) {
    close_range(3, ~0U, 0);
}

// Standard output non-blocking, then a failure whose long output the report must write whole.
HARNESS_TEST(sets_stdout_non_blocking) {
    fcntl(1, F_SETFL, fcntl(1, F_GETFL) | O_NONBLOCK);
    const std::string line(99, 'x');
    for (int i = 0; i < 4000; ++i) std::cout << line << '\n';
    harness::panic("the long output's test fails");
}

HARNESS_TEST(changes_directory) {
    if (chdir(setting("HOSTILE_DIR")) != 0) harness::panic("chdir failed");
}

HARNESS_TEST(skips_with_a_reason_not_utf8) {
    harness::skip("caf\xC3 \xFF reason");
}

// A destructor that throws while a panic unwinds: the process ends through terminate.
HARNESS_TEST(throws_during_unwinding) {
    struct ThrowsWhenDestroyed {
        ~ThrowsWhenDestroyed() noexcept(false) { throw std::runtime_error("from a destructor"); }
    };
    std::cout << "output before the second exception\n";
    ThrowsWhenDestroyed throws;
    harness::panic("the first panic");
}

HARNESS_TEST(never_ends) {
    std::cout << "output of the test that never ends\n" << std::flush;
    tell_ready();
    std::this_thread::sleep_for(std::chrono::seconds(120));
}

// A failure and a running test whose texts hold the words a crash ending once searched for.
constexpr const char* kReasonWords = "[[the fatal end's reason]] [[harness fatal reason]]";

HARNESS_TEST(fails_saying_the_reason_words) {
    std::cout << kReasonWords << "\n";
    harness::panic(kReasonWords);
}

HARNESS_TEST(never_ends_named_oddly, .name = "never ends [[the fatal end's reason]]") {
    std::cout << kReasonWords << "\n" << std::flush;
    tell_ready();
    std::this_thread::sleep_for(std::chrono::seconds(120));
}

namespace {

harness::TestResult crashes_a_moment_later() {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::raise(SIGSEGV);
    return std::nullopt;
}

harness::TestResult passes() {
    return std::nullopt;
}

// One test that crashes while the run goes through many ignored ones: the crash lands while
// one of them has been started and not yet completed.
harness::TestList crash_among_ignored_tests() {
    constexpr int kIgnored = 3000;
    static const harness::TestDescriptor crashing{
        .name = "a_crashes", .test_fn = harness::TestFn::plain(&crashes_a_moment_later)};
    static std::vector<std::string> names;
    static std::vector<harness::TestDescriptor> ignored;
    static std::vector<const harness::TestDescriptor*> list{&crashing};
    names.reserve(kIgnored);
    ignored.reserve(kIgnored);
    for (int i = 0; i < kIgnored; ++i) {
        names.push_back("ignored_" + std::string(4 - std::to_string(i).size(), '0') +
                        std::to_string(i));
        ignored.push_back(
            {.name = names.back(), .ignore = true, .test_fn = harness::TestFn::plain(&passes)});
        list.push_back(&ignored.back());
    }
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("CRASH_AMONG_IGNORED") != nullptr)
        return harness::test_main(argc, argv, crash_among_ignored_tests());
    return harness::test_main(argc, argv);
}
