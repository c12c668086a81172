// A test that overflows its thread's stack, for the end-to-end test of the overflow report.
#include <harness/harness.hpp>

#include <cstddef>
#include <cstdint>

namespace {

// Each call keeps a frame of its own alive, so the recursion cannot be turned into a loop. The
// limit is never reached: the stack ends long before. Never inlined: a Release build would
// fold several calls into one frame larger than the guard page, and step over it.
[[gnu::noinline]] std::size_t descend(std::size_t depth, std::size_t limit) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (depth == limit) return 0;
    return descend(depth + 1, limit) + static_cast<std::size_t>(frame[0]);
}

}  // namespace

HARNESS_TEST(overflows_its_stack) {
    harness::assert_ne(descend(0, SIZE_MAX), std::size_t{0});
}

HARNESS_MAIN()
