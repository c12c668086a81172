#pragma once
// A text for a thrown type that does not derive from std::exception, where the harness shows
// an exception's message: a test that ends by it, should_panic, and the exception checks.
//
//   struct DbError { int code; };
//   HARNESS_TEST(opens) {
//       harness::translate_exception<DbError>(
//           [](const DbError& e) { return "db error " + std::to_string(e.code); });
//       ...
//   }
//
// Registered for the rest of the process, from any thread (a test, an environment's set_up,
// main before harness::test_main); the first registered for a type wins. `translate` is called
// inside the catch block and returns what converts to std::string.

#include <optional>
#include <string>
#include <utility>

namespace harness {
namespace detail {

class ExceptionTranslator {
  public:
    virtual ~ExceptionTranslator();
    // The text of the exception being handled, if it is of the translator's type.
    // REQUIRES: called inside a catch block.
    virtual std::optional<std::string> translate_current() const = 0;
};

// Takes ownership of `owned`, which lives until the process ends.
void add_exception_translator(const ExceptionTranslator* owned);

template <class E, class F>
class TypedExceptionTranslator final : public ExceptionTranslator {
  public:
    explicit TypedExceptionTranslator(F translate) : translate_(std::move(translate)) {}

    std::optional<std::string> translate_current() const override {
        try {
            throw;
        } catch (const E& error) {
            return std::string(translate_(error));
        } catch (...) {
            return std::nullopt;
        }
    }

  private:
    F translate_;
};

}  // namespace detail

template <class E, class F>
void translate_exception(F translate) {
    detail::add_exception_translator(
        new detail::TypedExceptionTranslator<E, F>(std::move(translate)));
}

}  // namespace harness
