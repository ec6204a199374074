// The byte vector of the tests: file images, datastreams, containers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

using TBytes = std::vector<std::uint8_t>;

// a followed by b.
TBytes Concat(TBytes a, const TBytes& b);
// A signed 32-bit little-endian integer.
TBytes Int32Bytes(std::int32_t value);
