/*
 * Parses bracketed tags and the expressions that select by them, then evaluates an expression
 * against a test's tags. Both parsers consume their text from the front through
 * take_bracketed_word, so they share one idea of what a tag is. An expression is stored as a list
 * of alternatives, each a list of terms: matching needs one alternative whose terms hold.
 */
#include "core/tags.hpp"

#include <algorithm>
#include <cctype>

namespace harness {
namespace {

bool is_word_character(char c) {
    // The cast matters because isalnum and tolower are undefined for negative values, which a
    // plain char can have.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-';
}

bool same_tag(std::string_view left, std::string_view right) {
    return std::equal(left.begin(), left.end(), right.begin(), right.end(), [](char l, char r) {
        return std::tolower(static_cast<unsigned char>(l)) ==
               std::tolower(static_cast<unsigned char>(r));
    });
}

// The word of a `[word]` at the front of `text`, which it then leaves; nullopt when there is
// none.
std::optional<std::string_view> take_bracketed_word(std::string_view& text) {
    if (text.empty() || text.front() != '[') return std::nullopt;
    const std::size_t close = text.find(']');
    // A closing bracket at position 1 means "[]", a tag without a word.
    if (close == std::string_view::npos || close == 1) return std::nullopt;
    const std::string_view word = text.substr(1, close - 1);
    if (!std::all_of(word.begin(), word.end(), is_word_character)) return std::nullopt;
    text.remove_prefix(close + 1);
    return word;
}

void skip_blanks(std::string_view& text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
}

}  // namespace

std::optional<std::vector<std::string_view>> parse_tags(std::string_view spelled) {
    // The views point into the caller's text, which must outlive them. TagExpression copies its
    // tags instead.
    std::vector<std::string_view> tags;
    while (!spelled.empty()) {
        const std::optional<std::string_view> tag = take_bracketed_word(spelled);
        if (!tag) return std::nullopt;
        tags.push_back(*tag);
    }
    return tags;
}

std::optional<TagExpression> TagExpression::parse(std::string_view text) {
    TagExpression expression;
    expression.text_ = std::string(text);
    std::vector<Term> alternative;
    while (true) {
        skip_blanks(text);
        const bool negated = !text.empty() && text.front() == '~';
        if (negated) text.remove_prefix(1);
        const std::optional<std::string_view> tag = take_bracketed_word(text);
        if (!tag) return std::nullopt;
        alternative.push_back({std::string(*tag), negated});
        skip_blanks(text);
        // The end is accepted only right after a term. A trailing comma goes round again, finds no
        // tag and refuses the expression.
        if (text.empty()) break;
        if (text.front() == ',') {
            text.remove_prefix(1);
            expression.alternatives_.push_back(std::move(alternative));
            alternative.clear();
        }
    }
    expression.alternatives_.push_back(std::move(alternative));
    return expression;
}

bool TagExpression::matches(const std::vector<std::string_view>& tags) const {
    const auto has = [&](const std::string& tag) {
        return std::any_of(tags.begin(), tags.end(),
                           [&](std::string_view own) { return same_tag(own, tag); });
    };
    return std::any_of(alternatives_.begin(), alternatives_.end(), [&](const auto& terms) {
        // For [fast]~[db],[io] and the tags fast, db and io, the first alternative fails on db and
        // the second holds.
        return std::all_of(terms.begin(), terms.end(),
                           [&](const Term& term) { return has(term.tag) != term.negated; });
    });
}

}  // namespace harness
