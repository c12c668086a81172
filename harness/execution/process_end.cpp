/*
 * Flushes the standard streams and ends the process, normally or at once depending on a
 * process-wide count that RunningThread marks raise and lower.
 */
#include "execution/process_end.hpp"

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/environment.hpp"

namespace harness {
namespace {

std::atomic<std::size_t> g_running_threads{0};

}  // namespace

RunningThread::RunningThread() {
    g_running_threads.fetch_add(1);
}

RunningThread::~RunningThread() {
    finish();
}

RunningThread::RunningThread(RunningThread&& other) noexcept : counted_(other.counted_) {
    // The moved-from mark gives up its share, so one thread is subtracted only once.
    other.counted_ = false;
}

void RunningThread::finish() {
    // Makes finish() followed by the destructor subtract once; a second subtraction could wrap the
    // unsigned count below zero.
    if (!counted_) return;
    counted_ = false;
    g_running_threads.fetch_sub(1);
}

bool harness_threads_running() {
    return g_running_threads.load() != 0;
}

void flush_standard_streams() {
    std::cout.flush();
    std::cerr.flush();
    std::clog.flush();
    std::fflush(nullptr);
}

void end_process(int status) {
    flush_standard_streams();
    if (harness_threads_running()) platform::exit_now(status);
    std::exit(status);
}

void end_process_at_once(int status) {
    flush_standard_streams();
    platform::exit_now(status);
}

}  // namespace harness
