// Memory that cannot be had ends in the platform's "Out of memory"
// (EOutOfMemory), whichever way the allocation reports it.
#pragma once

#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/core/exceptions.h"

// Runs allocate and returns what it returns. A std::bad_alloc from it, or a
// null pointer returned by it, raises EOutOfMemory instead. Given a request in
// bytes and a limit, a request above the limit fails the same way before
// allocate runs.
template <class Allocate>
decltype(auto) AllocateOrFail(Allocate&& allocate) {
  try {
    if constexpr (std::is_pointer_v<std::invoke_result_t<Allocate>>) {
      auto block = std::forward<Allocate>(allocate)();
      if (!block) throw EOutOfMemory();
      return block;
    } else {
      return std::forward<Allocate>(allocate)();
    }
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory();
  }
}

template <class Allocate>
decltype(auto) AllocateOrFail(std::int64_t bytes, std::int64_t limit, Allocate&& allocate) {
  if (bytes > limit) throw EOutOfMemory();
  return AllocateOrFail(std::forward<Allocate>(allocate));
}
