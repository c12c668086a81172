// Capturing the stack with Boost.Stacktrace, which names each frame's function and reads its
// source position from the debug information with libbacktrace (the build names its header).

#include <boost/stacktrace.hpp>

#include "core/backtrace.hpp"

namespace harness {

std::vector<BacktraceFrame> capture_backtrace() {
    std::vector<BacktraceFrame> frames;
    for (const boost::stacktrace::frame& frame : boost::stacktrace::stacktrace()) {
        frames.push_back({frame.name(), frame.source_file(), frame.source_line()});
    }
    return frames;
}

}  // namespace harness
