#pragma once
// Where a call was written, filled in at the call site by a defaulted argument:
//
//   void check(bool ok, harness::SourceLocation at = harness::SourceLocation::current());
//
// It is std::source_location's file, line and column where the standard library has that
// type, and the compiler's own __builtin_FILE/__builtin_LINE/__builtin_COLUMN where it does
// not (libstdc++ 12 under clang 14 and 15 has no std::source_location).

#include <cstdint>
#include <version>

#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace harness {

class SourceLocation {
  public:
    // An unknown place, as std::source_location's default.
    constexpr SourceLocation() noexcept = default;

#if defined(__cpp_lib_source_location)
    static constexpr SourceLocation current(
        std::source_location at = std::source_location::current()) noexcept {
        return SourceLocation(at.file_name(), at.line(), at.column());
    }
#else
    static constexpr SourceLocation current(
        const char* file = __builtin_FILE(), std::uint_least32_t line = __builtin_LINE(),
        std::uint_least32_t column = __builtin_COLUMN()) noexcept {
        return SourceLocation(file, line, column);
    }
#endif

    constexpr const char* file_name() const noexcept {
        return file_;
    }
    constexpr std::uint_least32_t line() const noexcept {
        return line_;
    }
    constexpr std::uint_least32_t column() const noexcept {
        return column_;
    }

  private:
    constexpr SourceLocation(const char* file, std::uint_least32_t line,
                             std::uint_least32_t column) noexcept
        : file_(file), line_(line), column_(column) {}

    const char* file_ = "";
    std::uint_least32_t line_ = 0;
    std::uint_least32_t column_ = 0;
};

}  // namespace harness
