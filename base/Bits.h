// A value's bytes read as another type of the same size, as std::bit_cast does; the
// browser build's C++ library lacks std::bit_cast, both compilers have the builtin.
#pragma once

#include <type_traits>

namespace korvala {

template <typename To, typename From>
  requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>)
constexpr To BitCast(const From& Value) {
  return __builtin_bit_cast(To, Value);
}

}  // namespace korvala
