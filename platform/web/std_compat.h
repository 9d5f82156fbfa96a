// Two C++20 library parts that the web build's standard library lacks:
// std::atomic_ref (only the load and store the drawing area uses) and
// std::bit_cast. The page runs one thread, so an atomic access is a plain one;
// the compiler's builtins keep the accesses whole all the same. Included ahead
// of every source file of the web build.
#pragma once

#ifdef __cplusplus
#include <version>

#include <atomic>
#include <type_traits>

namespace std {

#ifndef __cpp_lib_bit_cast
template <class To, class From>
  requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

#ifndef __cpp_lib_atomic_ref
template <class T>
class atomic_ref {
 public:
  explicit atomic_ref(T& object) noexcept : object_(&object) {}
  void store(T value, memory_order order = memory_order_seq_cst) const noexcept {
    __atomic_store_n(object_, value, static_cast<int>(order));
  }
  T load(memory_order order = memory_order_seq_cst) const noexcept {
    return __atomic_load_n(object_, static_cast<int>(order));
  }

 private:
  T* object_;
};
template <class T>
atomic_ref(T&) -> atomic_ref<T>;
#endif

}  // namespace std
#endif
