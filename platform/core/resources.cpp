#include "platform/core/resources.h"

#include <map>
#include <string>

namespace {

// A local static is built on first use, so registrations from static constructors work in whatever
// order they run. std::less<> lets find take a string_view without building a string.
std::map<std::string, std::span<const std::uint8_t>, std::less<>>& Table() {
  static std::map<std::string, std::span<const std::uint8_t>, std::less<>> table;
  return table;
}

}  // namespace

TResourceRegistration::TResourceRegistration(std::string_view name, const std::uint8_t* begin,
                                             const std::uint8_t* end) {
  // Registering a name again replaces its earlier range.
  Table()[std::string(name)] = std::span<const std::uint8_t>(begin, end);
}

std::span<const std::uint8_t> FindResource(std::string_view name) {
  auto it = Table().find(name);
  return it == Table().end() ? std::span<const std::uint8_t>() : it->second;
}
