// Feeds arbitrary bytes to the lossy UTF-8 decoder and judges it by a separately written strict
// decoder: the output is always valid, valid input comes back unchanged, the longest valid
// prefix survives, decoding twice changes nothing, and the validity test agrees.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/utf8.hpp"
#include "platform/utf8_reference_for_tests.hpp"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

using harness::test_support::valid_prefix_length;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string decoded = harness::platform::lossy_utf8(input);
    const bool valid = harness::test_support::is_valid(input);
    require(harness::platform::is_valid_utf8(input) == valid);
    require(harness::test_support::is_valid(decoded));
    require(harness::platform::is_valid_utf8(decoded));
    if (valid) require(decoded == input);
    require(decoded.starts_with(input.substr(0, valid_prefix_length(input))));
    require(harness::platform::lossy_utf8(decoded) == decoded);
    return 0;
}
