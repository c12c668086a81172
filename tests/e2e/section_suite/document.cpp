/*
 * Turns "key=value" text into a map of strings and converts a value only when it is read. Parsing
 * keeps each value as trimmed text, so a wrong kind shows up at the read and not at the parse. The
 * typed reads all go through at(), which gives a missing key the same message everywhere; the int
 * read builds on the long one, and the mean on the double one.
 */
#include "section_suite/document.hpp"

#include <cerrno>
#include <cstdlib>

namespace settings {
namespace {

// Strips spaces only, so a tab stays part of the text. For "  a b " first is 2 and the last
// non-space 4, giving 3 characters, "a b". The result is a view into the argument.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string not_a(std::string_view kind, const std::string& key, const std::string& value) {
    return "key '" + key + "' holds \"" + value + "\", not " + std::string(kind);
}

}  // namespace

Document Document::parse(std::string_view text) {
    Document document;
    std::size_t line_number = 0;
    while (!text.empty()) {
        ++line_number;
        const auto end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        // Without a line feed the rest becomes empty, which ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        // The first '=' splits the line: "a=b=c" gives key "a" and value "b=c".
        const auto equals = line.find('=');
        if (equals == std::string_view::npos)
            throw std::invalid_argument("line " + std::to_string(line_number) + ": no '='");
        const std::string key(trimmed(line.substr(0, equals)));
        if (key.empty())
            throw std::invalid_argument("line " + std::to_string(line_number) + ": empty key");
        // A repeated key keeps its last value, and "a=" stores an empty one.
        document.values_[key] = std::string(trimmed(line.substr(equals + 1)));
    }
    return document;
}

const std::string& Document::at(const std::string& key) const {
    const auto found = values_.find(key);
    if (found == values_.end()) throw std::out_of_range("key '" + key + "' not found");
    return found->second;
}

void Document::set(const std::string& key, std::string value) {
    values_[key] = std::move(value);
}

void Document::erase(const std::string& key) {
    if (values_.erase(key) == 0) throw std::out_of_range("key '" + key + "' not found");
}

template <>
std::string Document::get<std::string>(const std::string& key) const {
    return at(key);
}

template <>
long Document::get<long>(const std::string& key) const {
    const std::string& value = at(key);
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an older error would look
    // like one here.
    errno = 0;
    const long number = std::strtol(value.c_str(), &end, 10);
    // An empty value stops at its terminator at once and needs its own test; "3x" stops at the
    // 'x'.
    if (value.empty() || *end != '\0' || errno != 0)
        throw std::domain_error(not_a("a whole number", key, value));
    return number;
}

template <>
int Document::get<int>(const std::string& key) const {
    const long number = get<long>(key);
    if (number < -2147483647 - 1 || number > 2147483647)
        throw std::domain_error(not_a("an int", key, at(key)));
    return static_cast<int>(number);
}

template <>
double Document::get<double>(const std::string& key) const {
    const std::string& value = at(key);
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    if (value.empty() || *end != '\0') throw std::domain_error(not_a("a number", key, value));
    return number;
}

double Document::mean(const std::vector<std::string>& keys) const {
    if (keys.empty()) throw std::invalid_argument("the mean of no keys");
    double sum = 0;
    for (const std::string& key : keys) sum += get<double>(key);
    return sum / static_cast<double>(keys.size());
}

}  // namespace settings
