/*
 * Times a benchmark body in batches, first finding a batch size long enough for the clock and then
 * taking the samples.
 */
#include "harness/bencher.hpp"

#include <chrono>

#include "platform/clock.hpp"

namespace harness {
namespace {

constexpr std::chrono::nanoseconds kBatchTarget = std::chrono::milliseconds(1);
constexpr std::uint64_t kMaxIterations = std::uint64_t{1} << 30;

}  // namespace

std::span<const double> Bencher::samples() const {
    return {samples_, sample_count_};
}

void Bencher::measure(void* body, RunBatch run_batch) {
    sample_count_ = 0;
    if (mode_ == Mode::run_once) {
        // This mode runs the body a single time and leaves samples() empty.
        run_batch(body, 1);
        return;
    }
    auto time_batch = [&](std::uint64_t iterations) {
        const platform::Instant start = platform::monotonic_now();
        run_batch(body, iterations);
        return platform::monotonic_now() - start;
    };
    // Doubles until a batch lasts 1 ms or the cap of 2^30 is reached: a 100 ns body settles at
    // 16384 iterations.
    std::uint64_t iterations = 1;
    while (iterations < kMaxIterations && time_batch(iterations) < kBatchTarget) iterations *= 2;
    for (double& sample : samples_) {
        const auto elapsed = std::chrono::duration<double, std::nano>(time_batch(iterations));
        sample = elapsed.count() / static_cast<double>(iterations);
    }
    sample_count_ = kSampleCount;
}

}  // namespace harness
