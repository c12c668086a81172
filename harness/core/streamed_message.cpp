// The stream behind a streamed message, which its header only declares.

#include "harness/streamed_message.hpp"

#include <ios>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

namespace harness::detail {

// `out_` is still null if nothing was streamed, and deleting null does nothing.
StreamedMessage::~StreamedMessage() {
    delete out_;
}

// std::endl is a function template, so it needs a parameter of this exact type to pick its
// instantiation.
StreamedMessage& StreamedMessage::operator<<(std::ostream& (*manipulator)(std::ostream&)) {
    stream() << manipulator;
    return *this;
}

StreamedMessage& StreamedMessage::operator<<(std::ios& (*manipulator)(std::ios&)) {
    stream() << manipulator;
    return *this;
}

// Takes manipulators such as std::hex and std::fixed, whose effect lasts for the values that
// follow.
StreamedMessage& StreamedMessage::operator<<(std::ios_base& (*manipulator)(std::ios_base&)) {
    stream() << manipulator;
    return *this;
}

// Gives an empty string without making a stream when nothing was written.
std::string StreamedMessage::text() const {
    return out_ != nullptr ? out_->str() : std::string();
}

// Makes the stream on first use and then returns the same one, so width, base and precision carry
// over between calls.
std::ostream& StreamedMessage::stream() {
    if (out_ == nullptr) out_ = new std::ostringstream;
    return *out_;
}

void StreamedMessage::put_text(std::string_view text) {
    stream() << text;
}

template <class Number>
void StreamedMessage::put(Number value) {
    stream() << value;
}

// The body of `put` is visible only in this source file, so each type that callers use needs an
// instantiation here; one left out would fail at link time.
template void StreamedMessage::put(bool);
template void StreamedMessage::put(char);
template void StreamedMessage::put(signed char);
template void StreamedMessage::put(unsigned char);
template void StreamedMessage::put(short);
template void StreamedMessage::put(unsigned short);
template void StreamedMessage::put(int);
template void StreamedMessage::put(unsigned int);
template void StreamedMessage::put(long);
template void StreamedMessage::put(unsigned long);
template void StreamedMessage::put(long long);
template void StreamedMessage::put(unsigned long long);
template void StreamedMessage::put(float);
template void StreamedMessage::put(double);
template void StreamedMessage::put(long double);
template void StreamedMessage::put(const void*);

}  // namespace harness::detail
