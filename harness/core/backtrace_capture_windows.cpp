// Capturing the stack on Windows: the system's stack walk gives the return addresses, and
// libbacktrace reads the executable's DWARF debug information (which MinGW writes) to name
// each frame's function, file and line, as on the other systems. A frame that the information
// does not cover (a system library, a build without debug information) shows its return
// address in hexadecimal, which a symbol tool (addr2line -e program.exe) can still resolve.

#include <cxxabi.h>

#include <backtrace.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/backtrace.hpp"
#include "platform/return_addresses.hpp"

namespace harness {

namespace {

// A reader that cannot open or parse the file simply names nothing.
void ignore_error(void*, const char*, int) {}

// Made once and kept for the process: libbacktrace has no way to free its state, and it keeps
// the path it is given, which therefore lives as long.
backtrace_state* debug_information() {
    static const std::string path = platform::executable_path_for_c_runtime();
    static backtrace_state* const state =
        path.empty() ? nullptr : backtrace_create_state(path.c_str(), 1, ignore_error, nullptr);
    return state;
}

std::string demangled(const char* name) {
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(name);
}

// Called for each function at the address, inlined ones first: the last is the function that
// was compiled, whose name and line (of the inlined call, if any) the frame shows, as the other
// systems' traces do.
int take_position(void* data, std::uintptr_t, const char* file, int line, const char* function) {
    auto& frame = *static_cast<BacktraceFrame*>(data);
    if (function != nullptr) frame.function = demangled(function);
    if (file != nullptr && line > 0) {
        frame.file = file;
        frame.line = static_cast<std::size_t>(line);
    }
    return 0;
}

std::string hexadecimal(std::uintptr_t address) {
    char text[2 + 16 + 1];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(address));
    return text;
}

// The symbol of the compiled function: its mangled name, which the debug information leaves
// out for functions of internal linkage, gives the namespaces and parameters, as on the other
// systems ("(anonymous namespace)::check()", not "check").
void take_symbol(void* data, std::uintptr_t, const char* symbol, std::uintptr_t, std::uintptr_t) {
    if (symbol != nullptr) static_cast<BacktraceFrame*>(data)->function = demangled(symbol);
}

BacktraceFrame named_frame(backtrace_state* state, std::uintptr_t linked_address) {
    BacktraceFrame frame;
    if (state == nullptr) return frame;
    backtrace_pcinfo(state, linked_address, take_position, ignore_error, &frame);
    // The symbol table is asked only for an address that the debug information covers: for
    // one outside the executable it would give the last symbol before it.
    if (!frame.function.empty())
        backtrace_syminfo(state, linked_address, take_symbol, ignore_error, &frame);
    return frame;
}

}  // namespace

std::vector<BacktraceFrame> capture_backtrace() {
    backtrace_state* const state = debug_information();
    const std::intptr_t offset = platform::executable_load_offset();
    std::vector<BacktraceFrame> frames;
    for (std::uintptr_t address : platform::return_addresses()) {
        // The call is the instruction before the one it returns to.
        BacktraceFrame frame = named_frame(state, address - 1 - offset);
        if (frame.function.empty()) frame.function = hexadecimal(address);
        frames.push_back(std::move(frame));
    }
    return frames;
}

}  // namespace harness
