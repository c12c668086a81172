#pragma once
// What the runner's tests share: a one-shot gate, a sink that records every event, and the
// descriptors of a run.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "execution/run_events.hpp"
#include "harness/descriptor.hpp"

namespace harness::runner_test {

using Kind = TestOutcome::Kind;

// A one-shot signal between a test body and the test. wait() gives up after a generous bound so
// that a faulty runner fails the test instead of hanging it; it returns whether it was opened.
class Gate {
  public:
    void open() {
        {
            std::lock_guard<std::mutex> hold(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    bool wait() {
        std::unique_lock<std::mutex> hold(mutex_);
        return opened_.wait_for(hold, std::chrono::seconds(30), [&] { return open_; });
    }
    void reset() {
        std::lock_guard<std::mutex> hold(mutex_);
        open_ = false;
    }

  private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

// Records every event as a line; optional hooks run on the runner's thread as events arrive.
class RecordingSink : public RunEventSink {
  public:
    Status filtered_out(std::size_t count) override {
        lines.push_back("filtered out " + std::to_string(count));
        return {};
    }
    Status run_started(std::size_t count, std::optional<std::uint64_t> seed) override {
        lines.push_back("run started " + std::to_string(count) + (seed ? " seeded" : ""));
        return {};
    }
    Status test_started(const TestEntry& entry) override {
        lines.push_back("started " + std::string(entry.desc.name));
        if (fail_on_start) return Error::simple(ErrorKind::BrokenPipe);
        return {};
    }
    Status timeout(const TestEntry& entry) override {
        lines.push_back("timeout " + std::string(entry.desc.name));
        if (on_timeout) on_timeout(entry);
        return {};
    }
    Status test_completed(CompletedTest completed) override {
        lines.push_back("completed " + std::string(completed.entry.desc.name) + " " +
                        kind_word(completed.outcome.kind));
        results.push_back(completed);
        if (on_completed) on_completed(results.back());
        return {};
    }

    const CompletedTest& result(std::string_view name) const {
        for (const CompletedTest& done : results)
            if (done.entry.desc.name == name) return done;
        throw std::runtime_error("no result for " + std::string(name));
    }

    static std::string kind_word(Kind kind) {
        switch (kind) {
            case Kind::ok:
                return "ok";
            case Kind::failed:
                return "failed";
            case Kind::failed_with_message:
                return "failed_with_message";
            case Kind::ignored:
                return "ignored";
            case Kind::bench:
                return "bench";
            case Kind::time_limit_exceeded:
                return "time_limit_exceeded";
        }
        return "?";
    }

    std::vector<std::string> lines;
    std::vector<CompletedTest> results;
    bool fail_on_start = false;
    std::function<void(const TestEntry&)> on_timeout;
    std::function<void(const CompletedTest&)> on_completed;
};

inline TestDescriptor plain(std::string_view name, PlainTestFn fn) {
    return {.name = name,
            .source_path = "tests/sample.cpp",
            .start_line = 7,
            .start_col = 1,
            .end_line = 7,
            .end_col = 1 + name.size(),
            .test_fn = TestFn::plain(fn)};
}

inline TestDescriptor bench(std::string_view name, BenchTestFn fn) {
    TestDescriptor desc = plain(name, nullptr);
    desc.test_fn = TestFn::bench(fn);
    return desc;
}

// Owns the descriptors of one run and hands out the list the runner takes.
struct Suite {
    std::vector<TestDescriptor> descriptors;
    std::vector<const TestDescriptor*> pointers;

    TestList list() {
        pointers.clear();
        for (const TestDescriptor& desc : descriptors) pointers.push_back(&desc);
        return pointers;
    }
};

}  // namespace harness::runner_test
