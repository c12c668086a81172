// The parts of the debugging forms that need no template: numbers, addresses, type names.

#include "harness/value_text.hpp"

#include <cxxabi.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace harness::detail {
namespace {

// Room for the longest shortest form of a long double, sign and exponent included.
constexpr std::size_t kFloatTextBytes = 64;

template <class F>
std::string shortest_float_text(F value) {
    char buffer[kFloatTextBytes];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    std::string text(buffer, end);
    // A whole number reads as an integer without it; inf and nan have letters already.
    if (text.find_first_not_of("-0123456789") == std::string::npos) text += ".0";
    return text;
}

}  // namespace

std::string char_byte_form(char byte) {
    char text[16];
    std::snprintf(text, sizeof text, "'\\x{%x}'",
                  static_cast<unsigned>(static_cast<unsigned char>(byte)));
    return text;
}

std::string float_text(float value) {
    return shortest_float_text(value);
}

std::string float_text(double value) {
    return shortest_float_text(value);
}

std::string float_text(long double value) {
    return shortest_float_text(value);
}

std::string address_text(const volatile void* address) {
    char buffer[2 + 2 * sizeof(std::uintptr_t)];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, reinterpret_cast<std::uintptr_t>(address), 16)
            .ptr;
    return "0x" + std::string(buffer, end);
}

std::string type_name(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

}  // namespace harness::detail
