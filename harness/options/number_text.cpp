/*
 * Checks that every character is a digit before adding up, so a bad character is reported even
 * when the digits before it are already too large.
 */
#include "options/number_text.hpp"

namespace harness {

Result<std::uint64_t, std::string_view> read_unsigned(std::string_view text, std::uint64_t max) {
    if (text.empty()) return Failure{std::string_view("cannot parse integer from empty string")};
    std::string_view digits = text.front() == '+' ? text.substr(1) : text;
    constexpr std::string_view kInvalidDigit = "invalid digit found in string";
    if (digits.empty()) return Failure{kInvalidDigit};
    for (char c : digits)
        if (c < '0' || c > '9') return Failure{kInvalidDigit};
    std::uint64_t number = 0;
    for (char c : digits) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tells whether number * 10 + digit would pass max without computing it, since that could
        // wrap. With max 255 and number 25, digit 6 gives 25 > 24 and is refused; digit 5 gives 25
        // > 25 and goes on. Relies on max being at least 9.
        if (number > (max - digit) / 10)
            return Failure{std::string_view("number too large to fit in target type")};
        number = number * 10 + digit;
    }
    return number;
}

}  // namespace harness
