/*
 * Formats the failure text without judging the counts; both outputs pass through `quoted_form`,
 * which escapes their line breaks and so keeps each output on one line.
 */
#include "verdict.hpp"

#include "harness/panic.hpp"

namespace race_check {

std::string verdict_message(std::size_t stream_count, std::size_t hook_count,
                            std::string_view stream_text, std::string_view hook_output) {
    return "exactly-once invariant violated: stream_count=" + std::to_string(stream_count) +
           " hook_count=" + std::to_string(hook_count) +
           " (expected total=1)\nstream stdout: " + harness::quoted_form(stream_text) +
           "\nhook stdout: " + harness::quoted_form(hook_output);
}

}  // namespace race_check
