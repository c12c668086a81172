/*
 * Passes text to the platform's standard output and returns its status.
 */
#include "reports/plain_output.hpp"

#include "platform/environment.hpp"

namespace harness {

Status PlainOutput::write(std::string_view text) {
    return platform::write_stdout(text);
}

}  // namespace harness
