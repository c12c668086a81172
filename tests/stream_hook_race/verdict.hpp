#pragma once
// The message of a failed exactly-once verdict: both counts and both outputs.
//
//   race_check::verdict_message(2, 0, "RACE_TOKEN_x\nRACE_TOKEN_x\n", "")
//   // exactly-once invariant violated: stream_count=2 hook_count=0 (expected total=1)
//   // stream stdout: "RACE_TOKEN_x\nRACE_TOKEN_x\n"
//   // hook stdout: ""

#include <cstddef>
#include <string>
#include <string_view>

namespace race_check {

std::string verdict_message(std::size_t stream_count, std::size_t hook_count,
                            std::string_view stream_text, std::string_view hook_output);

}  // namespace race_check
