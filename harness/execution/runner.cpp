#include "execution/runner.hpp"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/capture.hpp"
#include "execution/run_seed.hpp"
#include "execution/runner_timing.hpp"
#include "execution/settle_outcome.hpp"
#include "execution/terminate_handler.hpp"
#include "execution/test_thread.hpp"
#include "selection/select.hpp"

namespace harness {
namespace {

struct Deadline {
    std::size_t id;
    const TestEntry* entry;  // in the prepared run, which outlives the run
    platform::Instant at;
};

// One run's bookkeeping; lives on the runner's thread only.
class Runner {
  public:
    Runner(const RunOptions& options, std::size_t thread_count, RunEventSink& sink,
           const RunnerTiming& timing)
        : options_(options),
          settings_(TestSettings::from(options)),
          thread_count_(std::max<std::size_t>(thread_count, 1)),
          sink_(sink),
          timing_(timing) {}

    Status run(PreparedRun prepared) {
        if (settings_.capture) {
            install_capture_streams();
            install_unwind_failure_handler();
        }
        Status ran =
            thread_count_ == 1 ? run_serially(prepared.tests) : run_in_parallel(prepared.tests);
        if (!ran || stopped_ || !options_.run_benchmarks) return ran;
        return run_benchmarks(prepared.benchmarks);
    }

  private:
    std::optional<platform::JoinHandle> start(const QueuedTest& test) {
        return start_test(test, !options_.run_tests, settings_, results_);
    }

    Status run_serially(const std::vector<QueuedTest>& tests) {
        for (const QueuedTest& test : tests) {
            if (Status started = sink_.test_started(test.entry); !started) return started;
            std::optional<platform::JoinHandle> handle = start(test);
            CompletedTest done = results_->receive();
            if (Status reported = finish(std::move(done), std::move(handle)); !reported)
                return reported;
            if (stopped_) return {};
        }
        return {};
    }

    Status run_in_parallel(const std::vector<QueuedTest>& tests) {
        auto next = tests.begin();
        while (next != tests.end() || !running_.empty()) {
            while (running_.size() < thread_count_ && next != tests.end() && may_start(*next)) {
                const QueuedTest& test = *next++;
                const platform::Instant deadline = timing_.now() + timing_.slow_test_interval;
                if (Status started = sink_.test_started(test.entry); !started) return started;
                if (test.entry.desc.serial) serial_running_ = test.id;
                running_.emplace(test.id, start(test));
                deadlines_.push_back({test.id, &test.entry, deadline});
            }
            Result<CompletedTest> done = next_result();
            if (!done) return done.error();
            auto running = running_.find(done->id);
            std::optional<platform::JoinHandle> handle = std::move(running->second);
            running_.erase(running);
            drop_ended_deadlines();
            if (serial_running_ == done->id) serial_running_.reset();
            if (Status reported = finish(std::move(*done), std::move(handle)); !reported)
                return reported;
            if (stopped_) return {};
        }
        return {};
    }

    // A serial test starts alone, once every running test has ended, and nothing starts beside
    // it; the queue keeps its order.
    bool may_start(const QueuedTest& next) const {
        if (serial_running_) return false;
        return !next.entry.desc.serial || running_.empty();
    }

    // Waits for the next result, announcing every test whose deadline passes meanwhile while
    // it is still running. Without a pending deadline it waits without limit.
    Result<CompletedTest> next_result() {
        for (;;) {
            if (deadlines_.empty()) return results_->receive();
            const auto time_left = deadlines_.front().at - timing_.now();
            std::optional<CompletedTest> done =
                results_->receive_until(platform::monotonic_now() + time_left);
            const platform::Instant now = timing_.now();
            while (!deadlines_.empty() && deadlines_.front().at <= now) {
                Deadline passed = std::move(deadlines_.front());
                deadlines_.pop_front();
                // A test whose result just arrived is no longer running.
                const bool finished = done && done->id == passed.id;
                if (!finished && running_.contains(passed.id))
                    if (Status announced = sink_.timeout(*passed.entry); !announced)
                        return announced.error();
            }
            if (done) return std::move(*done);
        }
    }

    // The deadlines of ended tests at the front, so that a run of many quick tests does not
    // keep one for every test until the first deadline passes.
    void drop_ended_deadlines() {
        while (!deadlines_.empty() && !running_.contains(deadlines_.front().id))
            deadlines_.pop_front();
    }

    Status finish(CompletedTest done, std::optional<platform::JoinHandle> handle) {
        if (handle) done.outcome = outcome_after_join(std::move(done.outcome), handle->join());
        const bool failed = done.outcome.is_failing();
        done.outcome = outcome_after_expected_failure(done.entry.desc, std::move(done.outcome));
        // A failure that may happen is reported as a skip with that reason.
        if (failed && done.entry.desc.may_fail) done.entry.desc.ignore_message = kFailedAsItMay;
        stopped_ = options_.fail_fast && done.outcome.is_failing();
        return sink_.test_completed(std::move(done));
    }

    Status run_benchmarks(const std::vector<QueuedTest>& benchmarks) {
        for (const QueuedTest& bench : benchmarks) {
            if (Status started = sink_.test_started(bench.entry); !started) return started;
            if (Status reported = sink_.test_completed(run_benchmark(bench, settings_)); !reported)
                return reported;
        }
        return {};
    }

    const RunOptions& options_;
    const TestSettings settings_;
    const std::size_t thread_count_;
    RunEventSink& sink_;
    const RunnerTiming& timing_;
    bool stopped_ = false;  // fail-fast fired
    // Kept alive by every test thread too, so abandoned tests can still deliver.
    std::shared_ptr<ResultChannel> results_ = std::make_shared<ResultChannel>();
    // Started tests whose result has not been taken; no handle when no thread was made.
    // Handles left here when the run stops early are detached.
    std::map<std::size_t, std::optional<platform::JoinHandle>> running_;
    std::deque<Deadline> deadlines_;             // in start order
    std::optional<std::size_t> serial_running_;  // the id of the serial test that runs
};

}  // namespace

Status run_tests(const RunOptions& options, PreparedRun prepared, std::size_t thread_count,
                 RunEventSink& sink, const RunnerTiming& timing) {
    set_run_shuffle_seed(prepared.shuffle_seed);
    if (Status sent = sink.filtered_out(prepared.filtered_out); !sent) return sent;
    if (Status sent = sink.run_started(prepared.tests.size() + prepared.benchmarks.size(),
                                       prepared.shuffle_seed);
        !sent)
        return sent;
    return Runner(options, thread_count, sink, timing).run(std::move(prepared));
}

Status run_tests(const RunOptions& options, PreparedRun prepared, std::size_t thread_count,
                 RunEventSink& sink) {
    return run_tests(options, std::move(prepared), thread_count, sink, RunnerTiming{});
}

}  // namespace harness
