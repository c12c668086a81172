// The portable part of the processes unit: what the pipe ends do and which commands can be
// started, whatever the system.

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

bool holds_a_nul_byte(const Command& command) {
    auto has_nul = [](const std::string& text) { return text.find('\0') != std::string::npos; };
    if (has_nul(command.program)) return true;
    for (const std::string& argument : command.args)
        if (has_nul(argument)) return true;
    for (const auto& [name, value] : command.env)
        if (has_nul(name) || has_nul(value)) return true;
    return false;
}

}  // namespace harness::platform
