// The parts of the debugging forms that need no template: numbers, addresses, type names.

#include "harness/value_text.hpp"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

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

std::string type_name_in_signature(std::string_view signature) {
    // g++: "... [with T = geometry::Point; std::string = ...]"; clang: "... [T = geometry::Point]".
    const std::string_view marker = "T = ";
    const std::size_t start = signature.find(marker);
    if (start == std::string_view::npos) return std::string(signature);
    std::string_view name = signature.substr(start + marker.size());
    const std::size_t end = name.find(';');
    name = name.substr(0, end != std::string_view::npos ? end : name.rfind(']'));
    // Both compilers, and the demangler, then say "(anonymous namespace)".
    std::string text(name);
    const std::string_view anonymous = "{anonymous}";
    for (std::size_t at = text.find(anonymous); at != std::string::npos;
         at = text.find(anonymous, at))
        text.replace(at, anonymous.size(), "(anonymous namespace)");
    return text;
}

}  // namespace harness::detail
