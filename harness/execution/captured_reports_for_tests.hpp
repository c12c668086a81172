#pragma once
// For tests of checks: the reports that a body writes, captured as a test's output is.

#include <functional>
#include <memory>
#include <string>

#include "core/capture.hpp"

namespace harness::test_support {

// What `body` wrote to the calling thread's capture, its failed checks' reports among it.
inline std::string captured_reports(const std::function<void()>& body) {
    auto buffer = std::make_shared<OutputBuffer>();
    const SharedOutputBuffer previous = current_capture();
    set_current_capture(buffer);
    body();
    set_current_capture(previous);
    return copy_capture(*buffer);
}

}  // namespace harness::test_support
