// Feeds arbitrary argument vectors to the command-line reader and checks what must hold for
// every outcome. Input: a first piece of setting bits, then the arguments, separated by NUL.
// The environment only ever holds valid settings, so no input may make the reader panic.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "options/command_line.hpp"
#include "options/fake_report_styles_for_tests.hpp"
#include "options/number_text.hpp"
#include "options/time_settings.hpp"
#include "options/usage_text.hpp"

namespace {

using namespace harness;

void require(bool condition) {
    if (!condition) __builtin_trap();
}

std::map<std::string, std::string, std::less<>> settings_from(std::string_view bits) {
    const unsigned char b = bits.empty() ? 0 : static_cast<unsigned char>(bits.front());
    std::map<std::string, std::string, std::less<>> vars;
    if (b & 0x01) vars.emplace("HARNESS_BOOTSTRAP", "");
    if (b & 0x02) vars.emplace("HARNESS_NOCAPTURE", (b & 0x04) ? "0" : "1");
    if (b & 0x08) vars.emplace("HARNESS_SHUFFLE", "1");
    if (b & 0x10) vars.emplace("HARNESS_SHUFFLE_SEED", "18446744073709551615");
    if (b & 0x20) vars.emplace("HARNESS_TEST_TIME_UNIT", "+1,1");
    if (b & 0x40) vars.emplace("HARNESS_TEST_TIME_DOCTEST", "0,18446744073709551615");
    return vars;
}

void check_outcome(const std::vector<std::string>& args, const CommandLineOutcome& outcome) {
    if (const auto* parsed = std::get_if<ParsedCommandLine>(&outcome)) {
        const RunOptions& o = parsed->options;
        require(!o.test_threads || *o.test_threads != 0);
        require(parsed->warnings.size() == (o.logfile ? 1u : 0u));
        require(o.filters.size() < args.size() || args.empty());
        if (o.time_options) {
            for (TestKind kind : {TestKind::unit, TestKind::integration, TestKind::doctest}) {
                const TimeThresholds t = o.time_options->thresholds_for(kind);
                require(t.warn <= t.critical);
            }
        }
    } else if (const auto* help = std::get_if<HelpRequested>(&outcome)) {
        require(help->usage_text == usage_text(args, harness::test_support::kFakeStyles));
        require(help->usage_text.starts_with("Usage: "));
    } else {
        require(!std::get<CommandLineError>(outcome).message.empty());
    }
}

// The pure parsers behind the fatal settings, on every argument as a variable's value.
void check_parsers(const std::string& text) {
    if (auto number = read_unsigned(text, std::numeric_limits<std::uint64_t>::max())) {
        const std::string_view digits =
            text.front() == '+' ? std::string_view(text).substr(1) : std::string_view(text);
        const std::size_t zeros = digits.find_first_not_of('0');
        const std::string_view significant =
            zeros == std::string_view::npos ? "0" : digits.substr(zeros);
        require(std::to_string(*number) == significant);
    }
    if (auto thresholds = parse_time_thresholds("HARNESS_TEST_TIME_UNIT", text))
        require(thresholds->warn <= thresholds->critical);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= input.size()) {
        const std::size_t end = std::min(input.find('\0', start), input.size());
        pieces.emplace_back(input.substr(start, end - start));
        start = end + 1;
    }
    const auto vars = settings_from(pieces.front());
    const EnvLookup env = [&vars](std::string_view name) -> std::optional<std::string> {
        auto found = vars.find(name);
        if (found == vars.end()) return std::nullopt;
        return found->second;
    };
    // The first piece after the settings is the program's path, as the system gives it.
    const std::vector<std::string> args(pieces.begin() + 1, pieces.end());
    check_outcome(args, read_command_line(args, env, harness::test_support::kFakeStyles));
    for (const std::string& arg : args) check_parsers(arg);
    return 0;
}
