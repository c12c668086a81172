/*
 * Turns the argument list into a ReadArguments: option values grouped by their index in
 * kReadOptions, plus the free arguments in the order given. One Reader walks the list with a
 * single cursor, sending arguments that start with two dashes to read_long and those with one dash
 * to read_cluster. Both look the name up in the table, and where a value may be involved they end
 * in record, which can move the same cursor on to take the next argument. The first error ends the
 * walk, and repetition is checked after it.
 */
#include "options/argument_reader.hpp"

#include <optional>
#include <string_view>

namespace harness {
namespace {

// Returns the position in kReadOptions, which is also the index into appearances. The empty name,
// as in "--=x", is turned away first, since it would otherwise match an entry whose long_name is
// empty.
std::optional<std::size_t> find_long(std::string_view name) {
    if (name.empty()) return std::nullopt;
    for (std::size_t i = 0; i < kReadOptions.size(); ++i)
        if (kReadOptions[i].long_name == name) return i;
    return std::nullopt;
}

// An entry whose short_name is '\0' has no short form; without that test a NUL byte inside an
// argument would match it.
std::optional<std::size_t> find_short(char name) {
    for (std::size_t i = 0; i < kReadOptions.size(); ++i)
        if (kReadOptions[i].short_name != '\0' && kReadOptions[i].short_name == name) return i;
    return std::nullopt;
}

// The byte length of the UTF-8 character that starts with `lead`, so that an unknown
// non-ASCII short name is reported whole rather than as a broken byte.
std::size_t character_length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

std::string unrecognized(std::string_view name) {
    return "Unrecognized option: '" + std::string(name) + "'";
}

// Meant for one run: the cursor is not reset and run moves the collected result out.
class Reader {
  public:
    explicit Reader(std::span<const std::string> args) : args_(args) {}

    Result<ReadArguments, std::string> run() {
        while (next_ < args_.size()) {
            // The cursor moves on before the argument is examined, so that record finds a separate
            // value at args_[next_].
            const std::string& arg = args_[next_++];
            // Everything after "--" is free, even text that starts with a dash. A "--" that
            // follows an option still waiting for its value never gets here, because record has
            // taken it as that value.
            if (arg == "--") {
                for (; next_ < args_.size(); ++next_) read_.free.push_back(args_[next_]);
                break;
            }
            std::optional<std::string> error;
            // The empty argument and a lone "-" are free arguments, not options.
            if (arg.size() < 2 || arg[0] != '-') {
                read_.free.push_back(arg);
            } else if (arg[1] == '-') {
                error = read_long(std::string_view(arg).substr(2));
            } else {
                error = read_cluster(std::string_view(arg).substr(1));
            }
            if (error) return Failure{std::move(*error)};
        }
        // Runs after the whole list is read, so an unknown name late in the line is reported ahead
        // of an earlier repetition. Among several repeated options the first in table order is
        // named.
        for (std::size_t i = 0; i < kReadOptions.size(); ++i) {
            const OptionEntry& entry = kReadOptions[i];
            if (entry.kind != OptionKind::multi && read_.appearances[i].size() > 1)
                return Failure{"Option '" + std::string(entry.display_name()) +
                               "' given more than once"};
        }
        return std::move(read_);
    }

  private:
    std::optional<std::string> read_long(std::string_view body) {
        // Splits at the first '=', so "name=a=b" gives the value "a=b". With "name=" the value is
        // present but empty, and record then does not take the next argument.
        const std::size_t equals = body.find('=');
        const std::string_view name = body.substr(0, equals);
        std::optional<std::string_view> inline_value;
        if (equals != std::string_view::npos) inline_value = body.substr(equals + 1);
        const auto index = find_long(name);
        if (!index) return unrecognized(name);
        return record(*index, name, inline_value);
    }

    // Reads flags one letter at a time until a letter that takes a value, which claims the rest of
    // the argument. If a is a flag and b takes a value, "-abc" records a, then b with "c"; "-ab"
    // leaves b to take the next argument.
    std::optional<std::string> read_cluster(std::string_view names) {
        std::size_t at = 0;
        while (at < names.size()) {
            const auto index = find_short(names[at]);
            if (!index) {
                const std::size_t length = character_length(static_cast<unsigned char>(names[at]));
                return unrecognized(names.substr(at, length));
            }
            const std::string_view name = names.substr(at, 1);
            ++at;
            if (!kReadOptions[*index].takes_value()) {
                // The empty element marks one appearance of a flag, which is what present and the
                // repetition check count.
                read_.appearances[*index].emplace_back();
                continue;
            }
            std::optional<std::string_view> inline_value;
            if (at < names.size()) inline_value = names.substr(at);
            return record(*index, name, inline_value);
        }
        return std::nullopt;
    }

    // `name` is the name as typed, for the messages.
    std::optional<std::string> record(std::size_t index, std::string_view name,
                                      std::optional<std::string_view> inline_value) {
        auto& appearances = read_.appearances[index];
        if (!kReadOptions[index].takes_value()) {
            // Reached from read_long alone, as read_cluster deals with flags itself.
            if (inline_value) return "Option '" + std::string(name) + "' does not take an argument";
            appearances.emplace_back();
            return std::nullopt;
        }
        if (inline_value) {
            appearances.emplace_back(*inline_value);
        } else if (next_ < args_.size()) {
            // The next argument is taken whatever it looks like, including one that starts with a
            // dash.
            appearances.push_back(args_[next_++]);
        } else {
            return "Argument to option '" + std::string(name) + "' missing";
        }
        return std::nullopt;
    }

    std::span<const std::string> args_;
    // Index of the first argument not yet consumed, shared by run and record.
    std::size_t next_ = 0;
    ReadArguments read_;
};

}  // namespace

Result<ReadArguments, std::string> read_arguments(std::span<const std::string> args) {
    return Reader(args).run();
}

}  // namespace harness
