#pragma once
// A condition taken apart so that a failed comparison can show both of its values.
//
//   HARNESS_CHECK(cache.size() == 3u);   // assertion `cache.size() == 3u` failed
//                                        //   left: 2
//                                        //  right: 3
//
// The assertion macros write `Decomposer() <= condition`. `<=` binds tighter than `==`, `!=`,
// the bitwise operators, `&&`, `||` and `?:`, and as tightly as `<`, `>` and `>=`, so the
// condition's first operand (everything before its first comparison) becomes a
// DecomposedOperand, and one comparison after it a DecomposedComparison, each operand evaluated
// once. Whatever follows (`&&`, `||`, a second comparison, `&`) works on their truth or value
// as the built-in operators would: `&&` and `||` stay built in, so they still short-circuit.

#include <type_traits>

namespace harness::detail {

// The truth of a condition, explicit conversions to bool included (as in an `if`).
template <class T>
constexpr bool truth_of(const T& value) {
    if (value) return true;
    return false;
}

// Both operands of one comparison and whether it held.
template <class L, class R>
struct DecomposedComparison {
    const L& left;
    const R& right;
    bool held;

    explicit operator bool() const { return held; }
};

template <class T>
inline constexpr bool is_decomposed_comparison_v = false;
template <class L, class R>
inline constexpr bool is_decomposed_comparison_v<DecomposedComparison<L, R>> = true;

// The operands compared with the operator as written. A mixed-signedness comparison is the
// caller's own and warned about at the caller's line before the condition is taken apart, so
// it is not warned about again here. A literal 0 against a pointer or an ordering stays a
// literal 0: a null pointer constant and the zero an ordering compares with.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wfloat-equal"
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

#define HARNESS_DETAIL_DECOMPOSED_RELATION(op)                                \
    template <class R>                                                        \
    DecomposedComparison<L, R> operator op(const R& right) const {            \
        if constexpr (requires { value op right; })                           \
            return {value, right, truth_of(value op right)};                  \
        else if constexpr (std::is_integral_v<R> && requires { value op 0; }) \
            return {value, right, truth_of(value op 0)};                      \
        else if constexpr (std::is_integral_v<L> && requires { 0 op right; }) \
            return {value, right, truth_of(0 op right)};                      \
        else                                                                  \
            return {value, right, truth_of(value op right)};                  \
    }

// What follows a comparison works on its truth, as after the built-in comparison.
#define HARNESS_DETAIL_AFTER_COMPARISON(op)                                                    \
    template <class L, class R, class T>                                                       \
    decltype(auto) operator op(const DecomposedComparison<L, R>& comparison, const T& right) { \
        return comparison.held op right;                                                       \
    }

// What follows the first operand and is not a comparison works on its value.
#define HARNESS_DETAIL_AFTER_OPERAND(op)               \
    template <class R>                                 \
    decltype(auto) operator op(const R& right) const { \
        return value op right;                         \
    }

// The first operand of a condition.
template <class L>
struct DecomposedOperand {
    const L& value;

    explicit operator bool() const { return truth_of(value); }

    HARNESS_DETAIL_DECOMPOSED_RELATION(==)
    HARNESS_DETAIL_DECOMPOSED_RELATION(!=)
    HARNESS_DETAIL_DECOMPOSED_RELATION(<)
    HARNESS_DETAIL_DECOMPOSED_RELATION(<=)
    HARNESS_DETAIL_DECOMPOSED_RELATION(>)
    HARNESS_DETAIL_DECOMPOSED_RELATION(>=)
    HARNESS_DETAIL_AFTER_OPERAND(&)
    HARNESS_DETAIL_AFTER_OPERAND(|)
    HARNESS_DETAIL_AFTER_OPERAND(^)

    template <class R>
    void operator=(const R&) const {
        static_assert(!std::is_same_v<R, R>,
                      "an assignment inside an assertion's condition: assign before it");
    }
};

template <class T>
inline constexpr bool is_decomposed_operand_v = false;
template <class L>
inline constexpr bool is_decomposed_operand_v<DecomposedOperand<L>> = true;

HARNESS_DETAIL_AFTER_COMPARISON(==)
HARNESS_DETAIL_AFTER_COMPARISON(!=)
HARNESS_DETAIL_AFTER_COMPARISON(<)
HARNESS_DETAIL_AFTER_COMPARISON(<=)
HARNESS_DETAIL_AFTER_COMPARISON(>)
HARNESS_DETAIL_AFTER_COMPARISON(>=)
HARNESS_DETAIL_AFTER_COMPARISON(&)
HARNESS_DETAIL_AFTER_COMPARISON(|)
HARNESS_DETAIL_AFTER_COMPARISON(^)

#undef HARNESS_DETAIL_DECOMPOSED_RELATION
#undef HARNESS_DETAIL_AFTER_COMPARISON
#undef HARNESS_DETAIL_AFTER_OPERAND
#pragma GCC diagnostic pop

// The start of every decomposed condition: `Decomposer() <= condition`.
struct Decomposer {
    template <class L>
    friend DecomposedOperand<L> operator<=(Decomposer, const L& value) {
        return {value};
    }
};

}  // namespace harness::detail

// `Decomposer() <= ...` groups like a comparison inside a comparison, which g++ asks to
// parenthesize; the grouping is the point, so the warning is off for the condition only.
#define HARNESS_DETAIL_DECOMPOSE_BEGIN \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wparentheses\"")
#define HARNESS_DETAIL_DECOMPOSE_END _Pragma("GCC diagnostic pop")
