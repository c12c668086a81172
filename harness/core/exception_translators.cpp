// The registered exception translators, tried in the order they were registered.

#include "core/exception_translators.hpp"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "harness/translate_exception.hpp"

namespace harness::detail {
namespace {

struct Translators {
    std::mutex mutex;
    std::vector<std::unique_ptr<const ExceptionTranslator>> list;  // GUARDED_BY(mutex)
};

// A function-local static is built on first use, so registering from another file's static
// initialiser works whatever the initialisation order.
Translators& translators() {
    static Translators registered;
    return registered;
}

}  // namespace

ExceptionTranslator::~ExceptionTranslator() = default;

void add_exception_translator(const ExceptionTranslator* owned) {
    Translators& all = translators();
    std::lock_guard<std::mutex> hold(all.mutex);
    // The list's unique_ptr takes ownership here; the caller must not delete the translator
    // afterwards.
    all.list.emplace_back(owned);
}

std::optional<std::string> translated_current_exception() {
    Translators& all = translators();
    std::lock_guard<std::mutex> hold(all.mutex);
    // The mutex stays held while translators run, and std::mutex is not recursive, so a
    // translate_current() must not register or look up translators.
    for (const std::unique_ptr<const ExceptionTranslator>& translator : all.list)
        if (std::optional<std::string> text = translator->translate_current()) return text;
    return std::nullopt;
}

}  // namespace harness::detail
