// The portable part of the processes unit: what the pipe ends do whatever the system.

#include <utility>

#include "platform/process.hpp"

namespace harness::platform {

PipeWriter& PipeWriter::operator=(PipeWriter&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, -1);
    }
    return *this;
}

PipeReader& PipeReader::operator=(PipeReader&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, -1);
    }
    return *this;
}

}  // namespace harness::platform
