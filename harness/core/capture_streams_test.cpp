/*
 * Runs several threads that write to the standard streams at once and compares each thread's
 * buffer with the exact text it wrote. Installing the capture replaces the process's stream
 * buffers and is not undone here.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/capture.hpp"

namespace harness {
namespace {

TEST(CaptureStreams, EachThreadsWritesGoWholeIntoItsOwnCapture) {
    install_capture_streams();
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<SharedOutputBuffer> buffers;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) buffers.push_back(std::make_shared<OutputBuffer>());
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, buffer = buffers[t]] {
            set_current_capture(buffer);
            const std::string line = "thread " + std::to_string(t) + " writes one whole line\n";
            // Even turns use `std::cout` and odd ones `std::cerr`; both lead to the same buffer,
            // so the 200 lines must appear in the order written.
            for (int i = 0; i < kLines; ++i) (i % 2 == 0 ? std::cout : std::cerr) << line;
            std::clog << std::string(1, static_cast<char>('a' + t)) << std::endl;
            // Gives up the thread's own hold on the buffer; `buffers` keeps it alive for the
            // comparison after the join.
            set_current_capture(nullptr);
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
        const std::string line = "thread " + std::to_string(t) + " writes one whole line\n";
        std::string expected;
        for (int i = 0; i < kLines; ++i) expected += line;
        expected += std::string(1, static_cast<char>('a' + t)) + "\n";
        EXPECT_EQ(copy_capture(*buffers[t]), expected) << "thread " << t;
    }
}

TEST(CaptureStreams, InstallingAgainKeepsTheSameRouting) {
    install_capture_streams();
    std::streambuf* installed = std::cout.rdbuf();
    install_capture_streams();
    EXPECT_EQ(std::cout.rdbuf(), installed);
    // One buffer object serves both streams.
    EXPECT_EQ(std::cerr.rdbuf(), std::clog.rdbuf());
}

}  // namespace
}  // namespace harness
