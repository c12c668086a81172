#pragma once
// Measuring a benchmark's body.
//
//   HARNESS_BENCH(parse_sum, bencher) {
//       bencher.bytes = 5;                       // bytes handled per iteration, for MB/s
//       bencher.iter([] { return parse("1 + 2"); });
//   }
//
// How `iter` measures: it first doubles an iteration count, from 1, until one batch of that
// many calls takes at least 1 ms (or the count reaches 2^30); then it times 50 batches of that
// count and keeps each batch's nanoseconds per iteration as one sample. The report shows the
// median of the samples, their spread (largest minus smallest) and, when `bytes` is set,
// bytes * 1000 / median MB/s (the median counted as at least 1 ns). A value returned by the
// body is kept alive so that the compiler cannot drop the work.
//
// When a benchmark runs once as a test (benchmarks not asked for), `iter` calls the body
// exactly once and measures nothing. Only the last call of `iter` counts.

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

namespace harness {

namespace detail {

// Makes the compiler assume `value` is read, so the computation behind it cannot be removed.
template <class T>
inline void keep_alive(const T& value) {
    asm volatile("" : : "g"(&value) : "memory");
}

}  // namespace detail

class Bencher {
  public:
    enum class Mode { run_once, measure };

    explicit Bencher(Mode mode) : mode_(mode) {}

    template <class F>
    void iter(F&& body) {
        using Body = std::remove_reference_t<F>;
        auto run_batch = [](void* erased, std::uint64_t iterations) {
            Body& call = *static_cast<Body*>(erased);
            for (std::uint64_t i = 0; i < iterations; ++i) {
                if constexpr (std::is_void_v<decltype(call())>)
                    call();
                else
                    detail::keep_alive(call());
            }
        };
        measure(const_cast<void*>(static_cast<const void*>(__builtin_addressof(body))), run_batch);
    }

    // Bytes the body handles per iteration; 0 (the default) reports no throughput.
    std::uint64_t bytes = 0;

    // Nanoseconds per iteration of each sample of the last `iter`; empty when nothing was
    // measured.
    std::span<const double> samples() const;

    // The samples that one `iter` measures.
    static constexpr std::size_t kSampleCount = 50;

  private:
    using RunBatch = void (*)(void* body, std::uint64_t iterations);
    void measure(void* body, RunBatch run_batch);

    Mode mode_;
    double samples_[kSampleCount] = {};
    std::size_t sample_count_ = 0;
};

}  // namespace harness
