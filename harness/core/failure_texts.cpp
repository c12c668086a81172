// The texts of failed assertion macros: the expressions as the macro's arguments spell them,
// the values, and the message streamed after them.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/failure_texts.hpp"
#include "core/spelled_pieces.hpp"
#include "harness/assert.hpp"
#include "harness/assert_that.hpp"
#include "harness/comparison_macros.hpp"
#include "harness/streamed_message.hpp"

namespace harness::detail {
namespace {

// Whether the angle brackets of `text` pair up, leaving out literals and the operators that
// are spelled with them (<<, >>, <=, >=, <=>, ->).
bool angles_balance(std::string_view text) {
    // Only the final sum counts: `f<a` ends at 1 and ` b>(x)` at -1, so neither stands alone,
    // while joined they give 0.
    int opened = 0;
    outside_literals(text, [&](std::size_t i) -> std::size_t {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        // Tested before the two-character operators; otherwise `<=` would be skipped and the `>`
        // left over would count as a closing bracket.
        if (text.substr(i, 3) == "<=>") return 3;
        if ((c == '<' || c == '>') && (next == c || next == '=')) return 2;
        if (c == '<') ++opened;
        if (c == '>' && (i == 0 || text[i - 1] != '-')) --opened;
        return 1;
    });
    return opened == 0;
}

// Joins pieces [first, last) back with the commas that separated them.
std::string joined(const std::vector<std::string_view>& pieces, std::size_t first,
                   std::size_t last) {
    std::string text;
    for (std::size_t i = first; i < last; ++i) {
        if (i > first) text += ',';
        text += pieces[i];
    }
    // Trims only the outer ends, so the spacing after inner commas stays as the macro's argument
    // had it.
    return std::string(trimmed_spelling(text));
}

// The first piece index of each of `count` parts, cut so that every part balances its angle
// brackets when such a cut exists; else every part but the first is one piece.
bool balanced_cut(const std::vector<std::string_view>& pieces, std::size_t from, std::size_t count,
                  std::vector<std::size_t>& starts) {
    // The last part must take all the remaining pieces. When they do not balance, its start is
    // removed again, so a failed call leaves `starts` as it found it and the caller can try a
    // longer part before it.
    if (count == 1) {
        starts.push_back(from);
        if (angles_balance(joined(pieces, from, pieces.size()))) return true;
        starts.pop_back();
        return false;
    }
    // Tries the shortest part first, and the bound keeps at least one piece for each later part.
    // For `f<a, b>(x), y` cut at its three commas' pieces `f<a`, ` b>(x)` and ` y` with count 2,
    // end 1 is unbalanced; end 2 balances and ` y` is the rest, so starts becomes {0, 2}.
    for (std::size_t end = from + 1; end + count - 1 <= pieces.size(); ++end) {
        if (!angles_balance(joined(pieces, from, end))) continue;
        starts.push_back(from);
        if (balanced_cut(pieces, end, count - 1, starts)) return true;
        starts.pop_back();
    }
    return false;
}

// The condition of a boolean assertion: its first argument when a message argument follows.
std::string condition_spelling(std::string_view spelled, std::optional<std::string_view> message) {
    // With a message the spelling holds two arguments, so part 0 is the condition; without one,
    // commas in the condition need no cutting.
    return message ? spelled_argument(spelled, 2, 0) : std::string(trimmed_spelling(spelled));
}

// Copies the text, so the Failure does not depend on how long the viewed message lives.
std::optional<std::string> owned(std::optional<std::string_view> message) {
    if (!message) return std::nullopt;
    return std::string(*message);
}

}  // namespace

// The padding lines up the colons of both labels.
std::string relation_tail(const std::string& left, const std::string& right) {
    return "\n  left: " + left + "\n right: " + right;
}

std::string near_tail(const std::string& left, const std::string& right,
                      const std::string& tolerance) {
    return "\n      left: " + left + "\n     right: " + right + "\n tolerance: " + tolerance;
}

// Cuts the macro's arguments, spelled as one text, into `count` parts and returns part `index`,
// which must be below `count`. With fewer pieces than parts, it returns the whole spelling for any
// index.
std::string spelled_argument(std::string_view spelled, std::size_t count, std::size_t index) {
    const std::vector<std::string_view> pieces = spelled_pieces(spelled, false);
    if (pieces.size() < count) return std::string(trimmed_spelling(spelled));
    std::vector<std::size_t> starts;
    // As many pieces as parts leaves a single possible cut, so brackets are not checked: `a < b,
    // c` gives `a < b` and `c`. When no balanced cut exists, the surplus pieces go to the first
    // part: 5 pieces for 3 parts start at 0, 3 and 4.
    if (pieces.size() == count || !balanced_cut(pieces, 0, count, starts)) {
        starts.assign(1, 0);
        for (std::size_t part = 1; part < count; ++part)
            starts.push_back(pieces.size() - count + part);
    }
    const std::size_t last = index + 1 < count ? starts[index + 1] : pieces.size();
    return joined(pieces, starts[index], last);
}

// Puts the message between head and tail, so the values come last. The macro's message and the
// streamed text share one ": " and are joined without a separator: "a" and "b" give ": ab". A
// message that is present but empty still adds the ": ".
std::string failure_text(Failure failure, std::string_view streamed) {
    std::string text = std::move(failure.head);
    if (failure.message || !streamed.empty())
        text += ": " + failure.message.value_or("") + std::string(streamed);
    return text + failure.tail;
}

Failure boolean_failure(std::string_view spelled, std::optional<std::string_view> message) {
    return {.head = "assertion failed: " + condition_spelling(spelled, message),
            .message = owned(message)};
}

Failure comparison_failure(std::string_view spelled, std::optional<std::string_view> message,
                           std::string left, std::string right) {
    return {.head = "assertion `" + condition_spelling(spelled, message) + "` failed",
            .tail = relation_tail(left, right),
            .message = owned(message)};
}

// Keeps the boolean assertion's head and message and fills in the tail, which boolean_failure
// leaves empty.
Failure operand_failure(std::string_view spelled, std::optional<std::string_view> message,
                        std::string value) {
    Failure failure = boolean_failure(spelled, message);
    failure.tail = "\n value: " + value;
    return failure;
}

// Expects just the two operands in `spelled`: `a, b` with `<` reads "assertion `a < b` failed". No
// message is set here, so extra text can come only from what failure_text is given as streamed.
Failure relation_failure(std::string_view spelled, std::string_view op, std::string left,
                         std::string right) {
    return {.head = "assertion `" + spelled_argument(spelled, 2, 0) + " " + std::string(op) + " " +
                    spelled_argument(spelled, 2, 1) + "` failed",
            .tail = relation_tail(left, right)};
}

// The spelling's three parts are left, right and tolerance, in that order: `x, y, 0.1` reads
// "assertion `|x - y| <= 0.1` failed".
Failure near_failure(std::string_view spelled, std::string left, std::string right,
                     std::string tolerance) {
    return {.head = "assertion `|" + spelled_argument(spelled, 3, 0) + " - " +
                    spelled_argument(spelled, 3, 1) + "| <= " + spelled_argument(spelled, 3, 2) +
                    "` failed",
            .tail = near_tail(left, right, tolerance)};
}

// Takes an expression that is already cut out, where the other builders cut theirs from the
// macro's spelling.
Failure matcher_failure(std::string expression, std::string value, std::string description) {
    return {.head = "assertion `" + expression + " matches expected` failed",
            .tail = "\n   value: " + value + "\nexpected: " + description};
}

// Keeps the first of two arguments; the second is left out because the head says "matches
// expected" instead.
std::string matched_expression(std::string_view spelled) {
    return spelled_argument(spelled, 2, 0);
}

}  // namespace harness::detail
