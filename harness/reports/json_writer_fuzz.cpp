// Feeds arbitrary bytes to the JSON string escaping of the event stream and reads the result
// back with nlohmann-json. The escaping works byte by byte, so valid UTF-8 must come back
// exactly; for any input, the same holds once every byte from 0x80 up is replaced by an ASCII
// letter before and after escaping (those bytes are copied as they are).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/utf8.hpp"
#include "reports/json_writer.hpp"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

std::string escaped(std::string_view text) {
    std::string out;
    harness::append_json_escaped(out, text);
    return out;
}

std::string high_bytes_as_letters(std::string_view text) {
    std::string ascii(text);
    std::replace_if(
        ascii.begin(), ascii.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; },
        'x');
    return ascii;
}

// The JSON string literal `escaped_text` in double quotes, read back; traps when it is not one.
std::string read_back(const std::string& escaped_text) {
    const nlohmann::json value = nlohmann::json::parse("\"" + escaped_text + "\"", nullptr, false);
    require(value.is_string());
    return value.get<std::string>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string out = escaped(input);
    require(std::none_of(out.begin(), out.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    }));
    if (harness::platform::is_valid_utf8(input)) require(read_back(out) == input);
    const std::string ascii = high_bytes_as_letters(input);
    require(high_bytes_as_letters(out) == escaped(ascii));
    require(read_back(escaped(ascii)) == ascii);
    return 0;
}
