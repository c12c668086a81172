#include "platform/child_command_line.hpp"

#include <algorithm>

namespace harness::platform {

namespace {

// Quoted when empty or holding a space, tab, newline, vertical tab or quote; inside quotes a
// quote is escaped with a backslash, and the backslashes before a quote, or before the
// closing quote, are doubled. Backslashes elsewhere stand for themselves.
void append_argument(std::string& line, std::string_view argument) {
    const bool needs_quotes =
        argument.empty() || argument.find_first_of(" \t\n\v\"") != std::string_view::npos;
    if (!needs_quotes) {
        line += argument;
        return;
    }
    line += '"';
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        line.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, '\\');
    line += '"';
}

bool same_name(std::string_view a, std::string_view b) {
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](char x, char y) { return upper(x) == upper(y); });
}

std::string_view entry_name(std::string_view entry) {
    const std::size_t equals = entry.find('=', 1);
    return entry.substr(0, equals == std::string_view::npos ? entry.size() : equals);
}

}  // namespace

// The program's name is read up to the next space or tab, or between quotes, with no escapes.
Result<std::string> quoted_command_line(std::string_view program,
                                        const std::vector<std::string>& args) {
    if (program.find('"') != std::string_view::npos)
        return Error::with_message(ErrorKind::InvalidInput, "program path holds a quote");
    std::string line;
    const bool quote_program =
        program.empty() || program.find_first_of(" \t") != std::string_view::npos;
    if (quote_program) line += '"';
    line += program;
    if (quote_program) line += '"';
    for (const std::string& argument : args) {
        line += ' ';
        append_argument(line, argument);
    }
    return line;
}

Result<std::vector<std::string>> environment_with(
    std::vector<std::string> inherited,
    const std::vector<std::pair<std::string, std::string>>& overrides) {
    for (const auto& [name, value] : overrides) {
        if (name.empty() || name.find('=') != std::string::npos)
            return Error::with_message(ErrorKind::InvalidInput,
                                       "environment variable name is empty or holds '='");
        std::erase_if(inherited, [&wanted = name](const std::string& entry) {
            return same_name(entry_name(entry), wanted);
        });
        inherited.push_back(name + "=" + value);
    }
    return inherited;
}

}  // namespace harness::platform
