// A test thread whose work around the test's call fails still delivers its result. The
// failure is made real: this test executable's operator new refuses large blocks on demand.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <new>
#include <string>

#include "execution/test_thread.hpp"

#include <gtest/gtest.h>

namespace {

std::atomic<std::size_t> g_refuse_from{SIZE_MAX};

}  // namespace

void* operator new(std::size_t size) {
    if (size >= g_refuse_from.load()) throw std::bad_alloc();
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
// The compiler takes the free() of the replaced operator's malloc() block for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace harness {
namespace {

// More than one piece of a capture, so that taking the output joins them into one block.
constexpr std::size_t kOutputBytes = (std::size_t{2} << 20) + 1;

TEST(HarnessFailure, NoMemoryToCopyTheOutputStillDeliversAFailedResult) {
    TestEntry entry{.desc = {.name = "prints_a_mebibyte", .test_fn = TestFn::plain([] {
                                                              std::cout
                                                                  << std::string(kOutputBytes, 'x');
                                                              // Only the copy of the output, after
                                                              // the call, is refused.
                                                              g_refuse_from = kOutputBytes * 3 / 4;
                                                              return TestResult{};
                                                          })}};
    auto results = std::make_shared<ResultChannel>();
    std::optional<platform::JoinHandle> handle =
        start_test({7, entry}, false, TestSettings{}, results);
    std::optional<CompletedTest> done =
        results->receive_until(std::chrono::steady_clock::now() + std::chrono::seconds(30));
    g_refuse_from = SIZE_MAX;
    ASSERT_TRUE(done.has_value()) << "no result came";
    EXPECT_EQ(done->id, 7u);
    EXPECT_EQ(done->outcome.kind, TestOutcome::Kind::failed_with_message);
    EXPECT_EQ(done->outcome.message, std::string(kHarnessFailure) + ": std::bad_alloc");
    if (handle) {
        EXPECT_FALSE(handle->join());
    }
}

}  // namespace
}  // namespace harness
