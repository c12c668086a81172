#pragma once
// How failure messages show a value: its debugging form, the same for every assertion.
//
//   harness::value_text(42)                                  42
//   harness::value_text(std::string("say \"hi\""))           "say \"hi\""   (the quoted form)
//   harness::value_text('a')                                 'a'
//   harness::value_text(true)                                true
//   harness::value_text(0.1 + 0.2)                           0.30000000000000004
//   harness::value_text(2.0)                                 2.0
//   harness::value_text(Colour::blue)                        2              (an enum's value)
//   harness::value_text(std::vector{1, 2})                   [1, 2]
//   harness::value_text(std::optional<int>(3))               optional(3)    (empty: nullopt)
//   harness::value_text(std::pair{1, "one"})                 (1, "one")
//   harness::value_text(std::variant<int, char>('x'))        variant('x')
//   harness::value_text(&object)                             0x7ffc8d1e3a40 (null: 0x0)
//   harness::value_text(Opaque{})                            Opaque { .. }  (no way to print it)
//
// A type is shown by the first of these that it has:
//   1. a specialization of harness::printer, the way to give a type you do not own (one of the
//      standard library's, say) its text:
//        template <> struct harness::printer<std::partial_ordering> {
//            static std::string print(const std::partial_ordering& order);
//        };
//   2. a function `std::string debug_form(const T&)` found by argument-dependent lookup, the
//      hook for a type of your own (harness::Error has one);
//   3. an `operator<<` for std::ostream;
//   4. a std::formatter, where the standard library has <format>.
// Otherwise an enum shows its value, a range its elements, and anything else its type's name
// followed by " { .. }", so that every type that compares with == can be asserted on.
//
// Texts (std::string, std::string_view, character pointers and arrays) are shown in quoted
// form, with each byte that is not part of valid UTF-8 as \x{two hex digits} ("\xff"), so that
// two different texts never look the same; a null character pointer, like nullptr itself,
// shows as nullptr. The elements of a std::vector<bool> show as true and false. Characters are
// shown between single quotes, with the quoted form's escapes (and \' for the quote); a char that
// is not ASCII on its own shows its byte as \x{hex}. signed char and unsigned char are numbers.
// Floating point is the shortest text that reads back as the same value, with ".0" added to a whole
// number.
//
// This header only declares std::ostream. A type's own operator<< that takes a std::ostream& is
// found and used all the same; an operator<< written for every kind of stream (the standard
// library's for std::error_code, say) is used only where <ostream> is included, and so is the
// stream's own writing of a type that converts to a number. Elsewhere such a type is shown by the
// ways after 3.

#include <concepts>
#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#if defined(__cpp_lib_format)
#include <format>
#endif

namespace harness {

template <class T>
std::string value_text(const T& value);

// Specialized, with a `static std::string print(const T&)`, to give T its text in failure
// messages; it comes before every other way.
template <class T>
struct printer;

// The text between double quotes with \\ \" \t \r \n \0 and \u{hex} escapes; bytes that are
// not valid UTF-8 show as U+FFFD.
std::string quoted_form(std::string_view text);

// The character between single quotes with \\ \' \t \r \n \0 and \u{hex} escapes.
std::string char_form(char32_t code_point);

namespace detail {

// quoted_form, with each byte that is not valid UTF-8 as \x{two hex digits} instead.
std::string exact_quoted_form(std::string_view text);
std::string char_byte_form(char byte);
std::string float_text(float value);
std::string float_text(double value);
std::string float_text(long double value);
std::string address_text(const volatile void* address);
// The name of the type that `signature` (a __PRETTY_FUNCTION__ of a template on T) holds.
std::string type_name_in_signature(std::string_view signature);

// The text that `write` puts into a fresh std::ostringstream, given `value`.
std::string streamed_text(void (*write)(std::ostream& out, const void* value), const void* value);

// The name of a type ("geometry::Point"), from the compiler itself, so that it needs no RTTI.
template <class T>
std::string type_name() {
    return type_name_in_signature(__PRETTY_FUNCTION__);
}

template <class T>
inline constexpr bool is_character_v =
    std::is_same_v<T, char> || std::is_same_v<T, wchar_t> || std::is_same_v<T, char8_t> ||
    std::is_same_v<T, char16_t> || std::is_same_v<T, char32_t>;

// Integers that std::cmp_equal accepts: neither bool nor a character type.
template <class T>
inline constexpr bool is_number_integer_v =
    std::is_integral_v<T> && !std::is_same_v<T, bool> && !is_character_v<T>;

template <class T>
inline constexpr bool is_char_pointer_v =
    std::is_pointer_v<T>&& std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, char>;

// The kinds of text compared by content: strings, views, character pointers and arrays.
template <class T>
inline constexpr bool is_text_v =
    std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view> ||
    is_char_pointer_v<std::decay_t<T>>;

template <class T>
concept Flippable = requires(T& bit) {
    bit.flip();
};

template <class T>
concept AddressIteratesOverIt = requires(const T& bit) {
    { *&bit } -> std::same_as<T>;
};

// The proxies through which a std::vector<bool> hands out its elements: classes that convert to
// bool and can be flipped, or whose address is an iterator that hands them out again.
template <class T>
concept BitReference = std::is_class_v<T> && std::is_convertible_v<const T&, bool> &&
    (Flippable<T> || AddressIteratesOverIt<T>);

template <class T>
concept HasPrinter = requires(const T& value) {
    { printer<T>::print(value) } -> std::convertible_to<std::string>;
};

template <class T>
concept HasDebugForm = requires(const T& value) {
    { debug_form(value) } -> std::convertible_to<std::string>;
};

// Whether std::ostream is defined where a template on T is instantiated, not only declared.
template <class T>
concept StreamDefined = requires(std::conditional_t<true, std::ostream, T>& out) {
    out.width();
};

// Traits that no operator<< names, so that only an operator<< written for every kind of stream
// takes a stream of them.
struct AnyStreamTraits : std::char_traits<char> {};

template <class T>
concept StreamableByTemplate = requires(std::basic_ostream<char, AnyStreamTraits>& out,
                                        const T& value) {
    out << value;
};

template <class T>
concept HasStreamOperator = requires(std::ostream& out, const T& value) {
    out << value;
};

// An operator<< that takes a std::ostream& is called on its declaration alone; one written for
// every kind of stream is instantiated here, which needs std::ostream defined.
template <class T>
concept StreamOperatorUsable = StreamDefined<T> || !StreamableByTemplate<T>;

template <class T>
concept Streamable = HasStreamOperator<T> && StreamOperatorUsable<T>;

template <class T>
void stream_value(std::ostream& out, const void* value) {
    out << *static_cast<const T*>(value);
}

#if defined(__cpp_lib_format)
template <class T>
concept Formattable = std::is_default_constructible_v<std::formatter<T, char>>;

template <class T>
std::string formatted_text(const T& value) {
    return std::format("{}", value);
}
#else
template <class T>
concept Formattable = false;

template <class T>
std::string formatted_text(const T&) {
    return {};
}
#endif

template <class T>
concept Range = requires(const T& value) {
    std::begin(value);
    std::end(value);
};

// A std::pair or a std::tuple (which <utility> declares, as pair's constructors name it).
template <class T>
struct is_tuple : std::false_type {};
template <class A, class B>
struct is_tuple<std::pair<A, B>> : std::true_type {};
template <class... Ts>
struct is_tuple<std::tuple<Ts...>> : std::true_type {};

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

// What a variant's alternative is visited with, to tell whether std::visit takes the type.
struct VisitProbe {
    template <class Held>
    int operator()(const Held&) const;
};

// A std::variant, or a type like it, known by its members and by visit(), which finds
// std::visit through the variant's own namespace: <variant> stays out of this header.
template <class T>
concept VariantLike = requires(const T& value) {
    value.index();
    value.valueless_by_exception();
    visit(VisitProbe{}, value);
};

template <class T>
std::string quoted_or_null(const T& text) {
    if constexpr (std::is_pointer_v<T>) {
        if (text == nullptr) return "nullptr";
    }
    return exact_quoted_form(std::string_view(text));
}

template <class T>
std::string character_text(T value) {
    if constexpr (std::is_same_v<T, char>) {
        if (static_cast<unsigned char>(value) >= 0x80) return char_byte_form(value);
    }
    return char_form(static_cast<char32_t>(value));
}

template <class T>
inline constexpr bool is_byte_character_v =
    std::is_same_v<T, char> || std::is_same_v<T, signed char> || std::is_same_v<T, unsigned char>;

// An enum shows its value; an unscoped one of a fixed character type streams, and so shows,
// as that character.
template <class T>
std::string enum_text(T value) {
    using Underlying = std::underlying_type_t<T>;
    if constexpr (is_byte_character_v<Underlying> && std::is_convertible_v<T, Underlying>) {
        return std::string(1, static_cast<char>(value));
    } else {
        return std::to_string(static_cast<Underlying>(value));
    }
}

// get<index> of a pair comes from <utility>, of a tuple from <tuple>, which a caller who has a
// tuple included: it is found through the tuple's namespace.
template <class Tuple, std::size_t... indices>
std::string tuple_text(const Tuple& tuple, std::index_sequence<indices...>) {
    using std::get;
    std::string out(1, '(');
    ((out.append(indices == 0 ? "" : ", ").append(value_text(get<indices>(tuple)))), ...);
    out += ')';
    return out;
}

template <class R>
std::string range_text(const R& range) {
    std::string out(1, '[');
    bool first = true;
    for (const auto& element : range) {
        if (!first) out += ", ";
        first = false;
        out += value_text(element);
    }
    out += ']';
    return out;
}

}  // namespace detail

template <class T>
std::string value_text(const T& value) {
    if constexpr (detail::HasPrinter<T>) {
        return printer<T>::print(value);
    } else if constexpr (detail::HasDebugForm<T>) {
        return debug_form(value);
    } else if constexpr (std::is_same_v<T, bool> || detail::BitReference<T>) {
        return static_cast<bool>(value) ? "true" : "false";
    } else if constexpr (detail::is_character_v<T>) {
        return detail::character_text(value);
    } else if constexpr (std::is_integral_v<T>) {
        return std::to_string(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        return detail::float_text(value);
    } else if constexpr (std::is_same_v<T, std::nullptr_t>) {
        return "nullptr";
    } else if constexpr (detail::is_text_v<T>) {
        return detail::quoted_or_null(value);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return detail::exact_quoted_form(std::string_view(value));
    } else if constexpr (std::is_array_v<T>) {
        return detail::range_text(value);
    } else if constexpr (std::is_pointer_v<T> && !std::is_function_v<std::remove_pointer_t<T>>) {
        return detail::address_text(value);
    } else if constexpr (detail::Streamable<T>) {
        return detail::streamed_text(detail::stream_value<T>, __builtin_addressof(value));
    } else if constexpr (detail::Formattable<T> && !detail::Range<T> &&
                         !detail::is_tuple<T>::value) {
        return detail::formatted_text(value);
    } else if constexpr (detail::is_optional<T>::value) {
        return value ? "optional(" + value_text(*value) + ")" : "nullopt";
    } else if constexpr (detail::VariantLike<T>) {
        if (value.valueless_by_exception()) return "variant(valueless)";
        return visit([](const auto& held) { return "variant(" + value_text(held) + ")"; }, value);
    } else if constexpr (detail::is_tuple<T>::value) {
        return detail::tuple_text(value, std::make_index_sequence<std::tuple_size<T>::value>());
    } else if constexpr (std::is_enum_v<T>) {
        return detail::enum_text(value);
    } else if constexpr (detail::Range<T>) {
        return detail::range_text(value);
    } else {
        return detail::type_name<T>() + " { .. }";
    }
}

}  // namespace harness
