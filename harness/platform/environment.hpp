#pragma once
// The process's environment: arguments, variables, id, processors, the console.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "harness/result.hpp"

namespace harness::platform {

// The argument vector as the operating system gave it, the program's path first. Fails when
// the system cannot tell (on Linux: /proc not mounted, or no descriptor left to read it).
Result<std::vector<std::string>> argument_vector();
// The arguments `main` received (or what a program left of them), as UTF-8 text. On Windows an
// argument that main received unchanged is taken from the UTF-16 command line, exactly; one
// the program made itself is read in the ANSI code page that main's arguments use.
Result<std::vector<std::string>> argument_vector(int argc, const char* const* argv);
// The variable's text; absent when unset or not valid UTF-8.
std::optional<std::string> env_var(std::string_view name);
std::uint32_t process_id();
// The number of logical processors; 0 when the system cannot tell.
std::size_t logical_processors();
bool stdout_is_terminal();

// Makes the C runtime's standard output and error write the bytes given to them, as a test's
// own prints reach them when nothing captures: on Windows they would turn each LF into CR LF.
void write_standard_streams_as_bytes();

// The message of a write_stdout that found its descriptor (handle) closed or taken by another
// file since its first write: a test closed it, and writing would go into the test's own file.
inline constexpr std::string_view kReportOutputTaken = "a test closed the report's output";

inline bool is_report_output_taken(const Error& error) {
    return error.message() == kReportOutputTaken;
}

// Unbuffered writes of all of `text` to the process's standard output (its private copy, once
// kept) and error. Where the stream is a Windows console, the UTF-8 text is shown as its
// characters (a sequence split between two writes is held back until its end arrives);
// elsewhere the bytes go as they are.
Status write_stdout(std::string_view text);
Status write_stderr(std::string_view text);
// To the process's standard output itself, as every other writer there: standard error once
// standard output is kept private.
Status write_shared_stdout(std::string_view text);

// Keeps standard output for write_stdout alone: from now on it writes to a private copy, and
// whatever else reaches the process's standard output (C stdio, other threads, child
// processes, C libraries) goes to standard error. On an error nothing changed.
Status keep_stdout_private();

enum class StandardStream { output, error };

// Writes the bytes with plain system calls, retrying partial writes: safe in a signal handler.
// Bytes at an address that cannot be read are not written; failures are ignored. Standard
// output is its private copy, once kept.
void write_signal_safe(StandardStream stream, const char* data, std::size_t size);

// Calls `handler` when the process ends by exit, and by quick_exit where the system's C library
// has it (not on Windows).
void call_at_exit(void (*handler)());

// Ends the process at once with `status`, without running destructors of static objects
// (threads abandoned by fail-fast may still be running).
[[noreturn]] void exit_now(int status);

}  // namespace harness::platform
