// Tests that overflow their thread's stack, for the end-to-end test of the overflow report:
// with small frames, and with frames so large that one of them may step past a small guard.
#include <harness/harness.hpp>

#include <cstddef>
#include <cstdint>

namespace {

// Each call keeps a frame of its own alive, so the recursion cannot be turned into a loop, and
// is never inlined into its caller, so no frame grows to several. The limit is never reached:
// the stack ends long before.
template <std::size_t kFrameBytes>
[[gnu::noinline]] std::size_t descend(std::size_t depth, std::size_t limit) {
    volatile char frame[kFrameBytes];
    frame[0] = static_cast<char>(depth);
    if (depth == limit) return 0;
    return descend<kFrameBytes>(depth + 1, limit) + static_cast<std::size_t>(frame[0]);
}

}  // namespace

HARNESS_TEST(overflows_its_stack) {
    harness::assert_ne(descend<1024>(0, SIZE_MAX), std::size_t{0});
}

HARNESS_TEST(overflows_with_8_kib_frames) {
    harness::assert_ne(descend<8 * 1024>(0, SIZE_MAX), std::size_t{0});
}

HARNESS_TEST(overflows_with_64_kib_frames) {
    harness::assert_ne(descend<64 * 1024>(0, SIZE_MAX), std::size_t{0});
}

HARNESS_MAIN()
