/*
 * Bytes gather in an eight-byte tail, and each full tail is absorbed into the state as one
 * little-endian word. Because everything passes through `write_byte`, the hash depends on the
 * bytes alone and not on how the writes divide them. `finish` closes the message on copies of the
 * tail and state.
 */
#include "selection/siphash13.hpp"

#include <bit>

namespace harness {
namespace {

void sip_round(std::array<std::uint64_t, 4>& v) {
    v[0] += v[1];
    v[1] = std::rotl(v[1], 13);
    v[1] ^= v[0];
    v[0] = std::rotl(v[0], 32);
    v[2] += v[3];
    v[3] = std::rotl(v[3], 16);
    v[3] ^= v[2];
    v[0] += v[3];
    v[3] = std::rotl(v[3], 21);
    v[3] ^= v[0];
    v[2] += v[1];
    v[1] = std::rotl(v[1], 17);
    v[1] ^= v[2];
    v[2] = std::rotl(v[2], 32);
}

std::uint64_t little_endian(const std::array<std::uint8_t, 8>& bytes) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    return value;
}

}  // namespace

void SipHasher13::absorb(std::uint64_t block) {
    v_[3] ^= block;
    sip_round(v_);
    v_[0] ^= block;
}

void SipHasher13::write_byte(std::uint8_t byte) {
    tail_[tail_size_++] = byte;
    ++length_;
    // Emptying a full tail at once keeps `tail_size_` at 7 or less between calls, which both the
    // next write and `finish` rely on.
    if (tail_size_ == tail_.size()) {
        absorb(little_endian(tail_));
        tail_size_ = 0;
    }
}

void SipHasher13::write(std::string_view bytes) {
    for (char c : bytes) write_byte(static_cast<std::uint8_t>(c));
}

void SipHasher13::write_u64(std::uint64_t value) {
    for (int i = 0; i < 8; ++i) write_byte(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint64_t SipHasher13::finish() const {
    std::array<std::uint8_t, 8> last{};
    for (std::size_t i = 0; i < tail_size_; ++i) last[i] = tail_[i];
    // The tail fills at most seven bytes, leaving the top one for the length modulo 256: after
    // "abc" the block is 0x0300000000636261.
    const std::uint64_t block = little_endian(last) | (length_ << 56);
    std::array<std::uint64_t, 4> v = v_;
    v[3] ^= block;
    sip_round(v);
    v[0] ^= block;
    v[2] ^= 0xff;
    for (int i = 0; i < 3; ++i) sip_round(v);
    return v[0] ^ v[1] ^ v[2] ^ v[3];
}

}  // namespace harness
