/*
 * Gives the tests of a run one shared seed: the shuffle seed when the runner set one, otherwise a
 * random value drawn on first request and announced on stderr.
 */
#include "execution/run_seed.hpp"

#include <atomic>
#include <mutex>
#include <random>

#include "harness/context.hpp"
#include "platform/environment.hpp"

namespace harness {
namespace {

std::atomic<bool> g_has_shuffle_seed{false};
std::atomic<std::uint64_t> g_shuffle_seed{0};

std::uint64_t chosen_seed() {
    // Initialised once even when several tests ask at the same moment, so later runs in this
    // process without a shuffle seed get the same value.
    static const std::uint64_t seed = [] {
        std::random_device device;
        const std::uint64_t chosen = (std::uint64_t{device()} << 32) | device();
        // Not through the capture: the seed belongs to the run, not to one test's output.
        static_cast<void>(platform::write_stderr(chosen_seed_line(chosen)));
        return chosen;
    }();
    return seed;
}

}  // namespace

void set_run_shuffle_seed(std::optional<std::uint64_t> shuffle_seed) {
    // Value before flag: a reader that sees the flag set also finds its seed.
    g_shuffle_seed.store(shuffle_seed.value_or(0));
    g_has_shuffle_seed.store(shuffle_seed.has_value());
}

std::string chosen_seed_line(std::uint64_t seed) {
    const std::string text = std::to_string(seed);
    return "note: the run's seed is " + text + "; `-Z unstable-options --shuffle-seed " + text +
           "` runs with it again\n";
}

std::uint64_t run_seed() {
    if (g_has_shuffle_seed.load()) return g_shuffle_seed.load();
    return chosen_seed();
}

}  // namespace harness
