#pragma once
// A fixed list of values of any types, the little of std::tuple that matchers and failure
// context need, without the cost of <tuple>.
//
//   const harness::detail::Pack<int, const std::string&> pack(std::in_place, 3, name);
//   pack.apply([](int n, const std::string& s) { ... });

#include <cstddef>
#include <utility>

namespace harness::detail {

template <std::size_t index, class T>
struct PackSlot {
    T value;
};

template <class Indices, class... Ts>
class PackOf;

template <std::size_t... indices, class... Ts>
class PackOf<std::index_sequence<indices...>, Ts...> : PackSlot<indices, Ts>... {
  public:
    template <class... Args>
    requires(sizeof...(Args) == sizeof...(Ts)) explicit PackOf(std::in_place_t, Args&&... values)
        : PackSlot<indices, Ts>{std::forward<Args>(values)}... {}

    // Calls `call` with every value, in order.
    template <class Call>
    decltype(auto) apply(Call&& call) const {
        return call(static_cast<const PackSlot<indices, Ts>&>(*this).value...);
    }
};

template <class... Ts>
class Pack : public PackOf<std::index_sequence_for<Ts...>, Ts...> {
  public:
    using PackOf<std::index_sequence_for<Ts...>, Ts...>::PackOf;
};

}  // namespace harness::detail
