#pragma once
// SipHash-1-3 (one compression round per block, three finalisation rounds) with a 128-bit key
// of zeros and a 64-bit result: the hash that makes a seeded shuffle repeatable everywhere.
//
//   SipHasher13 hasher;
//   hasher.write_u64(names.size());
//   hasher.write(name_bytes);
//   std::uint64_t hash = hasher.finish();

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace harness {

class SipHasher13 {
  public:
    void write(std::string_view bytes);
    // Eight bytes, least significant first.
    void write_u64(std::uint64_t value);
    void write_byte(std::uint8_t byte);
    // The hash of every byte written so far; the hasher itself is left as it is.
    std::uint64_t finish() const;

  private:
    void absorb(std::uint64_t block);

    // The key-dependent initial state for the all-zero key.
    std::array<std::uint64_t, 4> v_{0x736f6d6570736575ULL, 0x646f72616e646f6dULL,
                                    0x6c7967656e657261ULL, 0x7465646279746573ULL};
    std::array<std::uint8_t, 8> tail_{};
    std::size_t tail_size_ = 0;
    std::uint64_t length_ = 0;
};

}  // namespace harness
