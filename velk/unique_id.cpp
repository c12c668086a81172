/*
 * Draws on one process-wide 64-bit generator to make random hexadecimal text, which also serves as
 * the tail of clock-based names.
 */
#include "unique_id.hpp"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <random>

namespace velk {

namespace {

std::uint64_t next_random() {
    // One generator per process, seeded from the device and the clock; the lock lets any thread
    // call in.
    static std::mutex mutex;
    // The language runs this initialiser once even if threads race here, so seeding happens before
    // the lock is taken.
    static std::mt19937_64 generator = [] {
        std::random_device device;
        std::seed_seq seed{
            device(), device(), device(), device(),
            static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
        return std::mt19937_64(seed);
    }();
    std::lock_guard lock(mutex);
    return generator();
}

}  // namespace

std::string random_hex(std::size_t bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes * 2);
    std::uint64_t pool = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
        // One draw yields eight bytes, lowest first; 10 bytes take two draws.
        if (i % 8 == 0) pool = next_random();
        const auto byte = static_cast<unsigned>(pool & 0xff);
        pool >>= 8;
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xf];
    }
    return text;
}

std::string time_ordered_id() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch);
    std::string digits = std::to_string(nanoseconds.count() < 0 ? 0 : nanoseconds.count());
    // Without the zeros, "10" would sort before "9"; a 19-digit count gains one.
    if (digits.size() < 20) digits.insert(0, 20 - digits.size(), '0');
    // Names with equal clock readings differ only in this tail, so their order is random.
    return digits + "-" + random_hex(8);
}

}  // namespace velk
