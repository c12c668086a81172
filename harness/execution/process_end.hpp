#pragma once
// How the process ends after the harness has done its work, so that nothing is lost.
//
//   const RunningThread mark;           // before a test thread or a spawned thread starts
//   ... the thread runs, then mark.finish() (or the mark's end) ...
//   flush_standard_streams();
//   if (harness_threads_running()) end_process_at_once(101);
//
// Ending normally (std::exit) runs static destructors and atexit handlers, and so writes
// coverage data. That is safe only when no thread of the harness can still touch those
// objects: a test abandoned by fail-fast, or a thread a test spawned and released without
// joining, may still run. Then the process ends at once, after flushing.

namespace harness {

// Counts one thread of the harness (a test's thread, or one a test started with
// harness::spawn) as running from its construction, on the starting thread, until finish()
// or its destruction, whichever comes first; on whatever thread that happens.
class RunningThread {
  public:
    RunningThread();
    ~RunningThread();
    RunningThread(RunningThread&& other) noexcept;
    RunningThread& operator=(RunningThread&&) = delete;
    RunningThread(const RunningThread&) = delete;
    RunningThread& operator=(const RunningThread&) = delete;

    void finish();

  private:
    bool counted_ = true;
};

// Whether any RunningThread is still counted.
bool harness_threads_running();

// Flushes C stdio and std::cout, std::cerr and std::clog.
void flush_standard_streams();

// Flushes, then ends the process with `status`: normally when no harness thread runs, at once
// otherwise.
[[noreturn]] void end_process(int status);

// Flushes, then ends the process with `status` at once, without static destructors.
[[noreturn]] void end_process_at_once(int status);

}  // namespace harness
