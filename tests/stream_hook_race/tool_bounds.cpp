/*
 * Builds the texts a timed-out step panics with, writing its bound in seconds where it can.
 */
#include "tool_bounds.hpp"

namespace race_check {

std::string bound_text(std::chrono::milliseconds bound) {
    // 60000 leaves no remainder and gives "60 s"; 1500 leaves 500 and stays "1500 ms".
    if (bound.count() % 1000 == 0) return std::to_string(bound.count() / 1000) + " s";
    return std::to_string(bound.count()) + " ms";
}

std::string held_output_message(std::string_view step) {
    return std::string(step) + " exited, but a process it started kept its output open";
}

std::string overrun_message(std::string_view step, std::chrono::milliseconds bound,
                            std::string_view after) {
    return std::string(step) + " did not end within " + bound_text(bound) + std::string(after);
}

}  // namespace race_check
