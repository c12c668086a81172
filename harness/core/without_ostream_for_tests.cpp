// Includes nothing that defines std::ostream: the assertion at the end keeps it so.

#include "core/without_ostream_for_tests.hpp"

#include <cstddef>
#include <ios>
#include <string>
#include <system_error>
#include <vector>

#include "harness/streamed_message.hpp"
#include "harness/value_text.hpp"

namespace harness::without_ostream {
namespace {

enum class Colour { red, green, blue };
enum Plain { zero, one };
enum Letter : char { ex = 'x' };

struct Hooked {
    int x;
};
// Found by argument-dependent lookup, as the harness's headers come before it.
std::string debug_form(const Hooked& h) {
    return "Hooked { x: " + std::to_string(h.x) + " }";
}

struct Opaque {};

// Only its address matters: a stream has no overload for such a pointer, so it converts to bool
// and is written as 1.
void some_function() {}

// The left fold puts the values into one message in argument order, so a manipulator such as
// std::hex still holds for the values after it.
template <class... Values>
std::string streamed(const Values&... values) {
    detail::StreamedMessage message;
    (message << ... << values);
    return message.text();
}

}  // namespace

// The texts must be made in this file, since the templates are instantiated here with std::ostream
// incomplete. The operator<< of std::error_code is a template over the stream's character type, so
// that row expects the type's name instead.
std::vector<Shown> value_texts() {
    std::vector<bool> flags{true, false};
    const std::vector<bool>& read = flags;
    return {
        {"enums by their value",
         value_text(Colour::blue) + value_text(one) + value_text(std::byte{7}), "217"},
        {"an unscoped enum of a character type as that character", value_text(ex), "x"},
        {"operator<< declared here", value_text(Streamed{3}), "Streamed<3>"},
        {"the debug_form hook", value_text(Hooked{1}), "Hooked { x: 1 }"},
        {"a type that cannot be printed is named", value_text(Opaque{}),
         "harness::without_ostream::(anonymous namespace)::Opaque { .. }"},
        {"vector<bool> and the references to its elements",
         value_text(flags) + value_text(flags[1]) + value_text(read[0]), "[true, false]falsetrue"},
        {"a type streamed only by an operator<< for every stream is named",
         value_text(std::error_code()), "std::error_code { .. }"},
    };
}

// The expected texts follow a stream's rules and not value_text's: a bool is 1 until
// std::boolalpha, and a short of -1 in hexadecimal is ffff, at its own width.
std::vector<Shown> streamed_messages() {
    std::vector<bool> flags{true, false};
    // Inserting a null const char* into a standard stream is undefined behaviour, so the message
    // has to write a word for it.
    const char* const null_text = nullptr;
    return {
        {"texts and numbers", streamed("key ", 7, " of ", 2.5, std::string(" x"), 'c'),
         "key 7 of 2.5 xc"},
        {"booleans, null texts and nullptr", streamed(true, ' ', null_text, ' ', nullptr),
         "true nullptr nullptr"},
        {"manipulators of <ios>",
         streamed(std::hex, 255, ' ', static_cast<short>(-1), std::boolalpha, ' ', flags[1]),
         "ff ffff false"},
        {"vector<bool>'s elements as the stream writes a bool", streamed(flags[0], flags[1]), "10"},
        {"unscoped enums as the type they promote to", streamed(one, ex, Colour::blue), "1x2"},
        {"functions by their address, which is never null", streamed(some_function, &some_function),
         "11"},
        {"operator<< declared here", streamed(Streamed{3}), "Streamed<3>"},
        {"values without operator<< by value_text", streamed(std::vector<int>{1, 2}, Opaque{}),
         "[1, 2]harness::without_ostream::(anonymous namespace)::Opaque { .. }"},
    };
}

std::string streamed_address(const int* address) {
    return streamed(address);
}

// Calling a member needs a complete class, so the constraint is simply unsatisfied, and no error,
// while the stream is only declared.
template <class Stream>
concept DefinedClass = requires(Stream& stream) {
    stream.width();
};
static_assert(!DefinedClass<std::ostream>, "this file must see std::ostream only declared");

}  // namespace harness::without_ostream
