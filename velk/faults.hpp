#pragma once

// The fault modes of the stand-in, chosen by the environment variable VELK_FAULT. Each mode breaks
// exactly one promise of the tool, so that every verdict of the race check can be shown against a
// real process. An absent or empty variable means correct behaviour. An unknown value is refused,
// so that a misspelt mode never silently runs the correct tool: every command except hook-check
// exits 2 with a message; hook-check, which always exits 0, writes the message and hands nothing
// over.
//
//     auto fault = parse_fault(env_value("VELK_FAULT"));   // std::nullopt: unknown value

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace velk {

enum class Fault {
    none,
    duplicate,       // send leaves a copy for hook-check while the listener prints the original
    drop,            // send succeeds but stores nothing: the message shows on neither path
    stream_twice,    // the listener prints every body twice
    crlf,            // the listener ends its lines with CR LF
    invalid_utf8,    // the listener prints a line with an invalid UTF-8 byte before each body
    no_info,         // the listener never writes info.json
    session_number,  // info.json holds "session_id" as a JSON number
    send_fails,      // send writes one line to standard error and exits 3, storing nothing
    ignore_stop,     // the listener ignores stop (it still ends with its state directory)
    flood,           // send, hook-check and stop also write 1 MiB to each output stream
    racy_claim,      // a message is read, then removed after a pause, with no lock between
};

// The mode named by `value`: empty is Fault::none; an unknown name gives std::nullopt.
std::optional<Fault> parse_fault(std::string_view value);

// The names of the modes other than correct behaviour, in declaration order, separated by ", ".
std::string known_fault_names();

// Where hook-check takes messages from under `fault`. The faults that show on the listener's
// stream leave every pending message to the listener, so that the fault is seen whatever the
// timing of the race; `duplicate` hands over only the copies that send left for hook-check.
enum class HookSource { pending, duplicates, nothing };
HookSource hook_source(Fault fault);

// Writes 1 MiB of filler lines to each of `out` and `err`, alternating in small chunks, flushing
// each chunk. Write failures are ignored: the flood is noise, not the job.
void flood(std::ostream& out, std::ostream& err);

// The size of the flood on each stream, in bytes.
inline constexpr std::size_t kFloodBytes = 1024 * 1024;

}  // namespace velk
