// Named resources compiled into the program (see cmake/Resources.cmake).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// The bytes of the resource with that name, or an empty span when there is none.
std::span<const std::uint8_t> FindResource(std::string_view name);

// Used by the generated tables: registers one resource at start-up.
struct TResourceRegistration {
  TResourceRegistration(std::string_view name, const std::uint8_t* begin, const std::uint8_t* end);
};
